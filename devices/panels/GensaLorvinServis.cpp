/*
 * Drives one panel over the link while its service window is open: it logs in, polls the page in
 * view, runs the window's commands and walks an operator through a production test. OnTimer guards
 * the poll and hands it to Tick, which picks the requests by page; Request frames them and brings
 * back a 64-byte answer that the free functions turn into flags, volts and percent. User commands
 * go through Command, and several also clear BusFree or stop the timer so that no poll cuts in.
 * The window is reached through the callbacks in view_, tested before use because they may be
 * unbound. Show logs in first, and a failed tick logs in again.
 */
#include "devices/panels/GensaLorvinServis.h"

#include <algorithm>

#include "buslink/Hardware.h"
#include "devices/common/ServisResults.h"
#include "devices/panels/GensaLorvin.h"
#include "devices/panels/PanelCommon.h"
#include "devices/panels/PanelServis.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

constexpr int kPollWaitMs = 50;
// Index of the I2C byte in a state answer, and the smallest a[3] with which that byte counts as
// present.
constexpr uint8_t kI2CStateAt = 10, kI2CLength = 12;
// Addresses in 8-bit write form, bit 0 clear; Modules adds 1 to read.
constexpr uint8_t kKeypad = 16, kServer = 18;
constexpr const char* kShortFailedLine = "  <Nepodařilo se odeslat požadavek>";

// Codes whose answer carries data go through Request with echo set; those that just make the panel
// act are confirmed by caDone. lsPins has its own exchange in I2CChecks.
enum Sub : uint8_t {
  lsOutputs = 1,
  lsState = 2,
  lsKey = 3,
  lsBeep = 4,
  lsBacklight = 5,
  lsVoltages = 6,
  lsCard = 9,
  lsFrequency = 15,
  lsBalanceTick = 16,
  lsCrosstalk = 17,
  lsBalanceEnd = 18,
  lsShortTest = 19,
  lsPins = 20,
};

}  // namespace

// Byte 7 is shared: its low six bits are outputs, bit 6 is the door button and bit 7 the proximity
// sensor. With a[7] = 0xC5, outputsA is 0x05 and both flags are true. A short answer leaves i2c at
// 0 with i2cKnown false, so a reader must test i2cKnown before taking 0 for a reading.
LorvinIO LorvinIOFromAnswer(const uint8_t* a) {
  LorvinIO io;
  io.outputsA = a[7] & 0x3F;
  io.outputsB = a[8] & 0x3F;
  io.doorButton = a[7] & 0x40;
  io.proximity = a[7] & 0x80;
  io.dip = a[9];
  io.i2cKnown = a[3] >= kI2CLength;
  io.i2c = io.i2cKnown ? a[kI2CStateAt] & 0x0F : 0;
  return io;
}

// Full scale, raw 255, is 19.8 V. A limit of 9.0 V therefore falls between raw 115 (8.93 V) and
// raw 116 (9.01 V).
double LorvinLineVolts(uint8_t raw) {
  return raw * 19.8 / 255;
}
double LorvinSupplyVolts(uint8_t raw) {
  return raw * 18.81 / 255;
}
double LorvinAnalogVolts(uint8_t raw) {
  return raw * 6.6 / 255;
}

// The 16-bit value counts half percents and the division drops an odd half: low 91, high 0 gives
// 45. Low 44, high 1 is 300, so 150, which the cap turns into 100.
int LorvinCrosstalk(uint8_t low, uint8_t high, bool capped) {
  const int v = (low + 256 * high) / 2;
  return capped ? std::min(v, 100) : v;
}

std::string LorvinResultHelp(const std::string& line) {
  const std::string item = ResultHelpTopic(line, kPanelTopicStopsBefore, kPanelTopicStopsAt);
  if (item.empty()) return "";
  return std::string(kLorvinHelpFolder) + "\\" + item + ".html";
}

// Packs the date into one ordered number: 32 slots a month, 12 * 32 = 384 a year. 31 January 2014
// gives 14 * 384 + 32 + 31 = 5439, the day before 5438. Years do not overlap: 31 December adds
// 415, the next 1 January 384 + 33 = 417.
bool LorvinShortTestSupported(int32_t day, int32_t month, int32_t year) {
  return (year - 2000) * 384 + month * 32 + day >= 5439;
}

// --- lifecycle and poll

bool GensaLorvinServis::Login() {
  return OpenConfigSessionPassword(DeviceID, DevicePassword) == stOk;
}

void GensaLorvinServis::Status(bool ok) {
  if (view_.status) view_.status(ok);
}

void GensaLorvinServis::Show() {
  // A new showing starts with the bus marked free, whatever state the previous one ended in.
  BusFree = true;
  if (!ServisLinkReady()) return;
  const LinkHold hold;
  // The poll starts only after a successful login; otherwise the timer stays off until a command
  // starts it.
  if (Login()) StartTimer(kPollMs);
}

void GensaLorvinServis::Hide() {
  // Stopped before the early return, so polling ends even when the configurator is gone and no
  // reset can be sent.
  StopTimer();
  if ((Hw().HardwareKind & hkConfigurator) == 0 || !IsUsbConnected()) return;
  const LinkHold hold;
  ResetDevice(DeviceID);
}

void GensaLorvinServis::OnTimer() {
  if ((Hw().HardwareKind & hkConfigurator) == 0) {
    StopTimer();
    return;
  }
  // The window can vanish without Hide having stopped the timer; the tick then ends the poll
  // itself.
  if (view_.visible && !view_.visible()) {
    StopTimer();
    BusFree = true;
    Status(false);
    return;
  }
  // A tick inside another exchange's wait sends nothing; the pages that poll
  // nothing still succeed.
  const bool silentPage = Page() != lpIO && Page() != lpKlavesnice && Page() != lpVyvazeni;
  if (!BusFree || LinkBusy()) {
    Status(BusFree && silentPage);
    return;
  }
  // Claimed before the exchange, because its waits can let another tick in; that tick then stops
  // at the test above.
  BusFree = false;
  {
    const LinkHold hold;
    // The timer is stopped and BusFree given back before the box opens, so ticks during the modal
    // box cannot stack up further boxes.
    if (!IsUsbConnected()) {
      StopTimer();
      BusFree = true;
      Status(false);
      Ui().MessageBox(MsgKind::Error, kLinkLostText, mbAbort);
      return;
    }
    const bool ok = Tick();
    Status(ok);
    // A failed poll may mean that the panel left its session, so a login is tried at once and the
    // next tick can succeed.
    if (!ok) Login();
  }
  BusFree = true;
  // Comes after BusFree is restored and the link hold has ended, since the commands run here take
  // both for themselves.
  RunPending();
}

// Sends one request and waits up to waitMs. The answer replaces the request in f, and its 64 bytes
// are copied out only on success, so the caller's buffer must hold 64 bytes and keeps its old
// content on failure. The link hold is left to the caller.
bool GensaLorvinServis::Request(uint8_t sub, std::vector<uint8_t> params, bool echo, int waitMs,
                                uint8_t* answer) {
  TBuf f = DspRequest(sub, params);
  const bool ok = echo ? SendServiceRequestSub(f.data(), DeviceID, sub, waitMs)
                       : SendServiceRequest(f.data(), DeviceID, caDone, waitMs);
  if (ok && answer) std::copy(f.begin(), f.begin() + 64, answer);
  return ok;
}

// One poll of the current page; false makes OnTimer show the error and log in again. Pages that
// need no data return true without using the link.
bool GensaLorvinServis::Tick() {
  uint8_t a[64] = {};
  if (interval_ != kPollMs) StartTimer(kPollMs);
  switch (Page()) {
    case lpIO: {
      if (!Request(lsState, {}, true, kPollWaitMs, a)) return false;
      // Shown before the next request, which reuses the same buffer. If the voltages then fail,
      // the state is already on screen.
      if (view_.showIO) view_.showIO(LorvinIOFromAnswer(a));
      if (!Request(lsVoltages, {}, true, kPollWaitMs, a)) return false;
      if (view_.showVoltages)
        view_.showVoltages(Volts(LorvinLineVolts(a[7])) + " V",
                           Volts(LorvinSupplyVolts(a[8])) + " V",
                           Volts(LorvinAnalogVolts(a[9])) + " V");
      return true;
    }
    case lpKlavesnice:
      if (!Request(lsKey, {}, true, kPollWaitMs, a)) return false;
      if (view_.showKey) view_.showKey(ButtonSourceText(a[7], a[8]));
      return true;
    case lpVyvazeni:
      // A missing crosstalk answer just leaves the meter where it was; the result of this page's
      // poll comes from lsBalanceTick alone.
      if (Request(lsCrosstalk, {}, true, kPollWaitMs, a) && view_.showMeter)
        view_.showMeter(LorvinCrosstalk(a[7], a[8]));
      // The slider merely raises this flag, so dragging it costs at most one frequency request a
      // tick instead of one for each step.
      if (FrequencyChanged) {
        Request(lsFrequency, {uint8_t(view_.frequency ? view_.frequency() : 0)}, false,
                kPollWaitMs);
        FrequencyChanged = false;
      }
      return Request(lsBalanceTick, {}, false, kPollWaitMs);
    default:
      return true;
  }
}

// --- commands. They run when no exchange is in progress, never inside one's
// wait (Command); those that take BusFree keep the poll out meanwhile.

void GensaLorvinServis::PageChanged() {
  // Logs in again on a page change. If that fails the timer is started on whatever page is shown;
  // otherwise just the I/O and keypad pages get it here, and the balance page waits for
  // StartBalance.
  Command([this] {
    BusFree = false;
    StopTimer();
    {
      const LinkHold hold;
      if (!Login()) {
        Status(false);
        StartTimer(kPollMs);
      }
    }
    if (Page() == lpIO || Page() == lpKlavesnice) StartTimer(kPollMs);
    BusFree = true;
  });
}

void GensaLorvinServis::Nastav() {
  StopTimer();
  if (!CheckHardwareKind(hkConfigurator)) return;
  Command([this] {
    // Read when the command runs, not when the button was pressed, so the masks match the check
    // boxes at sending time. Without a bound callback both stay 0.
    uint8_t a = 0, b = 0;
    if (view_.outputMasks) view_.outputMasks(a, b);
    {
      const LinkHold hold;
      if (!Request(lsOutputs, {a, b}, false, kCommandMs))
        Ui().MessageBox(MsgKind::Warning, kRequestFailedText, mbOK);
    }
    StartTimer(kPollMs);
  });
}

// Second way to send a service request, built by PanelServisRequest and judged by Accepted(). It
// takes the link hold itself, so Pip and Backlight do not.
bool GensaLorvinServis::HandBuilt(uint8_t sub, std::vector<uint8_t> params) {
  TBuf f{};
  const LinkHold hold;
  return PanelExchange(DeviceID, PanelServisRequest(sub, std::move(params)), Accepted(), kCommandMs,
                       f, kCommandMs);
}

void GensaLorvinServis::Pip(int pitch, int length) {
  if (!CheckHardwareKind(hkConfigurator)) return;
  Command([this, pitch, length] {
    // The casts keep the low eight bits; the window's sliders run from 1 to 255 and so pass
    // unchanged.
    if (!HandBuilt(lsBeep, {uint8_t(pitch), uint8_t(length)}))
      Ui().MessageBox(MsgKind::Warning, kRequestFailedText, mbOK);
  });
}

void GensaLorvinServis::Backlight(int level) {
  if ((Hw().HardwareKind & hkConfigurator) == 0) return;
  Command([this, level] {
    if (!HandBuilt(lsBacklight, {uint8_t(level)}))
      Ui().MessageBox(MsgKind::Warning, kRequestFailedText, mbOK);
    // The pause is part of the command, so a dragged slider spends at least 100 ms on each level
    // sent.
    Clock().SleepMs(100);
  });
}

// Sends the first frequency and then starts the timer, whose ticks keep the measurement going
// through lsBalanceTick.
void GensaLorvinServis::StartBalance() {
  if ((Hw().HardwareKind & hkConfigurator) == 0) return;
  Command([this] {
    BusFree = false;
    bool sent;
    {
      const LinkHold hold;
      sent = Request(lsFrequency, {uint8_t(view_.frequency ? view_.frequency() : 0)}, false,
                     kCommandMs);
    }
    // Shown after the link hold has ended but with BusFree still false, so no poll starts behind
    // the open box.
    if (!sent) Ui().MessageBox(MsgKind::Warning, kRequestFailedText, mbOK);
    // The current slider value has just been sent, so the first tick need not repeat it.
    FrequencyChanged = false;
    BusFree = true;
    StartTimer(kPollMs);
  });
}

// The timer stops before lsBalanceEnd goes out; a later tick would send lsBalanceTick again after
// the end. It is not restarted here, so the page stays quiet until Start or a page change.
void GensaLorvinServis::StopBalance() {
  Command([this] {
    BusFree = false;
    StopTimer();
    Clock().SleepMs(200);
    bool sent;
    {
      const LinkHold hold;
      sent = Request(lsBalanceEnd, {}, false, kCommandMs);
    }
    BusFree = true;
    if (!sent) Ui().MessageBox(MsgKind::Warning, kRequestFailedText, mbOK);
  });
}

void GensaLorvinServis::Reset() {
  StopTimer();
  if ((Hw().HardwareKind & hkConfigurator) == 0 || !IsUsbConnected()) return;
  Command([this] {
    // Stopped a second time because the command can run later than the click, after another
    // command has started the timer again.
    StopTimer();
    // Held over login, reset and second login, so no other user of the link gets between them.
    const LinkHold hold;
    Clock().SleepMs(200);
    if (!Login()) Status(false);
    Status(ResetDevice(DeviceID));
    Clock().SleepMs(50);
    // The reset ends the session, so the panel is logged in to again before polling resumes. A
    // failure here overrides the lamp set from the reset's own result.
    if (!Login()) Status(false);
    StartTimer(kPollMs);
  });
}

// --- the result log

void GensaLorvinServis::Write(const std::string& text, GensaFormat f) {
  if (view_.append) view_.append(text, f);
}

void GensaLorvinServis::NewLine() {
  if (view_.newLine) view_.newLine();
}

// Doubles as a wait for the panel to settle: Dots(10, 400) takes about 4 seconds. Messages are
// processed at each dot so that the window keeps painting.
void GensaLorvinServis::Dots(int count, int waitMs) {
  for (int i = 0; i < count; ++i) {
    if (view_.appendText) view_.appendText(".");
    Ui().ProcessMessages();
    Clock().SleepMs(waitMs);
  }
}

void GensaLorvinServis::Verdict(bool ok, const std::string& failed) {
  if (ok)
    Write(kVerdictOK, GensaFormat::OK);
  else
    Write(failed, GensaFormat::Selhalo);
}

// Yes writes the OK verdict; No, or a closed box, writes the default failure text.
void GensaLorvinServis::Ask(const char* question) {
  Verdict(Ui().MessageBox(MsgKind::Confirmation, question, mbYes | mbNo) == mbYes);
}

// --- the short-circuit test

void GensaLorvinServis::ShortTest() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  if (Ui().MessageBox(MsgKind::Information, "Vyndejte SD kartu a DIP přepínač (SW1) dejte na nuly",
                      mbOK | mbAbort) != mbOK)
    return;
  if (view_.clearResults) view_.clearResults();
  Command([this] {
    const LinkHold hold;
    int32_t d = 0, m = 0, y = 0;
    // The firmware date is read before the login and the test, so an older panel gets an
    // explanation instead of a timeout.
    if (ReadFirmwareDate(DeviceID, d, m, y) != stOk) return Failed("Chyba komunikace");
    if (!LorvinShortTestSupported(d, m, y))
      return Failed("Proveďte update firmware (funkce není ve starší verzi podporována)");
    if (!Login()) return Failed("Nelze inicializovat jednotku");
    Write("Test zkratů ", GensaFormat::Nazev);
    uint8_t a[64] = {};
    if (!Request(lsShortTest, {}, true, 200, a)) {
      NewLine();
      Failed("Jednotka neodpověděla");
      NewLine();
      return;
    }
    // a[8] is the pin number. to_string widens it to int, so it prints as digits: a[7] = 3 with
    // a[8] = 12 writes "[Zkrat na zem] (vývod 12)".
    const std::string pin = " (vývod " + std::to_string(a[8]) + ")";
    switch (a[7]) {
      case 0:
        Verdict(true);
        break;
      case 1:
      // Codes 1 and 2 say that the test could not start because of the card or the switch, so they
      // give an instruction and no pin.
      case 2:
        NewLine();
        Failed(a[7] == 1 ? "Odpojte SD kartu" : "Dejte dip do polohy 00000000");
        NewLine();
        break;
      case 3:
        Write("[Zkrat na zem]" + pin, GensaFormat::Selhalo);
        break;
      case 4:
        Write("[Zkrat na VCC]" + pin, GensaFormat::Selhalo);
        break;
      case 5:
        Write("[Zkrat mezi vývody]" + pin, GensaFormat::Selhalo);
        break;
      default:
        break;
    }
  });
}

// --- the production test

void GensaLorvinServis::RunTest() {
  // Runs outside Command: with the link busy it is dropped, not queued. testing_ and the disabled
  // window keep a second run out.
  if (testing_ || (view_.enabled && !view_.enabled()) || (Hw().HardwareKind & hkConfigurator) == 0)
    return;
  if (LinkBusy()) return;
  testing_ = true;
  if (view_.clearResults) view_.clearResults();
  // Held to the end of the test, across the operator's questions too, so the steps call Request
  // without taking a hold.
  const LinkHold hold;
  if (!Login()) {
    Failed("Nelze inicializovat jednotku - konec");
    testing_ = false;
    return;
  }
  // Disabled only after the login, so the early return above need not enable it again.
  if (view_.enableWindow) view_.enableWindow(false);
  // A pulled configurator ends the test before its next step: its box has
  // said so, and no instruction or question is about a panel out of reach.
  using Step = void (GensaLorvinServis::*)();
  // The order matters: the steps set outputs that later steps replace, and End switches them off
  // last. A step that gives up early does not stop the loop, so End still follows a failed
  // Balance.
  for (const Step step :
       {&GensaLorvinServis::Supplies, &GensaLorvinServis::I2CChecks, &GensaLorvinServis::Modules,
        &GensaLorvinServis::Card, &GensaLorvinServis::Relays, &GensaLorvinServis::Speaker,
        &GensaLorvinServis::Backlights, &GensaLorvinServis::Proximity, &GensaLorvinServis::Balance,
        &GensaLorvinServis::End}) {
    if (!IsUsbConnected()) break;
    (this->*step)();
  }
  if (view_.enableWindow) view_.enableWindow(true);
  testing_ = false;
}

void GensaLorvinServis::Supplies() {
  uint8_t a[64] = {};
  // One step: the outputs of mask A, the dots, the voltages; false without them.
  auto part = [&](uint8_t mask, int dotMs) {
    // A refused mask is logged but does not end the step; the voltages are still read and judged.
    if (!Request(lsOutputs, {mask}, false, kPollWaitMs)) {
      NewLine();
      Failed();
      NewLine();
    }
    Dots(10, dotMs);
    NewLine();
    if (Request(lsVoltages, {}, true, kPollWaitMs, a)) return true;
    Failed();
    NewLine();
    return false;
  };
  auto line = [&](const std::string& label, double v, std::initializer_list<VerdictRule> rules) {
    Write(label + Volts(v) + "V ", GensaFormat::Info);
    // Qualified because inside the class the plain name Verdict finds the member function, not the
    // type.
    const vemo::Verdict j = JudgeValue(v, rules);
    Verdict(j.ok, j.text);
    NewLine();
  };
  Write("Napájení v klidu", GensaFormat::Nazev);
  // Mask 0 switches group A off, and the 10 * 400 ms of dots give the supplies time to fall before
  // the reading.
  if (part(0, 400)) {
    line("Napájení linky off = ", LorvinLineVolts(a[7]), {{'<', 9.0, "[Nízké]"}});
    line("Napájení kamery off = ", LorvinSupplyVolts(a[8]), {{'>', 1.0, "[Nelze vypnout]"}});
    line("Výstup zesilovače off = ", LorvinAnalogVolts(a[9]), {{'>', 1.0, "[Nelze vypnout]"}});
  }
  Write("Napájení zapnutých částí", GensaFormat::Nazev);
  // Mask bits follow the window's output rows: 0x11 is amplifier and camera supply, 2 the analog
  // part, and 6 the analog part with the line.
  if (part(0x11, 50))
    line("Napájení kamery ON = ", LorvinSupplyVolts(a[8]),
         {{'<', 10.0, "[Nízké]"}, {'>', 13.0, "[Vysoké]"}});
  if (part(2, 50)) {
    line("Výstup zesilovače on = ", LorvinAnalogVolts(a[9]),
         {{'<', 1.5, "[Nízké]"}, {'>', 3.5, "[Vysoké]"}});
    if (LorvinLineVolts(a[7]) < 12.0) {
      Write("Napětí na lince je malé:" + Volts(LorvinLineVolts(a[7])) + "V ", GensaFormat::Selhalo);
      NewLine();
    }
  }
  // The short-circuit limit stands before the low limit, since 0.5 V meets both and the more
  // serious text should be reported.
  if (part(6, 50))
    line("Napětí na lince ON = ", LorvinLineVolts(a[7]),
         {{'<', 1.0, "[Zkrat]"}, {'<', 9.0, "[Nízké]"}, {'>', 12.0, "[Vysoké]"}});
}

void GensaLorvinServis::I2CChecks() {
  uint8_t a[64] = {};
  // The list of faults: the names joined, the last comma dropped.
  auto listed = [this](const std::string& names) {
    Write("[" + (names.empty() ? names : names.substr(0, names.size() - 1)) + "]",
          GensaFormat::Selhalo);
  };
  Write("Stav I2C ", GensaFormat::Nazev);
  if (!Request(lsState, {}, true, kPollWaitMs, a)) {
    Failed();
    Login();
  } else if (a[3] < kI2CLength) {
    Write("[Starý FW, nepodporováno]", GensaFormat::Selhalo);
    // Good is 7: SDA, SCL and Intr high, the error bit clear.
    Login();
  } else if ((a[kI2CStateAt] & 0x0F) == 7) {
    Verdict(true);
  } else {
    const uint8_t s = a[kI2CStateAt];
    // The first three bits are faults when clear, the fourth when set: s = 0x0D has bit 1 clear
    // and bit 3 set and lists "[SCL,Init]".
    std::string names;
    if (!(s & 1)) names += "SDA,";
    if (!(s & 2)) names += "SCL,";
    if (!(s & 4)) names += "Intr,";
    if (s & 8) names += "Init,";
    listed(names);
  }
  NewLine();

  Write("Vývody I2C ", GensaFormat::Nazev);
  TBuf f = DspRequest(lsPins, {});
  // Passes 0 where Request would pass caDone, so the answer is checked by hand below: f[5] must be
  // ccService and f[6] must repeat lsPins.
  if (!SendServiceRequest(f.data(), DeviceID, 0, kPollWaitMs)) {
    Failed("<Nepodařilo se odeslat požadavek/Nepodporováno>");
    Login();
  } else if (f[5] != ccService || f[6] != lsPins) {
    Write("[Starý FW, nepodporováno]", GensaFormat::Selhalo);
    Login();
  } else if (f[7] == 0) {
    Verdict(true);
  } else {
    static const char* const kNames[] = {"Zničený SDA,", "Zničený SCL,", "Zkrat SDA,",
                                         "Zkrat SCL,",   "Zkrat Intr,",  "Zničený Intr,"};
    std::string names;
    // Here a set bit is a fault: f[7] = 5 lists "[Zničený SDA,Zkrat SDA]". Bits 6 and 7 have no
    // name, so with just those set the list is "[]".
    for (int bit = 0; bit < 6; ++bit)
      if (f[7] & (1 << bit)) names += kNames[bit];
    listed(names);
  }
  NewLine();
}

void GensaLorvinServis::Modules() {
  // A module counts as present when it accepts a one-byte write to its address; the byte sent is
  // the address itself.
  auto probe = [this](int address) {
    const uint8_t w = uint8_t(address);
    return WriteModuleI2C(DeviceID, &w, 1);
  };
  auto type = [this](int address, uint8_t& t) {
    return ReadModuleI2C(DeviceID, address + 1, &t, 1);
  };
  Write("Test I2C rozšíření", GensaFormat::Nazev);
  NewLine();
  const int count = DeviceRecord ? DeviceRecord->PocetI2CTlacitek : 0;
  const int first = DeviceRecord ? DeviceRecord->AdresaI2CTlacitek : 0;
  for (int k = 1; k <= count; ++k) {
    // Steps by 2 because bit 0 of an 8-bit I2C address marks a read. From 0x40 the third module is
    // at 0x44; the mask keeps the sum within a byte.
    const int address = (first + 2 * (k - 1)) & 0xFF;
    const std::string hex = IntToHex(address, 1);
    if (probe(address)) {
      Write("  [0x" + hex + " nalezeno]", GensaFormat::OK);
      uint8_t t = 0;
      if (type(address, t)) Write(" Typ=" + IntToHex(t, 2), GensaFormat::Info);
    } else {
      Write("  [0x" + hex + " nenalezeno]", GensaFormat::Selhalo);
    }
    NewLine();
  }
  if (probe(kKeypad)) {
    Write("  [I2C Klávesnice]", GensaFormat::OK);
    uint8_t t = 0;
    if (type(kKeypad, t)) {
      // Tested in order: 0x13 and 0x15 have names, 0 or above 0x20 counts as the old display, and
      // the rest, such as 0x14, prints as hex.
      const std::string kind = t == 0x13            ? "7 segmentů LED"
                               : t == 0x15          ? "OLED 76x16"
                               : t == 0 || t > 0x20 ? "Stará 7 segmentů LED"
                                                    : "0x" + IntToHex(t, 2);
      Write(" Typ=" + kind, GensaFormat::Info);
    }
  } else {
    Write("  [I2C klávesnice nenalezena]", GensaFormat::Selhalo);
  }
  NewLine();
  if (probe(kServer))
    Write("  [I2C Jmenovka]", GensaFormat::OK);
  else
    Write("  [I2C jmenovka nenalezena]", GensaFormat::Selhalo);
  NewLine();
}

void GensaLorvinServis::Card() {
  uint8_t a[64] = {};
  Write("Test SD karty", GensaFormat::Nazev);
  NewLine();
  Write("SD karta:", GensaFormat::Info);
  if (Request(lsCard, {}, true, kCommandMs, a)) {
    // Bit 2 decides the verdict, bits 3 and 4 just add remarks: a[7] = 12 writes OK and
    // ",Přehrávám".
    Verdict(a[7] & 4);
    if (a[7] & 8) Write(",Přehrávám", GensaFormat::Info);
    if (a[7] & 16) Write(",Otevřený soubor", GensaFormat::Info);
  } else {
    Failed();
  }
  NewLine();
}

bool GensaLorvinServis::Outputs(uint8_t a, uint8_t b) {
  return Request(lsOutputs, {a, b}, false, kCommandMs);
}

void GensaLorvinServis::Relays() {
  struct Step {
    const char* title;
    uint8_t a, b;
    const char* question;
  };
  static const Step kSteps[] = {
      {"Sepnutí relé zámku ", 0, 1, "Je sepnuto relé zámku?"},
      {"Brána 1 ", 0, 2, "Je sepnuto relé brány 1 (svorky B1)?"},
      {"Brána 2 ", 0, 4, "Je sepnuto relé brány 2 (svorky B2)?"},
      {"Video ", 0x10, 0,
       "Je kamera napájena 12V (svorky J4 + a GND)?\r\nJe videosignál na výstupu (V+ a V-)?"},
  };
  // Both masks are sent whole, so switching on one relay drops the one before. The question is
  // asked even after a failed request, and its answer still gives a verdict.
  for (const Step& s : kSteps) {
    Write(s.title, GensaFormat::Nazev);
    if (!Outputs(s.a, s.b)) Failed(kShortFailedLine);
    Ask(s.question);
    NewLine();
  }
}

void GensaLorvinServis::Speaker() {
  // Mask A bit 0 powers the amplifier, which must be on before the beep can be heard.
  Outputs(1, 0);
  Write("Reproduktor ", GensaFormat::Nazev);
  if (Request(lsBeep, {50, 50}, false, kCommandMs))
    Ask("Pípnul reproduktor");
  else
    Failed();
  NewLine();
}

void GensaLorvinServis::Backlights() {
  struct Part {
    const char* label;
    uint8_t level;
    const char* question;
  };
  static const Part kParts[] = {
      {"Plný jas podsvětlení ", 255, "Svítí podsvětlení plným jasem?"},
      {"Regulace jasu podsvětlení ", 63, "Svítí podsvětlení na 25% ?"},
      {"Zhasnutí podsvětlení ", 0, "Je podsvětlení vypnuto ?"},
  };
  Write("Test podsvětlení", GensaFormat::Nazev);
  NewLine();
  // The operator is asked only when the panel took the level. 63 of 255 is the 25 % in the
  // question, and the last part leaves the light off.
  for (const Part& p : kParts) {
    Write(p.label, GensaFormat::Info);
    if (Request(lsBacklight, {p.level}, false, kCommandMs))
      Ask(p.question);
    else
      Failed();
    NewLine();
  }
}

void GensaLorvinServis::Proximity() {
  uint8_t a[64] = {};
  auto part = [&](const char* label, const char* instruction, bool wanted) {
    Write(label, GensaFormat::Info);
    // The box waits for OK, so the operator has the hand in place, or away, before the sensor is
    // read.
    Ui().MessageBox(MsgKind::Information, instruction, mbOK);
    if (Request(lsState, {}, true, kPollWaitMs, a))
      Verdict(bool(a[7] & 0x80) == wanted);
    else
      Failed();
    NewLine();
  };
  Write("Test senzoru přiblížení", GensaFormat::Nazev);
  NewLine();
  part("Přiblížení osoby ", "Dejte ruku před gensa, aby byl odraz IR záření", true);
  part("Senzor bez odrazu ", "Ruce pryč, aby nebyl odraz IR záření", false);
}

void GensaLorvinServis::Balance() {
  uint8_t a[64] = {};
  Write("Vyvážení linky ", GensaFormat::Nazev);
  // Mask A 6 switches on the analog part and the line, mask B 0x20 the line's measuring load.
  if (!Outputs(6, 0x20)) {
    Failed(kShortFailedLine);
    NewLine();
  }
  if (!Request(lsFrequency, {40}, false, kCommandMs)) return Failed();
  Dots(5, 100);
  if (!Request(lsBalanceTick, {}, false, kPollWaitMs)) return Failed();
  Dots(5, 100);
  if (!Request(lsCrosstalk, {}, true, kPollWaitMs, a)) return Failed();
  NewLine();
  // Uncapped, so the log shows the real figure: 150 % is written as such where the meter would
  // stop at 100.
  const int crosstalk = LorvinCrosstalk(a[7], a[8], false);
  Write("Přeslech = " + std::to_string(crosstalk) + "%", GensaFormat::Info);
  const vemo::Verdict j =
      JudgeValue(crosstalk, {{'>', 39, "[Velmi vysoký, nepoužitelné]"}, {'>', 19, "[Vysoký]"}});
  Verdict(j.ok, j.text);
}

void GensaLorvinServis::End() {
  // Sent even when Balance gave up early, and before the outputs go off; its result is not
  // reported.
  Request(lsBalanceEnd, {}, false, kCommandMs);
  NewLine();
  if (!Outputs(0, 0)) {
    Failed(kShortFailedLine);
    NewLine();
  }
}

}  // namespace vemo
