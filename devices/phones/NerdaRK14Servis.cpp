/*
 * Runs the service window of the phone: it opens a configuration session, polls the values of the
 * page in view, and sends live commands. Show starts the timer; each OnTimer checks hardware,
 * visibility and link, lets Tick poll one page, then runs the commands that had to wait. Results
 * and control values pass through optional view_ callbacks, so each is tested before its call. Bus
 * work is done under a LinkHold. The free functions turn raw answer bytes into texts and colours.
 */
#include "devices/phones/NerdaRK14Servis.h"

#include <cmath>

#include "buslink/Codecs.h"
#include "buslink/Hardware.h"
#include "devices/phones/DspService.h"
#include "devices/common/ServisResults.h"
#include "mainwindow/ConfigModeEntry.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

// Request codes. The IO, keys, voltages and volume codes are polled; the others carry data to the
// phone.
constexpr uint8_t kSubNastav = 1, kSubIO = 2, kSubKeys = 3, kSubPip = 4, kSubBacklight = 5,
                  kSubVoltages = 6, kNerdaSubVolume = 23, kNerdaSubSetVolume = 27;
constexpr uint8_t kNerdaCommandAnswer = 7;
constexpr int kNerdaPollMs = 50, kVoltagesMs = 100, kCommandMs = 100;
constexpr int kResetPauseMs = 300, kReenterPauseMs = 250;
// Indexed by page number, so it needs an entry for every page below kNerdaPolledPages.
constexpr int kPageInterval[] = {300, 200, 300};
constexpr TColor kWarnRed = 0x0000FF, kWarnYellow = 0x00FFFF;

struct VoltageLimit {
  const char* prefix;
  // A comparison with NAN is false, so a missing limit never triggers and needs no test of its
  // own.
  double redAbove, redBelow, yellowBelow;  // NAN: no such limit
};
// Rows follow the order of the values in the answer; kSupply and kBLDiag index into both.
const VoltageLimit kVoltageLimits[kNerdaVoltages] = {
    {"3.3V: ", 3.5, 3.1, NAN},     {"Napájení: ", 18, NAN, 14},     {"5V: ", 5.2, 4.8, NAN},
    {"10V: ", 12, 9, NAN},         {"LineStab: ", 4.9, 4.4, NAN},   {"LineOut: ", 3.4, 1.4, NAN},
    {"AnalogInt: ", 16, NAN, NAN}, {"D: ", 5.5, NAN, 4.5},          {"PIR: ", 5, NAN, NAN},
    {"BLDiag: ", 18, NAN, NAN},
};
constexpr int kSupply = 1, kBLDiag = 9;

}  // namespace

// Values are four-byte singles from byte 7 on: the supply starts at 11, BLDiag at 43. Red is
// tested before yellow, so a supply of 13.5 is yellow, being below 14 but not above 18.
std::array<LabelShow, kNerdaVoltages> NerdaVoltages(const uint8_t* answer) {
  std::array<LabelShow, kNerdaVoltages> out;
  const double supply = GetSingle(answer + 7 + 4 * kSupply);
  for (int i = 0; i < kNerdaVoltages; ++i) {
    const VoltageLimit& l = kVoltageLimits[i];
    const double v = GetSingle(answer + 7 + 4 * i);
    LabelShow& s = out[size_t(i)];
    s.text = std::string(l.prefix) + FloatToStrFixed(v, 2);
    // An unreadable number keeps its text but gets no warning colour.
    if (std::isnan(v)) continue;
    // BLDiag is measured against the supply in the same answer: 14.2 turns yellow when the supply
    // is 15.
    const double yellowBelow = i == kBLDiag ? supply : l.yellowBelow;
    if (v > l.redAbove || v < l.redBelow)
      s.color = kWarnRed;
    else if (v < yellowBelow)
      s.color = kWarnYellow;
  }
  return out;
}

// Values below -999 stand for a failed measurement; -999 itself is still printed as a temperature.
std::string NerdaTemperatureText(double celsius) {
  if (celsius < -999) return "Teplota: Chyba";
  return "Teplota: " + FloatToStrFixed(celsius, 1) + "°C";
}

// Bits 1, 2 and 4 are red, green and blue; bit 8 adds white, which lifts all three parts. So 5
// gives A0, 0, A0 and 9 gives FF, A0, A0. With all four bits off the result is grey, and the upper
// four are ignored.
TColor RgbwColor(uint8_t bits) {
  if ((bits & 15) == 0) return 0x606060;
  const bool white = bits & 8;
  auto part = [&](uint8_t bit) -> uint8_t {
    if (white) return (bits & bit) ? 0xFF : 0xA0;
    return (bits & bit) ? 0xA0 : 0;
  };
  return RGBToColor(part(1), part(2), part(4));
}

// An unknown state returns false and leaves `show` as it was.
bool NerdaLedShow(uint8_t state, LedShow& show) {
  switch (state) {
    case 0: show = {false, clDefault, 0}; return true;
    case 1: show = {true, 0xEFEFEF, 2}; return true;
    case 2: show = {true, 0xC0C0C0, 1}; return true;
    default: return false;
  }
}

// Reverses the last number set by NerdaLedShow: state 1 carries 2 and state 2 carries 1.
uint8_t NerdaLedByte(int groupIndex) {
  return groupIndex == 1 ? 2 : groupIndex == 2 ? 1 : 0;
}

std::string NerdaRK14PageHelp(const std::string& caption) {
  return ServisPageHelp("NerdaRK14", caption);
}

std::string NerdaRK14ResultHelp(const std::string& line, int32_t hwVersion) {
  return ServisResultHelp("NerdaRK14", line, hwVersion);
}

// --- lifecycle and poll

void NerdaRK14Servis::RunTimerOnPage() {
  if (Page() < kNerdaPolledPages) {
    // A running timer is left alone; Tick adapts its interval to the new page.
    if (!Polling()) StartTimer(interval_ > 0 ? interval_ : kShowIntervalMs);
  } else {
    StopTimer();
  }
}

void NerdaRK14Servis::Show() {
  Status(false);
  if (!ServisLinkReady()) return;
  {
    // The hold ends with this block, before polling starts.
    const LinkHold hold;
    if (OpenConfigSessionPassword(ID, Password) != stOk) return;
  }
  Status(true);
  interval_ = kShowIntervalMs;
  // Needed because RunTimerOnPage would not restart a timer that is already running at an older
  // interval.
  StopTimer();
  RunTimerOnPage();
}

void NerdaRK14Servis::Hide() {
  StopTimer();
  // Without a callback the phone is reset.
  const bool reset = !view_.resetOnHide || view_.resetOnHide();
  if (!reset || (Hw().HardwareKind & hkConfigurator) == 0 || !IsUsbConnected()) return;
  const LinkHold hold;
  ResetDevice(ID);
}

void NerdaRK14Servis::PageChanged() {
  RunTimerOnPage();
}

void NerdaRK14Servis::OnTimer() {
  if ((Hw().HardwareKind & hkConfigurator) == 0) {
    StopTimer();
    return;
  }
  if (view_.visible && !view_.visible()) {
    StopTimer();
    Status(false);
    return;
  }
  // The timer keeps running, so the poll is tried again at the next tick.
  if (LinkBusy()) {
    Status(false);
    return;
  }
  Tick();
  // Runs after Tick has returned and released its hold, so waiting commands can take the link
  // themselves.
  RunPending();
}

void NerdaRK14Servis::Tick() {
  const LinkHold hold;
  if (!IsUsbConnected()) {
    StopTimer();
    Status(false);
    Ui().MessageBox(MsgKind::Error, kLinkLostText, mbAbort);
    return;
  }
  const int page = Page();
  if (page >= kNerdaPolledPages) return;
  const int wanted = kPageInterval[page];
  if (wanted != interval_ && Polling()) StartTimer(wanted);
  const bool ok = PollPage(page);
  Status(ok);
  // Tries to reopen the session at once; the next poll shows whether that helped.
  if (!ok) OpenConfigSessionPassword(ID, Password);
}

bool NerdaRK14Servis::PollPage(int page) {
  if (page == npIO) {
    TBuf f = DspRequest(kSubIO, {});
    // The buffer holds the request and then the answer, whose data starts at byte 7.
    if (!SendServiceRequestSub(f.data(), ID, kSubIO, kNerdaPollMs)) return false;
    if (view_.showIO) view_.showIO(f.data());
    f = DspRequest(kSubVoltages, {});
    if (!SendServiceRequestSub(f.data(), ID, kSubVoltages, kVoltagesMs)) return false;
    if (view_.showVoltages) view_.showVoltages(f.data());
    return true;
  }
  const uint8_t sub = page == npTlacitka ? kSubKeys : kNerdaSubVolume;
  TBuf f = DspRequest(sub, {});
  if (!SendServiceRequestSub(f.data(), ID, sub, kNerdaPollMs)) return false;
  if (page == npTlacitka && view_.showKeys) view_.showKeys(f[7]);
  if (page == npHlasitosti && view_.showVolume) view_.showVolume(f[7]);
  return true;
}

// --- live commands

void NerdaRK14Servis::Live(uint8_t sub, std::function<std::vector<uint8_t>()> data, bool warn) {
  // Stops polling while the command is handed over; it may still have to wait for a poll in
  // progress, hence the captures by value.
  StopTimer();
  Command([this, sub, data, warn] {
    if (!CheckHardwareKind(hkConfigurator)) return;
    bool ok;
    {
      const LinkHold hold;
      // data() is called only now, so a delayed command sends the control values of this moment,
      // not those of the click.
      TBuf f = DspRequest(sub, data());
      ok = SendServiceRequest(f.data(), ID, kNerdaCommandAnswer, kCommandMs);
    }
    // A command that waited for a poll runs with the timer on: the poll goes
    // on under the box, with the bus free.
    if (!ok && warn) Ui().MessageBox(MsgKind::Warning, kRequestFailedText, mbOK);
  });
  RunTimerOnPage();
}

void NerdaRK14Servis::Nastav() {
  Live(
      kSubNastav,
      [this] {
        // Without a callback seven zero bytes are sent. Unlike the other live commands, this one
        // warns on failure.
        const std::array<uint8_t, 7> b = view_.nastavBytes ? view_.nastavBytes()
                                                            : std::array<uint8_t, 7>{};
        return std::vector<uint8_t>(b.begin(), b.end());
      },
      true);
}

void NerdaRK14Servis::KeyBacklight() {
  Live(
      kSubBacklight,
      [this] { return std::vector<uint8_t>{uint8_t(view_.keyBacklight ? view_.keyBacklight() : 0)}; },
      false);
}

void NerdaRK14Servis::Volume() {
  Live(
      kNerdaSubSetVolume,
      [this] {
        return std::vector<uint8_t>{uint8_t(view_.volume ? view_.volume() : 0),
                                    uint8_t(view_.sensitivity ? view_.sensitivity() : 0)};
      },
      false);
}

void NerdaRK14Servis::Pip() {
  Live(
      kSubPip,
      [this] {
        return std::vector<uint8_t>{uint8_t(view_.sound ? view_.sound() : 0),
                                    uint8_t(view_.volume ? view_.volume() : 0)};
      },
      false);
}

void NerdaRK14Servis::Reset() {
  Command([this] {
    const LinkHold hold;
    // Lets the line settle for 300 ms, but only if polling was active.
    if (Polling()) {
      StopTimer();
      Clock().SleepMs(kResetPauseMs);
    }
    if (!CheckHardwareKind(hkConfigurator) || !IsUsbConnected()) return;
    if (OpenConfigSessionPassword(ID, Password) != stOk) Status(false);
    Status(ResetDevice(ID));
    Clock().SleepMs(kReenterPauseMs);
    // The session is opened again after the restart pause, before polling resumes.
    if (OpenConfigSessionPassword(ID, Password) != stOk) Status(false);
    RunTimerOnPage();
  });
}

}  // namespace vemo
