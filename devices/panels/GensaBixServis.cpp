/*
 * Turns bytes into texts, lamps and volumes, and runs the exchanges between a service window and
 * its panel. A page change logs in and starts the timer; a tick then reads what the current page
 * shows and passes the answer to the view, while the buttons send their requests through Command.
 * BusFree marks an exchange under way, so that ticks stay out of it, and a LinkHold is taken
 * around the requests themselves. A failed tick turns the status off and logs in again while the
 * configurator is plugged in. View callbacks may be empty and are tested before use.
 */
#include "devices/panels/GensaBixServis.h"

#include <cctype>

#include "buslink/Codecs.h"
#include "buslink/Hardware.h"
#include "devices/panels/PanelCommon.h"
#include "mainwindow/ConfigModeEntry.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

constexpr uint8_t kCommandAnswer = 7;
constexpr int kStateMs = 50, kVoltagesMs = 150;
constexpr int kIOIntervalMs = 300, kPageIntervalMs = 200;
constexpr int kResetPauseMs = 200, kAfterResetMs = 1000, kBacklightPauseMs = 100;
constexpr size_t kMaxSerialText = 255;

// On the other pages StartOnPolledPage leaves the timer off, and a tick that still comes returns
// before it reads anything.
bool Polled(int page) {
  return page == bpIOBix || page == bpKlavesniceBix || page == bpSeriovaBix;
}

bool Bit(uint8_t b, int n) {
  return (b >> n) & 1;
}

}  // namespace

// A text made only of blanks and hex digits is taken as hex, so "DEAD" goes out as two bytes and
// not as four letters. "1 2F 345" gives 01 2F 34 05. An empty text gives no bytes, not even CR LF.
std::vector<uint8_t> SerialTextBytes(const std::string& text) {
  std::vector<uint8_t> out;
  bool hex = true;
  for (char c : text)
    if (c != ' ' && HexDigitValue(c) < 0) hex = false;
  if (hex) {
    // Blanks separate; within a run of digits every two make a byte, a
    // digit left over is a byte of its own.
    size_t i = 0;
    while (i < text.size()) {
      if (text[i] == ' ') {
        ++i;
        continue;
      }
      int v = HexDigitValue(text[i++]);
      if (i < text.size() && text[i] != ' ') v = v * 16 + HexDigitValue(text[i++]);
      out.push_back(uint8_t(v));
    }
  } else {
    const std::string chars = Utf8ToCp1250(text) + "\r\n";
    out.assign(chars.begin(), chars.end());
  }
  // The limit counts converted bytes with CR LF included: a text of 241 characters still goes out
  // whole.
  if (out.size() > kMaxSerialBytes) out.resize(kMaxSerialBytes);
  return out;
}

// Byte 3 is the length of the frame. Length 9 gives the single byte a[7], as the last byte of the
// frame is left out. A length above kMaxBusFrame gives nothing, so a damaged length byte cannot
// stretch the range.
std::vector<uint8_t> SerialAnswerBytes(const uint8_t* a) {
  const size_t len = a[3];
  if (len < 9 || len > size_t(kMaxBusFrame)) return {};
  return {a + 7, a + len - 1};
}

std::string HexLine(const std::vector<uint8_t>& bytes) {
  std::string s;
  for (uint8_t b : bytes) s += IntToHex(b, 2);
  return s;
}

// Value 0 means no key, whatever the kind. Kind 3 shows the value as a character and kind 4 as a
// number: 53 reads "5" after the keyboard label and "53" after the button label.
std::string BixKeyText(uint8_t kind, uint8_t value, bool blankAfterKeyboard) {
  if (value == 0) return "Nestisknuto";
  if (kind == 3)
    return std::string(blankAfterKeyboard ? "I2C klávesnice " : "I2C klávesnice") +
           Cp1250ToUtf8(value);
  if (kind == 4) return "I2C tlačítka " + std::to_string(value);
  return std::to_string(value);
}

// The position of a name in its table is its bit number, so the order must not change: for the
// Bix, byte 7 = 0x21 lights KlidLED (bit 0) and ZamekLED (bit 5). The window looks its lamps up by
// these same names.
std::vector<LampState> StateLamps(BixKind kind, uint8_t b7, uint8_t b8) {
  static constexpr const char* kBix7[] = {"KlidLED",  "MikrofonLED", "VyzvaneniLED", "PrijemLED",
                                          "ReproLED", "ZamekLED",    "PriblizeniLED"};
  static constexpr const char* kBix8[] = {"LED1", "LED2", "LED3"};
  static constexpr const char* kZR7[] = {"ZesilovacLED", "AnalogLED", "LinkaLED", "ZamekLED",
                                         "I2CLED",       "Cfg1LED",   "Cfg2LED",  "PriblizeniLED"};
  static constexpr const char* kDiru7[] = {"KlidLED",   "LinkaLED",        "VyzvaneniLED",
                                           "PrijemLED", "ReproLED",        "ZamekLED",
                                           "SLNLED",    "AktivaceZvukuLED"};
  std::vector<LampState> out;
  auto add = [&out](const auto& names, uint8_t b) {
    for (size_t i = 0; i < std::size(names); ++i) out.push_back({names[i], Bit(b, int(i))});
  };
  if (kind == BixKind::ZR) {
    add(kZR7, b7);
  } else if (kind == BixKind::Diru) {
    add(kDiru7, b7);
    out.push_back({"PriblizeniLED", Bit(b7, 6)});
    add(kBix8, b8);
  } else {
    add(kBix7, b7);
    add(kBix8, b8);
  }
  return out;
}

int StateVolume(BixKind kind, const uint8_t* a) {
  return kind == BixKind::Diru ? a[9] : BixVolume(a[8]);
}

// The reverse of BixVolume for the upper half: volume 8 with LED1 and LED3 gives 0x85. Only four
// bits of the volume are kept, so 16 would be sent as 0.
uint8_t BixVolumeByte(int volume, bool led1, bool led2, bool led3) {
  return uint8_t((volume & 0x0F) << 4 | (led1 ? 1 : 0) | (led2 ? 2 : 0) | (led3 ? 4 : 0));
}

// --- requests

bool GensaBixServis::Login() {
  // The hold needs a name: a temporary would be gone before the session call on the next line.
  const LinkHold hold;
  return (zr_ ? OpenConfigSessionPassword(ID, Heslo) : OpenConfigSession(ID)) == stOk;
}

// Passes kCommandAnswer whatever the sub-command is, while the reads in Tick pass their own
// sub-command.
bool GensaBixServis::Set(uint8_t sub, const std::vector<uint8_t>& params) {
  const LinkHold hold;
  TBuf f = DspRequest(sub, params);
  return SendServiceRequest(f.data(), ID, kCommandAnswer, kCommandMs);
}

// Gives up without a sign after times * sliceMs, about 400 ms for a page change and 100 ms for
// Nastav, and the caller goes on either way.
void GensaBixServis::WaitBusFree(int times, int sliceMs) {
  for (int i = 0; i < times && !BusFree; ++i) Clock().SleepMs(sliceMs);
}

void GensaBixServis::StartOnPolledPage() {
  if (Polled(Page())) StartTimer(interval_);
}

// --- page change and poll

void GensaBixServis::PageChanged() {
  WaitBusFree(40, 10);
  // Set before the command is handed over, so a tick that comes before the login has finished does
  // no read.
  BusFree = false;
  StopTimer();
  Command([this] {
    if (!Login()) {
      Status(false);
      // After a failed login the timer is what tries again: on a polled page a failed read ends in
      // another Login.
      StartTimer(interval_);
    }
    StartOnPolledPage();
    BusFree = true;
  });
}

void GensaBixServis::OnTimer() {
  if ((Hw().HardwareKind & hkConfigurator) == 0) return;
  if (view_.visible && !view_.visible()) {
    StopTimer();
    // Freed so that the next page change does not spend its whole wait on a window that was
    // hidden.
    BusFree = true;
    Status(false);
    return;
  }
  if (LinkBusy()) return;
  if (!BusFree) {
    Status(false);
    return;
  }
  BusFree = false;
  Tick();
  BusFree = true;
  RunPending();
}

void GensaBixServis::Tick() {
  const LinkHold hold;
  if (!LinkStillConnected()) {
    Status(false);
    return;
  }
  const int page = Page();
  if (!Polled(page)) return;
  const int interval = page == bpIOBix ? kIOIntervalMs : kPageIntervalMs;
  // Restarts the timer only when the pace differs, for instance from the initial 1000 ms to 300 ms
  // on the I/O page.
  if (interval != interval_) StartTimer(interval);
  // The buffer carries the request out and the answer back, so an answer must be shown before the
  // next read reuses it.
  auto read = [this](uint8_t sub, int ms, TBuf& a) {
    a = DspRequest(sub, {});
    return SendServiceRequestSub(a.data(), ID, sub, ms);
  };
  TBuf a{};
  bool ok = true;
  if (page == bpIOBix) {
    ok = read(bsStateBix, kStateMs, a);
    if (ok && view_.showState) view_.showState(a.data());
    if (!zr_) {
      // Asked for even when the state did not answer: whatever came is shown, but the status is
      // good only if both did.
      const bool volts = read(bsVoltagesBix, kVoltagesMs, a);
      if (volts && view_.showVoltages)
        view_.showVoltages(GetSingle(&a[7]), GetSingle(&a[11]), GetSingle(&a[15]));
      ok = ok && volts;
    }
  } else if (page == bpKlavesniceBix) {
    ok = read(bsKeyBix, zr_ ? kStateMs : kCommandMs, a);
    if (ok && view_.showKey) view_.showKey(BixKeyText(a[7], a[8], !zr_));
  } else {
    const bool answered = read(bsSerialInBix, zr_ ? kStateMs : kCommandMs, a);
    if (answered) {
      const std::string line = HexLine(SerialAnswerBytes(a.data())).substr(0, kMaxSerialText);
      // An answer without serial bytes adds no empty line and still counts as a success.
      if (!line.empty() && view_.addSerialLine) view_.addSerialLine(line);
    }
    // The ZR's serial page is quiet when nothing came.
    ok = answered || zr_;
  }
  if (ok) {
    Status(true);
    return;
  }
  Status(false);
  // The link's box has told of a pulled configurator: no login after it
  // to tell it again (the poll ends with this tick).
  if (!IsUsbConnected()) return;
  // The result is not needed, as the status is already off; the next tick shows whether the login
  // helped.
  Login();
}

void GensaBixServis::Hide() {
  StopTimer();
  if ((Hw().HardwareKind & hkConfigurator) == 0 || !IsUsbConnected()) return;
  Command([this] {
    const LinkHold hold;
    ResetDevice(ID);
  });
}

// --- commands

void GensaBixServis::Nastav() {
  StopTimer();
  if (!CheckHardwareKind(hkConfigurator)) return;
  WaitBusFree(100, 1);
  Command([this] {
    // The outputs are collected when the command runs, not when it is handed over, so later
    // changes in the window still count.
    WarnIfFailed(Set(bsOutputsBix, view_.outputs ? view_.outputs() : std::vector<uint8_t>{}));
    StartTimer(interval_);
  });
}

void GensaBixServis::Pip(int pitch, int length) {
  if (!CheckHardwareKind(hkConfigurator)) return;
  Command([this, pitch, length] {
    const bool ok = Set(bsBeepBix, {uint8_t(pitch), uint8_t(length)});
    Status(ok);
    WarnIfFailed(ok);
  });
}

void GensaBixServis::Backlight(int level) {
  if ((Hw().HardwareKind & hkConfigurator) == 0) return;
  // The slider calls this at each step. For the Bix and the Diru, steps that come during a send or
  // the pause after it are dropped, not queued; the ZR passes every step to Command.
  if (!zr_ && ((view_.enabled && !view_.enabled()) || !BusFree)) return;
  if (!zr_) BusFree = false;
  Command([this, level] {
    const bool ok = Set(bsBacklightBix, {uint8_t(level)});
    Status(ok);
    WarnIfFailed(ok);
    Clock().SleepMs(kBacklightPauseMs);
    if (!zr_) BusFree = true;
  });
}

void GensaBixServis::SendSerial(const std::string& text) {
  StopTimer();
  // Converted here and copied into the command, so the caller's text need not outlive the call. An
  // empty text sends nothing but still restarts the timer.
  const std::vector<uint8_t> bytes = SerialTextBytes(text.substr(0, kMaxSerialText));
  Command([this, bytes] {
    if (!bytes.empty()) WarnIfFailed(Set(bsSerialOutBix, bytes));
    StartTimer(interval_);
  });
}

void GensaBixServis::Reset() {
  StopTimer();
  if (!CheckHardwareKind(hkConfigurator) || !IsUsbConnected()) return;
  Command([this] {
    {
      // The inner block ends the hold before the timer can start again.
      const LinkHold hold;
      Clock().SleepMs(kResetPauseMs);
      if (!Login()) Status(false);
      Status(ResetDevice(ID));
      Clock().SleepMs(kAfterResetMs);
      // The last word on the status: a failed login after the reset turns it off even if the reset
      // itself was answered.
      if (!Login()) Status(false);
    }
    StartOnPolledPage();
  });
}

}  // namespace vemo
