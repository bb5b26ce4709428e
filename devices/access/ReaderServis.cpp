/*
 * Runs the readers' self-tests, pin polling and debug log over the bus, and reports through a view
 * made of callbacks. A timer tick claims the bus with TickStart, makes its exchange under a
 * LinkHold and gives the bus back with TickEnd, which also runs what had to wait. Button and
 * InSession stop the timer first, pass their work to Command and restart the timer from inside it.
 * The self-tests are one long sequence instead: they enter configuration mode, log a verdict per
 * step and end with a poll for a card. Types 57 and 69 share one class and branch on Kx().
 */
#include "devices/access/ReaderServis.h"

#include <algorithm>
#include <cstring>

#include "buslink/CodeTable.h"
#include "buslink/Ports.h"
#include "mainwindow/ConfigModeEntry.h"
#include "platform/Random.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

constexpr uint8_t kLastChip = 14;
// Shared by PollCard and WaitPin: 100 polls with a 100 ms pause each make at least 10 s of waiting
// for the user, plus the time the exchanges take.
constexpr int kCardPolls = 100;
constexpr int kPollPauseMs = 100;
constexpr int kCardWaitMs = 100;
constexpr uint8_t kMeasureSub = 0x80;
constexpr int kMeasureMs = 200;
constexpr int kPinReadSub = 2;
constexpr int kButtonMs = 100;
constexpr int kResetPauseMs = 200;

// The view's callbacks may be unset, so these helpers test each one before the call; a window
// binds just those it has.
void Put(ReaderServisView& v, const std::string& text, ReaderFmt f) {
  if (v.append) v.append(text, f);
}
void NewLine(ReaderServisView& v) {
  if (v.newLine) v.newLine();
}
void Status(ReaderServisView& v, bool ok) {
  if (v.status) v.status(ok);
}
// A view without pages counts as showing its first page, so its polling goes on.
bool FirstPage(const ReaderServisView& v) {
  return !v.firstPage || v.firstPage();
}
void PutVerdict(ReaderServisView& v, const Verdict& verdict) {
  Put(v, verdict.text, verdict.ok ? ReaderFmt::OK : ReaderFmt::Selhalo);
}

// A fresh service request with sub-command `sub` and its parameters.
TBuf Request(uint8_t sub, const std::vector<uint8_t>& params) {
  return DspRequest(sub, params);
}

// The trailing space parts the value from the verdict put after it, as in "5.02V [..]".
std::string Volts(double v) {
  return FloatToStrFixed(v, 2) + "V ";
}

// An IEEE single, little-endian, at a[at].
float Single(const uint8_t* a, int at) {
  // The value is put together by shifts, so the host's byte order does not matter: 00 00 80 3F
  // gives 0x3F800000, which is 1.0. The bits are then copied with memcpy because a pointer cast
  // would break the aliasing rules.
  const uint32_t u = uint32_t(a[at]) | uint32_t(a[at + 1]) << 8 | uint32_t(a[at + 2]) << 16 |
                     uint32_t(a[at + 3]) << 24;
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// Bytes that are not UTF-8 become "?", so the log stays readable.
std::string Utf8OrReplaced(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const uint8_t b = uint8_t(s[i]);
    // The lead byte tells the length of the character, 1 to 4 bytes; 0 marks a byte that cannot
    // start one, such as a lone 0x99.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    bool ok = n > 0 && i + n <= s.size();
    for (size_t k = 1; ok && k < n; ++k) ok = (uint8_t(s[i + k]) & 0xC0) == 0x80;
    if (ok) {
      out.append(s, i, n);
      i += n;
    } else {
      // A bad sequence costs one byte, not its announced length, so the text after it survives: C5
      // 41 becomes "?A", while C5 99 is kept as one letter.
      out.push_back('?');
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string ReaderResultTopic(const std::string& line) {
  return ResultHelpTopic(line, kReaderTopicStopsBefore, kReaderTopicStopsAt);
}

// --- the card poll

bool CardPollFrame(const uint8_t* f, CardPollResult& r, int& lastCode) {
  // Frame layout used here: f[0] is the kind, f[3] the whole length including the sum, f[5] the
  // number of data bytes counting the code, f[6] the code and f[7] onwards the rest.
  if (f[0] == ftByte && f[5] == 8 && f[6] == 3) {
    r.kind = CardPollResult::Enciphered;
    return true;
  }
  if (f[0] != ftArray) return false;
  const int code = f[6], n = f[5];
  if (code == 151 || code == 152) {
    r.kind = CardPollResult::Enciphered;
    return true;
  }
  int from = 0, count = 0;
  // Code 136 has the card bytes right after the code; 153 has two more bytes before them, hence
  // start 9 and n - 3. With too few data bytes either code falls to the last branch and the poll
  // goes on.
  if (code == 136 && n > 1) {
    from = 7;
    count = n - 1;
  } else if (code == 153 && n > 3) {
    from = 9;
    count = n - 3;
  } else {
    lastCode = code;
    return false;
  }
  // Only the bytes the frame holds before its sum.
  count = std::clamp(std::min(count, int(f[3]) - 1 - from), 0, count);
  // Example for code 136: n = 5 announces 4 bytes from index 7. With f[3] = 12 there is room for
  // 12 - 1 - 7 = 4, so all are shown; with f[3] = 10 just 2 are, and the sum stays out of the
  // text.
  r.kind = CardPollResult::Card;
  r.hex.clear();
  for (int i = 0; i < count; ++i) r.hex += IntToHex(f[from + i], 2);
  return true;
}

// Each round pauses, asks the reader and waits up to 100 ms for one frame. The result stays None
// unless a frame settles it or some other data code was seen on the way.
CardPollResult PollCard(int32_t id, ReaderServisView& view) {
  CardPollResult r;
  int lastCode = 0;
  for (int poll = 1; poll <= kCardPolls; ++poll) {
    ServisPause(kPollPauseMs);
    bool done = false, sent = false;
    {
      // The hold covers one exchange and ends before the pause and before ProcessMessages, so the
      // link is not kept while the window handles its events.
      const LinkHold hold;
      TBuf f{};
      sent = SendByteMessage(id, kLastChip, 0);
      if (sent && WaitBusFrame(0, id, kCardWaitMs, f.data()))
        done = CardPollFrame(f.data(), r, lastCode);
    }
    // A poll the configurator could not send (line D shorted, configurator
    // pulled) ends the wait: no card could be told of for many seconds.
    if (done || !sent) break;
    if (poll % 10 == 0) {
      Put(view, ".", ReaderFmt::Info);
      Ui().ProcessMessages();
    }
  }
  // An answer with a data code that CardPollFrame could not use still shows that something
  // replied, so it is reported as an enciphered connection and not as silence.
  if (r.kind == CardPollResult::None && lastCode != 0) r.kind = CardPollResult::Enciphered;
  return r;
}

void AppendCardResult(const CardPollResult& r, ReaderServisView& view) {
  if (r.kind == CardPollResult::Card)
    Put(view, "[" + r.hex + "]", ReaderFmt::OK);
  else
    Put(view, r.kind == CardPollResult::None ? kVerdictSelhalo : kEncipheredText,
        ReaderFmt::Selhalo);
}

// --- type 68

void AppendRfidKXMeasurement(const uint8_t* a, ReaderServisView& v) {
  // A byte spans 0 to 5 V: 255 is 5.00 V and 140 is about 2.75 V.
  const auto volts = [a](int at) { return float(a[at]) * 5.0f / 255.0f; };
  Put(v, "VerzeHW = " + std::to_string(a[7] / 25), ReaderFmt::Info);
  NewLine(v);
  const auto chip = [&](const char* label, uint8_t value, uint8_t good) {
    Put(v, std::string(label) + IntToHex(value, 2) + " ", ReaderFmt::Info);
    PutVerdict(v, {value == good ? kVerdictOK : kVerdictChyba, value == good});
    NewLine(v);
  };
  chip("TestHTRC11001T (1) = 0x", a[8], 0x20);
  chip("TestHTRC11001T (2) = 0x", a[9], 0);
  struct Led {
    const char* label;
    int at;
    double high, low;
  };
  // Each LED has its own window. For LEDW, 2.55 to 2.75 V accepts the bytes 131 (2.57 V) to 140
  // (2.745 V); 130 is too low and 141 too high.
  for (const Led& l : {Led{"LEDW = ", 10, 2.75, 2.55}, Led{"LEDB = ", 11, 2.69, 2.49},
                       Led{"LEDG = ", 12, 2.41, 2.21}, Led{"LEDR = ", 13, 2.0, 1.8}}) {
    const float u = volts(l.at);
    Put(v, l.label + Volts(u), ReaderFmt::Info);
    // The limits overlap: 4.8 V is above both 4.5 and the LED's upper bound, and 0.05 V is below
    // all three lower ones. Keep the extreme limit ahead of the milder one on each side, so the
    // more specific text comes first.
    PutVerdict(v, JudgeValue(u, {{'>', 4.5, "[Nepřipojena]"},
                                 {'>', l.high, "[Jiná barva nebo rezistor]"},
                                 {'<', 0.1, "[Zkrat na zem u MCU]"},
                                 {'<', 0.5, "[Zkrat na zem u LED]"},
                                 {'<', l.low, "[Nízké, jiná barva]"}}));
    NewLine(v);
  }
  struct Line {
    const char* label;
    int at;
    double high;
    const char* shorted;
    double low;
  };
  // The same reading under 0.5 V means different things per line, so the text for it is part of
  // the table; for the button it may simply be pressed.
  for (const Line& l : {Line{"Tlačítko = ", 14, 4.0, "[Zkrat/Sepnuto]", 3.0},
                        Line{"SDA = ", 15, 3.5, "[Zkrat/Nepřipojeno]", 3.1},
                        Line{"SCL = ", 16, 3.5, "[Zkrat/Nepřipojeno]", 3.1},
                        Line{"INT = ", 17, 3.5, "[Zkrat/Nepřipojeno]", 3.1},
                        Line{"Piezo = ", 18, 4.5, "[Zkrat]", 3.5}}) {
    const float u = volts(l.at);
    Put(v, l.label + Volts(u), ReaderFmt::Info);
    PutVerdict(
        v,
        JudgeValue(u, {{'>', l.high, "[Vysoké]"}, {'<', 0.5, l.shorted}, {'<', l.low, "[Nízké]"}}));
    NewLine(v);
  }
  // The supply is measured against a reference; without one it cannot be told.
  if (a[19] == 0) {
    Put(v, "Napájení = ", ReaderFmt::Info);
    Put(v, kMeasureErrorText, ReaderFmt::Selhalo);
  } else {
    // The reading stands in the divisor, so a higher byte means a lower supply. Byte 104 is 2.04
    // V, and 10.24 / 2.04 gives about 5.02 V, inside the accepted 4.8 to 5.1 V.
    const float u = 10.24f / volts(19);
    Put(v, "Napájení = " + Volts(u), ReaderFmt::Info);
    PutVerdict(
        v, JudgeValue(
               u, {{'>', 5.1, "[Vysoké]"}, {'<', 0.5, kMeasureErrorText}, {'<', 4.8, "[Nízké]"}}));
  }
  NewLine(v);
}

// Unlike the PN512 test, a measurement that gets no answer does not end this one: the failure is
// logged and the card poll follows. The window is enabled again before that poll.
void RfidKXServis::Test() {
  if ((Hw().HardwareKind & hkConfigurator) == 0) return;
  if (view_.clear) view_.clear();
  // The call gets a local copy, so the Password field keeps what the opening form gave, ready for
  // the next Test or Reset.
  std::string password = Password;
  if (!EnterConfigModeWith(view_.enableWindow, DeviceID, 68, password, false)) {
    Progress().Hide();
    Put(view_, kReaderInitFailedText, ReaderFmt::Chyba);
    return;
  }
  Progress().Hide();
  if (view_.enableWindow) view_.enableWindow(false);
  TBuf f = Request(kMeasureSub, {});
  bool answered;
  {
    const LinkHold hold;
    // The buffer that carries the request holds the answer afterwards; it may be read as a
    // measurement just when the call returned true.
    answered = SendServiceRequestIndexed(f.data(), DeviceID, kMeasureSub, 1, kMeasureMs);
  }
  if (answered) {
    AppendRfidKXMeasurement(f.data(), view_);
  } else {
    Put(view_, kResultRequestFailedText, ReaderFmt::Chyba);
    NewLine(view_);
  }
  if (view_.enableWindow) view_.enableWindow(true);
  Put(view_, kCardPromptText, ReaderFmt::Info);
  AppendCardResult(PollCard(DeviceID, view_), view_);
}

void RfidKXServis::Reset() {
  if ((Hw().HardwareKind & hkConfigurator) == 0 || !IsUsbConnected()) return;
  // The order matters here: pause, configuration mode, then the window is given back and the
  // progress box hidden before the link is held for the reset itself.
  ServisPause(kResetPauseMs);
  std::string password = Password;
  EnterConfigModeWith(view_.enableWindow, DeviceID, 68, password, false);
  if (view_.enableWindow) view_.enableWindow(true);
  Progress().Hide();
  const LinkHold hold;
  ResetDevice(DeviceID);
}

// --- types 57 and 69

const std::vector<ReaderPin>& ReaderPins(int32_t typ) {
  // Rows pair a bit with its widgets: {1, 2} is bit 2 of answer byte 8. For type 57 the second
  // byte has inputs alone, while type 69 also has outputs there (SCL, SDA, INT, Piezo); Nastav
  // therefore sends one byte for the first and two for the second.
  static const std::vector<ReaderPin> k57 = {
      {0, 0, "LEDRCB", "RLED", "LED R"},      {0, 1, "LEDGCB", "GLED", "LED G"},
      {0, 2, "PiezoCB", "PiezoLED", "Piezo"}, {0, 3, "D1CB", "D1LED", "D1"},
      {0, 4, "NRSTCB", "ResetLED", "Reset"},  {0, 5, "SCLKCB", "SCLKLED", "SCLK"},
      {0, 6, "MOSICB", "MOSILED", "MOSI"},    {0, 7, "SSCB", "SSLED", "SS"},
      {1, 0, nullptr, "MISOLL", "MISO"},      {1, 1, nullptr, "IRQLL", "IRQ"},
      {1, 2, nullptr, "BeepLL", "BEEP"},      {1, 3, nullptr, "PGCLL", "PGC"},
      {1, 4, nullptr, "PGDLL", "PGD"}};
  static const std::vector<ReaderPin> k69 = {
      {0, 0, "LEDRCB", "RLED", "LED R"},     {0, 1, "LEDGCB", "GLED", "LED G"},
      {0, 2, "LEDBCB", "BLED", "LED B"},     {0, 3, "LEDWCB", "WLED", "LED W"},
      {0, 4, "NRSTCB", "ResetLED", "Reset"}, {0, 5, "SCLKCB", "SCLKLED", "SCLK"},
      {0, 6, "MOSICB", "MOSILED", "MOSI"},   {0, 7, "SSCB", "SSLED", "SS"},
      {1, 0, "SCLCB", "SCLLED", "SCL"},      {1, 1, "SDACB", "SDALED", "SDA"},
      {1, 2, "INTCB", "INTLED", "INT"},      {1, 3, "PiezoCB", "PiezoLED", "Piezo"},
      {1, 4, nullptr, "MISOLL", "MISO"},     {1, 5, nullptr, "IRQLL", "IRQ"},
      {1, 6, nullptr, "PGCLL", "PGC"},       {1, 7, nullptr, "PGDLL", "PGD"}};
  // Any type other than 69 gets the table of 57. Both tables are static, so the returned reference
  // stays valid.
  return typ == 69 ? k69 : k57;
}

std::string PN512HelpFolder(int32_t typ) {
  return typ == 69 ? "CteckaMifareKX/Servis/" : "CteckaPN512/Servis/";
}

bool PN512Servis::Kx() const {
  return typ_ == 69;
}

// With interval_ still 0 the first tick comes after 1000 ms; OnTimer then switches to 300 ms once
// the first page is polled.
void PN512Servis::ResumeTimer() {
  StartTimer(interval_ ? interval_ : kFirstTickMs);
}

// The checks run from the cheapest exit to the one that needs the user. A hidden window stops the
// timer and frees the bus, a busy bus skips just this tick with the lamp unlit. After true the
// caller must reach TickEnd, or BusFree stays false and later ticks are skipped.
bool ReaderPoll::TickStart() {
  if (view_.visible && !view_.visible()) {
    StopTimer();
    BusFree = true;
    Status(view_, false);
    return false;
  }
  if (!BusFree || LinkBusy()) {
    Status(view_, false);
    return false;
  }
  if (!IsUsbConnected()) {
    // Stopped before the box opens, so that no further tick can raise the same box while this one
    // waits for an answer.
    StopTimer();
    Status(view_, false);
    Ui().MessageBox(MsgKind::Error, kLinkLostText, mbAbort);
    return false;
  }
  BusFree = false;
  return true;
}

void PN512Servis::OnTimer() {
  if ((Hw().HardwareKind & hkConfigurator) == 0 || !TickStart()) return;
  {
    const LinkHold hold;
    bool ok = true;
    if (FirstPage(view_)) {
      if (interval_ != kPollMs) StartTimer(kPollMs);
      TBuf f = Request(kPinReadSub, {});
      // The same buffer brings the answer; its bytes 7 and 8 are the pin states that ReaderPins
      // maps to lamps.
      ok = SendServiceRequestSub(f.data(), DeviceID, kPinReadSub, Kx() ? 100 : 50);
      if (ok && view_.showPins) view_.showPins(f[7], f[8]);
    }
    Status(view_, ok);
    // A failed read may mean the reader has left configuration mode, so the session is opened anew
    // for the next tick to use.
    if (!ok) OpenConfigSession(DeviceID);
  }
  // Called after the hold has ended, because the commands it releases take a LinkHold of their
  // own.
  TickEnd();
}

void PN512Servis::PageChange() {
  Command([this] {
    // Keeps a tick from starting an exchange while the session is being opened; it is set back as
    // the last step.
    BusFree = false;
    StopTimer();
    bool opened;
    {
      const LinkHold hold;
      opened = OpenConfigSession(DeviceID) == stOk;
    }
    Status(view_, opened);
    // With the session open, the test page leaves the timer off. The first page needs it for the
    // pins, and a refused session restarts it on either page.
    if (!opened || FirstPage(view_)) ResumeTimer();
    BusFree = true;
  });
}

void PN512Servis::Hide() {
  StopTimer();
  if ((Hw().HardwareKind & hkConfigurator) == 0 || !IsUsbConnected()) return;
  Command([this] {
    const LinkHold hold;
    ResetDevice(DeviceID);
  });
}

void PN512Servis::Button(uint8_t sub, std::vector<uint8_t> params) {
  StopTimer();
  if (!CheckHardwareKind(hkConfigurator)) return;
  // The work may run after Button has returned, so sub and params are captured by value.
  Command([this, sub, params] {
    // Stopped a second time because a command that ran in between, such as a page change, may have
    // started the timer again.
    StopTimer();
    // Nastav reads its boxes when it goes out.
    std::vector<uint8_t> p = params;
    if (sub == 1 && view_.outputs) {
      const auto o = view_.outputs();
      p = Kx() ? std::vector<uint8_t>{o[0], o[1]} : std::vector<uint8_t>{o[0]};
    }
    bool ok;
    {
      const LinkHold hold;
      TBuf f = Request(sub, p);
      ok = SendServiceRequestIndexedExact(f.data(), DeviceID, sub, 0, kButtonMs);
    }
    WarnIfFailed(ok);
    ResumeTimer();
  });
}

void PN512Servis::Nastav() {
  Button(1, {});
}

void PN512Servis::Reset() {
  StopTimer();
  if (!CheckHardwareKind(hkConfigurator) || !IsUsbConnected()) return;
  Command([this] {
    ReaderServisReset(DeviceID, [this](bool ok) { Status(view_, ok); });
    if (FirstPage(view_)) ResumeTimer();
  });
}

// On true, the request in `a` has been replaced by the answer. The index runs on through the test:
// for type 57 it is 1 and 2 in RunTest, 3 to 7 in StepD and 8 to 12 in StepE; for type 69 it is 1
// to 3 in RunTest and 4 and 5 in StepF.
bool PN512Servis::Ask(uint8_t sub, std::vector<uint8_t> params, int index, TBuf& a, int ms) {
  const LinkHold hold;
  a = Request(sub, params);
  return SendServiceRequestIndexedExact(a.data(), DeviceID, sub, index, ms);
}

void PN512Servis::Line(const std::string& label, bool ok, const char* failed) {
  Put(view_, label, ReaderFmt::Info);
  PutVerdict(view_, {ok ? kVerdictOK : failed, ok});
  NewLine(view_);
}

void PN512Servis::Failed(const char* text) {
  Put(view_, text, ReaderFmt::Chyba);
  NewLine(view_);
}

void PN512Servis::Title(const char* title) {
  Put(view_, title, ReaderFmt::Nazev);
  NewLine(view_);
}

// Has a side effect: on true it has enabled the window again, so the caller must return at once.
// The steps use Ended() instead and leave the enabling to RunTest's check after them.
bool PN512Servis::LinkLost() {
  if (!Ended()) return false;
  if (view_.enableWindow) view_.enableWindow(true);
  return true;
}

// False can mean time ran out or the test was ended, so callers look at Ended() before they log a
// verdict. Byte 1 with bit 2 tests a[8] & 4.
bool PN512Servis::WaitPin(int index, int byte, int bit) {
  for (int poll = 1; poll <= kCardPolls && !Ended(); ++poll) {
    TBuf a{};
    if (Ask(kPinReadSub, {}, index, a) && (a[7 + byte] & (1 << bit))) return true;
    ServisPause(kPollPauseMs);
    if (poll % 10 == 0) {
      Put(view_, ".", ReaderFmt::Info);
      Ui().ProcessMessages();
    }
  }
  return false;
}

// Checks that BEEP follows D1 inverted. With all outputs at 0 the joined BEEP input must read 1;
// once D1 is set it must read 0.
void PN512Servis::StepD() {
  Title("D1 a komparátor");
  TBuf a{};
  if (!Ask(5, {81}, 3, a) || !Ask(1, {0}, 4, a)) return Failed();
  // kBeep is a bit number within answer byte 8, kD1 a ready mask for the output byte: bit 3 in
  // ReaderPins, 1 << 3 = 8.
  constexpr int kBeep = 2, kD1 = 8;
  Put(view_, "Spojte D1/TX a BEEP : ", ReaderFmt::Info);
  const bool joined = WaitPin(5, 1, kBeep);
  if (Ended()) return;
  Line("", joined, kVerdictSelhalo);
  if (!joined) return;
  if (!Ask(1, {kD1}, 6, a)) return Failed();
  if (!Ask(kPinReadSub, {}, 7, a)) return Failed();
  Line("Test D1/TX a BEEP ", (a[8] & (1 << kBeep)) == 0, kVerdictSelhalo);
}

// Each LED input must read 0 at rest and 1 once the user joins it to +. A missing answer for one
// LED does not keep the other from being tested.
void PN512Servis::StepE() {
  Title("LED");
  TBuf a{};
  if (!Ask(5, {0}, 8, a)) return Failed();
  struct Led {
    const char* rest;
    const char* prompt;
    int bit, restIndex, pollIndex;
  };
  for (const Led& l : {Led{"LED1 R v klidu ", "Připojte LED1 R na + : ", 0, 9, 10},
                       Led{"LED2 G v klidu ", "Připojte LED2 G na + : ", 1, 11, 12}}) {
    if (Ended()) return;
    if (!Ask(kPinReadSub, {}, l.restIndex, a)) {
      Put(view_, l.rest, ReaderFmt::Info);
      Failed();
      continue;
    }
    const bool idle = (a[7] & (1 << l.bit)) == 0;
    Line(l.rest, idle, kVerdictSelhalo);
    // An input already set at rest would satisfy WaitPin at once and log a false success, so the
    // prompt is left out.
    if (!idle) continue;
    Put(view_, l.prompt, ReaderFmt::Info);
    const bool lit = WaitPin(l.pollIndex, 0, l.bit);
    if (Ended()) return;
    Line("", lit, kVerdictSelhalo);
  }
}

void PN512Servis::StepF() {
  Title("Měření parametrů");
  TBuf a{};
  // A failure here is just logged and the measurement is still asked for; a failure of the second
  // request ends the step.
  if (!Ask(5, {81}, 4, a, 100)) Failed("<Nepodařilo se odeslat požadavek 1>");
  // The answer carries its singles up to byte 31.
  constexpr int kMeasureLength = 33;
  // The last single starts at byte 28 and ends at 31; with the sum at 32 the frame must be at
  // least 33 long. A shorter answer would leave stale bytes to be read as voltages.
  if (!Ask(6, {}, 5, a, 250) || a[3] < kMeasureLength)
    return Failed("<Nepodařilo se odeslat požadavek 2>");
  struct Led {
    const char* label;
    int at;
    double high, low;
    const char* dim;
  };
  for (const Led& l : {Led{"LEDR = ", 7, 1.9, 1.7, "[Nízké, jiná barva]"},
                       Led{"LEDG = ", 11, 2.14, 1.94, "[Nízké, jiná barva, zkrat]"},
                       Led{"LEDB = ", 15, 2.27, 2.07, "[Nízké, jiná barva, zkrat]"}}) {
    const float u = Single(a.data(), l.at);
    Put(view_, l.label + Volts(u), ReaderFmt::Info);
    PutVerdict(view_, JudgeValue(u, {{'>', 3, "[Nepřipojena]"},
                                     {'>', l.high, "[Jiná barva nebo rezistor]"},
                                     {'<', 0.1, "[Zkrat na zem u MCU]"},
                                     {'<', 0.5, "[Zkrat na zem u LED]"},
                                     {'<', l.low, l.dim}}));
    NewLine(view_);
  }
  const float white = Single(a.data(), 28);
  Put(view_, "LEDW " + Volts(white), ReaderFmt::Info);
  // Byte 27 is a flag that overrides the voltage: at 0 the LED is reported as shorted, whatever
  // the single at 28 says.
  if (a[27] == 0)
    PutVerdict(view_, {"[Zkrat]", false});
  else
    PutVerdict(view_, JudgeValue(white, {{'>', 1.33, "[Nepřipojena]"}}));
  NewLine(view_);
  Put(view_, "Odchodové tlačítko = " + Volts(Single(a.data(), 19)), ReaderFmt::Info);
  Put(view_, "[Doprogramovat, až bude HW!!!]", ReaderFmt::Selhalo);
  NewLine(view_);
  const float supply = Single(a.data(), 23);
  // A supply of 0 or less (or no number) cannot be divided by.
  if (!(supply > 0)) {
    Put(view_, "Napájení = ", ReaderFmt::Info);
    Put(view_, kMeasureErrorText, ReaderFmt::Selhalo);
  } else {
    // As in the type 68 test the reading is the divisor: 1.2 gives 3.96 / 1.2 = 3.30 V, inside 3.1
    // to 3.5 V.
    const double u = 3.96 / double(supply);
    Put(view_, "Napájení = " + Volts(u), ReaderFmt::Info);
    PutVerdict(view_, JudgeValue(u, {{'<', 3.1, "[Nízké]"}, {'>', 3.5, "[Vysoké]"}}));
  }
  NewLine(view_);
}

void PN512Servis::Test() {
  // A close meanwhile ends it at its next step.
  run_.Run([this] { RunTest(); });
}

void PN512Servis::RunTest() {
  if ((Hw().HardwareKind & hkConfigurator) == 0) return;
  if (view_.clear) view_.clear();
  int32_t status;
  {
    const LinkHold hold;
    status = OpenConfigSession(DeviceID);
  }
  if (status != stOk) return Put(view_, kReaderInitFailedText, ReaderFmt::Chyba);
  // Disabled after the session has opened, so the early return above leaves the window usable.
  // From here on each way out has to enable it: LinkLost does so on a stop, the last line on a
  // normal end.
  if (view_.enableWindow) view_.enableWindow(false);
  const bool kx = Kx();
  TBuf a{};
  if (kx) {
    if (Ask(7, {}, 1, a))
      Put(view_, "VerzeHW = " + std::to_string(a[7] / 25), ReaderFmt::Info);
    else
      Put(view_, kResultRequestFailedText, ReaderFmt::Chyba);
    NewLine(view_);
  }
  // A pulled configurator ends the test at its next step: the link's box
  // told it, and no question or further poll follows.
  if (LinkLost()) return;
  Title("Komunikace s PN512");
  if (Ask(4, {}, kx ? 2 : 1, a)) {
    // The log shows the byte in hexadecimal and the check is decimal: 130 appears as 0x82.
    Line("Verze PN512 = 0x" + IntToHex(a[7], 2) + " ", a[7] == 130);
    Line("Délka selftestu = " + std::to_string(a[8]) + " ", a[8] == 64);
    Line("Výsledek selftestu = " + std::to_string(a[9]) + " ", a[9] == 0);
  } else {
    Failed();
  }
  if (LinkLost()) return;
  Title("Piezo");
  if (Ask(3, {30, 50}, kx ? 3 : 2, a)) {
    // The answer may have come in before the link went.
    if (LinkLost()) return;
    Put(view_, "Piezo ", ReaderFmt::Info);
    // The reader cannot tell whether a sound was heard, so the user's answer is the verdict.
    const bool beeped =
        Ui().MessageBox(MsgKind::Confirmation, "Píplo piezo?", mbYes | mbNo) == mbYes;
    PutVerdict(view_, {beeped ? kVerdictOK : kVerdictSelhalo, beeped});
    NewLine(view_);
  } else {
    Failed();
  }
  if (LinkLost()) return;
  if (kx) {
    StepF();
  } else {
    StepD();
    if (LinkLost()) return;
    StepE();
  }
  if (LinkLost()) return;
  bool reset;
  {
    const LinkHold hold;
    reset = ResetDevice(DeviceID);
  }
  // Asked before the reset's outcome is logged, so that a pulled configurator is not written down
  // as a failed reset.
  if (LinkLost()) return;
  Line("Reset ", reset, kVerdictSelhalo);
  Put(view_, kCardPromptText, ReaderFmt::Info);
  AppendCardResult(PollCard(DeviceID, view_), view_);
  NewLine(view_);
  if (view_.enableWindow) view_.enableWindow(true);
}

// --- type 58

bool BTMonitorText(const uint8_t* f, std::string& text, bool& tx) {
  if (f[0] != ftArray || (f[6] != kMonitorTx && f[6] != kMonitorRx)) return false;
  tx = f[6] == kMonitorTx;
  // Bytes 7 .. length - 2: the sum ends the frame.
  const int count = std::clamp(std::min(int(f[5]) - 1, int(f[3]) - 8), 0, 255);
  std::string raw;
  for (int i = 0; i < count; ++i)
    if (f[7 + i] >= 0x20) raw.push_back(char(f[7 + i]));
  // Each frame is converted by itself, so a character split between two frames shows as "?" for
  // its bytes.
  text = Utf8OrReplaced(raw);
  return true;
}

void BTServis::OnTimer() {
  if (!CheckHardwareKind(hkConfigurator)) {
    StopTimer();
    return;
  }
  if (!TickStart()) return;
  {
    const LinkHold hold;
    if (FirstPage(view_)) {
      if (view_.batch) view_.batch(true);
      // Each frame is awaited until the configurator has answered: a poll
      // that ends on an empty receive queue would fetch at most one line a
      // tick. A reader that never falls silent cannot hold the window: the
      // rest waits for the next tick.
      constexpr int kMaxFramesPerTick = 1 << 16;
      constexpr int kDrainWaitMs = 20;
      // The wait applies to each frame: the loop ends after the first 20 ms without one, which is
      // also what a silent tick costs. Frames that are no monitor text are taken from the queue
      // and dropped.
      TBuf f{};
      std::string text;
      bool tx = false;
      for (int n = 0;
           n < kMaxFramesPerTick && WaitBusFrame(ftArray, DeviceID, kDrainWaitMs, f.data()); ++n) {
        if (!BTMonitorText(f.data(), text, tx)) continue;
        Put(view_, text, tx ? ReaderFmt::Tx : ReaderFmt::Rx);
        NewLine(view_);
      }
      // Must match the batch(true) above, so the lines gathered meanwhile get drawn.
      if (view_.batch) view_.batch(false);
    }
    Status(view_, true);
  }
  TickEnd();
}

// This member hides the file's Request helper inside the class, hence the direct DspRequest. It
// takes no LinkHold itself; InSession already holds the link when it runs `send`.
bool BTServis::Request(uint8_t sub, const std::vector<uint8_t>& params) {
  TBuf f = DspRequest(sub, params);
  return SendServiceRequestIndexedExact(f.data(), DeviceID, sub, 0, kButtonMs);
}

void BTServis::InSession(std::function<bool()> send) {
  StopTimer();
  if (!CheckHardwareKind(hkConfigurator)) return;
  Command([this, send = std::move(send)] {
    StopTimer();
    bool opened, sent = false;
    {
      const LinkHold hold;
      opened = OpenConfigSession(DeviceID) == stOk;
      if (opened) sent = send();
    }
    // A refused session leaves the timer off; the boxes wait with the bus free.
    if (!opened) {
      Ui().MessageBox(MsgKind::Warning, kInitConfigFailedText, mbOK);
      return;
    }
    if (!sent) Ui().MessageBox(MsgKind::Warning, kRequestFailedText, mbOK);
    BusFree = true;
    StartTimer(kPollMs);
  });
}

void BTServis::Monitor(uint8_t value) {
  InSession([this, value] { return Request(32, {value}); });
}

void BTServis::Odeslat(const std::string& command) {
  if (command.empty()) return;
  // The limit counts UTF-8 bytes, not letters: one with a diacritic takes two or more. The closing
  // zero added below is not part of the 242.
  if (int(command.size()) > kMaxModuleCommand) {
    Ui().MessageBox(MsgKind::Warning, kCommandTooLongText, mbOK);
    return;
  }
  InSession([this, command] {
    // Echoed from inside the session, so a command whose session was refused does not show up in
    // the log as sent.
    Put(view_, command, ReaderFmt::Tx);
    NewLine(view_);
    std::vector<uint8_t> params(command.begin(), command.end());
    params.push_back(0);
    return Request(33, params);
  });
}

// Other data messages may arrive first; they are skipped and the wait goes on with what is left of
// 150 ms. If one comes after 60 ms, 90 ms remain. `key` is written just on success.
bool BTServis::Challenge(std::array<uint8_t, 8>& key) {
  constexpr int kChallengeMs = 150;
  const int64_t end = Clock().NowMs() + kChallengeMs;
  for (int64_t left = kChallengeMs; left > 0; left = end - Clock().NowMs()) {
    TBuf f{};
    if (!WaitBusFrame(ftArray, DeviceID, int32_t(left), f.data())) return false;
    if (f[6] == 3) {
      std::copy(f.begin() + 7, f.begin() + 15, key.begin());
      return true;
    }
  }
  return false;
}

// Asks the reader for 8 fresh bytes, enciphers a 16-byte block with them as the key and sends it
// back. A retry starts again from the request, so a block is always built from the latest
// challenge.
void BTServis::Otevrit() {
  Command([this] {
    const LinkHold hold;
    for (;;) {
      // After a pulled configurator the link's box was the last word.
      if (!SendByteMessage(DeviceID, 3, 0)) {
        if (!IsUsbConnected()) return;
        if (Ui().MessageBox(MsgKind::Confirmation, "Zařízení neodpovídá (1). Opakovat?",
                            mbAbort | mbRetry) == mbRetry)
          continue;
        return;
      }
      std::array<uint8_t, 8> key{};
      if (!Challenge(key)) {
        if (!IsUsbConnected()) return;
        if (Ui().MessageBox(MsgKind::Confirmation, "Zařízení neodpovídá (2). Opakovat?",
                            mbAbort | mbRetry) == mbRetry)
          continue;
        return;
      }
      uint8_t block[16] = {};
      std::memcpy(block, kOpenDoorText, std::strlen(kOpenDoorText));
      // The text takes 9 bytes without its terminator and random bytes fill the other 7. The
      // offsets depend on the length of kOpenDoorText: a different text needs both numbers
      // changed.
      SystemRandomBytes(block + 9, 7);
      CodeTableEncrypt(key.data(), block, 8, 16, 160);
      TBuf f{};
      uint8_t* bus = f.data() + 4;
      // The bus frame starts 4 bytes into the buffer. Its length 24 is 7 head bytes, 16 of the
      // block and 1 for the sum; 17 is the code byte 30 plus the block.
      const uint8_t head[] = {ftArray, uint8_t(DeviceID), 255, 24, 0, 17, 30};
      std::memcpy(bus, head, sizeof head);
      std::memcpy(bus + 7, block, sizeof block);
      constexpr int32_t kFlagMessage = 2;
      BuildBusFrame(f.data(), kFlagMessage, 24);
      SendConfiguratorFrame(f.data());
      TBuf answer{};
      WaitBusFrame(ftByte, DeviceID, 100, answer.data());
      return;
    }
  });
}

void BTServis::Reset() {
  StopTimer();
  if (!CheckHardwareKind(hkConfigurator) || !IsUsbConnected()) return;
  Command([this] {
    ReaderServisReset(DeviceID, [this](bool ok) { Status(view_, ok); });
    if (FirstPage(view_)) StartTimer(kPollMs);
  });
}

void ReaderServisReset(int32_t id, const std::function<void(bool)>& status) {
  ServisReset(id, "", status);
  const LinkHold hold;
  Clock().SleepMs(kResetPauseMs);
  // The session is opened again so that the polling resumed by the callers finds the reader in
  // configuration mode. Just a failure is reported here; on success the lamp keeps what
  // ServisReset showed.
  if (OpenConfigSession(id) != stOk && status) status(false);
}

}  // namespace vemo
