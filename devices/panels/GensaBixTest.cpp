/*
 * Takes a panel through ten test steps in a fixed order and writes what it finds into the report
 * view. Run checks that a test may start, holds the link, opens a configuration session and calls
 * the steps; these switch the panel through Set, fetch answers through Read and pass text to the
 * view's callbacks. Outputs, limits and waits that differ between the two panels come from the
 * plan picked in the constructor. The free functions turn raw numbers into verdicts without
 * touching a panel.
 */
#include "devices/panels/GensaBixTest.h"

#include <algorithm>
#include <iterator>

#include "buslink/Codecs.h"
#include "buslink/Hardware.h"
#include "devices/panels/GensaBix.h"
#include "devices/panels/PanelCommon.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

constexpr int kMeasureMs = 100, kDipMs = 100, kVolumeMs = 500;
// Pauses for the panel, not waits for an answer: kSettleMs lets new outputs settle before voltages
// are read. FixedWaitsMs adds up the same constants, so it must follow when a step gains or loses
// a pause.
constexpr int kSettleMs = 100, kAfterDipMs = 200, kAfterVolumeMs = 500;
// Listening starts in pass 11, so the earliest swing result comes after 11 * 200 = 2200 ms;
// without one the step gives up after 15 passes, a little over 3 s.
constexpr int kSwingPasses = 15, kSwingListenFrom = 11, kSwingPassMs = 200, kSwingListenMs = 20;
constexpr const char* kLow = "[Nízké]";
constexpr const char* kHigh = "[Vysoké]";
constexpr const char* kBig = "[Velké]";
constexpr const char* kSmall = "[Malé]";

// The initialisers are positional and must follow the field order of BixTestPlan and BixLimit. In
// the swing rows the verdicts are crossed: a minimum below 9 V means too big a swing, a maximum
// below 18 V too small a one.
const BixTestPlan kBixPlan = {
    "GensaBix",
    0x01,
    {{"Napájení linky klid = ", 0, 20, kLow, 22, kHigh},
     {"Napájecí napětí gensa = ", 1, 11.5, kLow, 24.5, kHigh},
     {"Zdroj 22V = ", 2, 21, kLow, 23.5, kHigh}},
    {{0x04,
      0x03,
      {{"Vyzvánění linky = ", 0, 14, kLow, 16.5, kHigh},
       {"Zdroj 22V = ", 2, 21, kLow, 23.5, kHigh}}}},
    kMeasureMs,
    {{"Minimum rozkmitu = ", 0, 9, kBig, 12, kSmall},
     {"Maximum rozkmitu = ", 1, 18, kSmall, 21, kBig}},
    {"Napětí linky mic = ", 0, 14, kLow, 16.5, kHigh},
    kMeasureMs,
    true,
    "  ",
    0x21,
    0x01,
    "  <Nepodařilo se odeslat požadavek>",
    100,
};

// Ringing is measured in two output states here, 0xC7 and 0x87, so this plan has one settling
// pause more than the Bix's.
const BixTestPlan kDiruPlan = {
    "GensaBixVovu",
    0x03,
    {{"Napájení linky klid = ", 0, 19, kLow, 25, kHigh},
     {"Napájecí napětí gensa = ", 1, 11.5, kLow, 24.5, kHigh},
     {"Měnič = ", 2, 20, kLow, 25.5, kHigh}},
    {{0xC7, 0x03, {{"Vyzvánění linky L = ", 0, 12, kLow, 15, kHigh}}},
     {0x87,
      0x03,
      {{"Vyzvánění linky H = ", 0, 18, kLow, 20.5, kHigh},
       {"Zdroj 22V = ", 2, 21, kLow, 26.5, kHigh}}}},
    150,
    {{"Minimum rozkmitu = ", 0, 12.1, kBig, 14.5, kSmall},
     {"Maximum rozkmitu = ", 1, 16, kSmall, 18.4, kBig}},
    {"Napětí linky mic = ", 0, 14, kLow, 16.5, kHigh},
    150,
    false,
    " ",
    0x23,
    0x03,
    " <Nepodařilo se odeslat požadavek>",
    150,
};

}  // namespace

Verdict JudgeLimit(const BixLimit& l, double value) {
  return JudgeValue(value, {{'<', l.low, l.lowVerdict}, {'>', l.high, l.highVerdict}});
}

const BixTestPlan& BixPlan(BixKind kind) {
  return kind == BixKind::Diru ? kDiruPlan : kBixPlan;
}

// The kind decides how the bits are read: as a plain number for 0, as one name per set bit for 1
// and 2. Kind 1 with bits 5 gives "1,", "3," and the closing " [Přerušený odpor]". An unknown kind
// gives no pieces and leaves ok false.
DipResult BixDipResult(uint8_t kind, uint8_t bits) {
  static constexpr const char* kBroken[] = {"1,", "2,", "3,", "4,"};
  static constexpr const char* kShort[] = {"1 na zem,", "1 a 2,", "2 na zem,", "2 a 3,",
                                           "3 na zem,", "3 a 4,", "4 na zem,", "4 a zámek,"};
  DipResult r;
  auto setBits = [&](const auto& names) {
    for (size_t i = 0; i < std::size(names); ++i)
      if (bits & (1 << i)) r.pieces.push_back(names[i]);
  };
  switch (kind) {
    case 0:
      r.pieces.push_back(std::to_string(bits) + " [Sepnuty]");
      break;
    case 1:
      setBits(kBroken);
      r.pieces.push_back(" [Přerušený odpor]");
      break;
    case 2:
      setBits(kShort);
      r.pieces.push_back(" [Zkrat]");
      break;
    case 255:
      r.pieces.push_back(kVerdictOK);
      r.ok = true;
      break;
    default:
      break;
  }
  return r;
}

// The ranges overlap, so the order of the tests is part of the result: a = 0.3, b = 0.5 fits both
// the R31 range and the later 0.23 to 0.43 one, and the earlier wins.
std::string BixVolumeDiagnosis(double a, double b) {
  auto in = [](double v, double lo, double hi) { return lo < v && v < hi; };
  // Both ranges are not enough, b must also exceed a by more than a tenth. With a = 0.80 and b =
  // 0.86, 1.1 * a is 0.88, so this fails and the 0.7 to 0.9 test below reports R30.
  if (in(a, 0.66, 0.81) && in(b, 0.85, 1.04) && 1.1 * a < b) return "OK";
  if (in(a, 1.8, 2.2) && in(b, 2.2, 2.6)) return "Odpojený R27";
  if (in(a, 0.2, 0.4) && in(b, 0.38, 0.58)) return "Odpojený R31";
  if (a < 0.1 && b < 0.1) return "Zkrat R27";
  if (in(a, 0.7, 0.9) && in(b, 0.7, 0.9)) return "Odpojený R30";
  if (a < 0.1 && b > 4.7) return "Zkrat R30";
  if (in(a, 0.23, 0.43) && in(b, 0.46, 0.66)) return "Odpojený R30";
  if (a > 4.7 && b > 4.7) return "Zkrat R29";
  if (a < 0.4 && b < 0.4) return "Malý R27";
  return "Chybné";
}

// The extremes must be tested before the wider ranges that contain them: 4.9 would otherwise match
// a >= 2.5, and 0.05 would match a <= 0.25.
std::string DiruVolumeDiagnosis(double a) {
  if (0.5 < a && a < 0.7) return "OK";
  if (a > 4.8) return "Zkrat R27";
  if (a < 0.1) return "Zkrat R30 nebo C10";
  if (a <= 0.25) return "Odpojený R27";
  if (a >= 2.5) return "Odpojený R30";
  return "Chybné";
}

Verdict BixVolumeVerdict(BixKind kind, double a, double b) {
  const bool diru = kind == BixKind::Diru;
  const std::string d = diru ? DiruVolumeDiagnosis(a) : BixVolumeDiagnosis(a, b);
  if (d == "OK") return {kVerdictOK, true};
  if (d == "Chybné") return {"= " + Volts(a) + (diru ? "" : "/" + Volts(b)) + " [Chybné]", false};
  return {"[" + d + "]", false};
}

std::string BixResultHelp(BixKind kind, const std::string& line) {
  const std::string name = ResultHelpTopic(line, kPanelTopicStopsBefore, kPanelTopicStopsAt);
  if (name.empty()) return "";
  return std::string(BixPlan(kind).helpFolder) + "\\" + name + ".html";
}

// Counts a settling pause for the idle step, each ringing state and the microphone. For the Bix
// with 11 passes: 100 * 3 + 11 * 200 + 200 + 500 = 3200 ms. Answer waits and the swing's listening
// time are left out.
int GensaBixTest::FixedWaitsMs(BixKind kind, int swingPasses) {
  const BixTestPlan& p = BixPlan(kind);
  return kSettleMs * int(1 + p.ringing.size() + 1) + swingPasses * kSwingPassMs + kAfterDipMs +
         kAfterVolumeMs;
}

// --- requests and the report

bool GensaBixTest::Set(uint8_t sub, const std::vector<uint8_t>& params) {
  TBuf f = DspRequest(sub, params);
  return SendServiceRequest(f.data(), servis_.ID, caDone, kCommandMs);
}

// The buffer carries the request out and holds the answer afterwards, so it may be evaluated only
// when this returns true.
bool GensaBixTest::Read(uint8_t sub, int waitMs, TBuf& a) {
  a = DspRequest(sub, {});
  return SendServiceRequestSub(a.data(), servis_.ID, sub, waitMs);
}

void GensaBixTest::Write(const std::string& text, GensaFormat f) {
  if (view_.append) view_.append(text, f);
}

void GensaBixTest::NewLine() {
  if (view_.newLine) view_.newLine();
}

// The leading line break ends the title, which the steps write without one.
void GensaBixTest::FailureLine() {
  NewLine();
  Write(kRequestFailedLine, GensaFormat::Chyba);
  NewLine();
}

void GensaBixTest::ValueLine(const BixLimit& limit, double value) {
  Write(limit.label + Volts(value) + "V ", GensaFormat::Info);
  // The type needs its namespace here, because the member function Verdict hides it inside the
  // class.
  const vemo::Verdict j = JudgeLimit(limit, value);
  Write(j.text, j.ok ? GensaFormat::OK : GensaFormat::Selhalo);
  NewLine();
}

// Leaves the line open; the calling step ends it.
void GensaBixTest::Verdict(bool ok) {
  Write(ok ? kVerdictOK : kVerdictSelhalo, ok ? GensaFormat::OK : GensaFormat::Selhalo);
}

void GensaBixTest::Ask(const char* question) {
  // Not about a panel the pulled configurator no longer reaches.
  if (!IsUsbConnected()) return;
  Verdict(Ui().MessageBox(MsgKind::Confirmation, question, mbYes | mbNo) == mbYes);
}

// --- the run

void GensaBixTest::Run() {
  // running_ keeps a second start out while the swing step or a message box lets events through. A
  // view without an enabled callback counts as enabled.
  if (running_ || (view_.enabled && !view_.enabled()) ||
      (Hw().HardwareKind & hkConfigurator) == 0 || LinkBusy())
    return;
  running_ = true;
  servis_.Pause();
  servis_.BusFree = false;
  if (view_.clearResults) view_.clearResults();
  {
    // The hold ends with this block, before BusFree is set again, and that happens also when the
    // session could not be opened.
    const LinkHold hold;
    if (OpenConfigSession(servis_.ID) != stOk) {
      Write("Nelze inicializovat jednotku - konec", GensaFormat::Chyba);
    } else {
      if (view_.enableWindow) view_.enableWindow(false);
      // A pulled configurator ends the test before its next step: its box
      // has said so, and no instruction or question is about a panel out of
      // reach.
      using Step = void (GensaBixTest::*)();
      for (const Step step : {&GensaBixTest::Idle, &GensaBixTest::Ringing, &GensaBixTest::Swing,
                              &GensaBixTest::Microphone, &GensaBixTest::Dip, &GensaBixTest::Volume,
                              &GensaBixTest::Boards, &GensaBixTest::Lock, &GensaBixTest::Backlight,
                              &GensaBixTest::Proximity}) {
        if (!IsUsbConnected()) break;
        (this->*step)();
      }
      if (view_.enableWindow) view_.enableWindow(true);
    }
  }
  servis_.BusFree = true;
  running_ = false;
}

void GensaBixTest::Measure(uint8_t outputs, uint8_t leds, int waitMs,
                           const std::vector<BixLimit>& values) {
  // A refused command is reported but does not end the measurement; the voltages are still read
  // and judged.
  if (!Set(bsOutputsBix, {outputs, leds})) FailureLine();
  Clock().SleepMs(kSettleMs);
  NewLine();
  TBuf a{};
  // Without the measurement there is nothing to judge: only the failure.
  if (!Read(bsVoltagesBix, waitMs, a)) return FailureLine();
  for (const BixLimit& l : values) ValueLine(l, GetSingle(&a[7 + 4 * l.index]));
}

void GensaBixTest::Idle() {
  Write("Gensa v klidu", GensaFormat::Nazev);
  Measure(plan_.idleOutputs, 0x01, kMeasureMs, plan_.idle);
}

void GensaBixTest::Ringing() {
  Write("Gensa při vyzvánění", GensaFormat::Nazev);
  for (const BixRingState& s : plan_.ringing)
    Measure(s.outputs, s.leds, plan_.ringingWaitMs, s.values);
}

// Writes no title, so its dots and values continue the ringing section.
void GensaBixTest::Swing() {
  if (!Set(bsSwingBix, {})) FailureLine();
  bool heard = false, result = false;
  TBuf a{};
  for (int pass = 1; pass <= kSwingPasses && !result; ++pass) {
    if (view_.appendText) view_.appendText(".");
    Ui().ProcessMessages();
    Clock().SleepMs(kSwingPassMs);
    if (pass < kSwingListenFrom) continue;
    if (WaitBusAnswer(ccService, servis_.ID, kSwingListenMs, true, a.data())) {
      heard = true;
      // An answer with another sub-command only counts as heard, and listening goes on. The loop
      // stops at the first match, so the buffer still holds that answer when the values are taken
      // from it.
      result = a[6] == bsSwingBix;
    }
  }
  if (result) {
    NewLine();
    for (const BixLimit& l : plan_.swing) ValueLine(l, GetSingle(&a[7 + 4 * l.index]));
  } else if (heard) {
    NewLine();
    Write("<Chybná odpověď>", GensaFormat::Chyba);
    NewLine();
  } else {
    FailureLine();
  }
  NewLine();
}

void GensaBixTest::Microphone() {
  Write("Střední hodnota mikrofonu", GensaFormat::Nazev);
  if (!Set(bsOutputsBix, {0x02, 0x07})) FailureLine();
  Clock().SleepMs(kSettleMs);
  TBuf a{};
  if (!Read(bsVoltagesBix, plan_.microphoneWaitMs, a)) return FailureLine();
  NewLine();
  ValueLine(plan_.microphone, GetSingle(&a[7 + 4 * plan_.microphone.index]));
}

void GensaBixTest::Dip() {
  Write("DIP přepínače = ", GensaFormat::Nazev);
  TBuf a{};
  if (!Read(bsDipBix, kDipMs, a)) {
    Write(kRequestFailedLine, GensaFormat::Chyba);
  } else {
    const DipResult r = BixDipResult(a[7], a[8]);
    for (const std::string& p : r.pieces) Write(p, r.ok ? GensaFormat::OK : GensaFormat::Selhalo);
  }
  NewLine();
  Clock().SleepMs(kAfterDipMs);
}

void GensaBixTest::Volume() {
  Write("Nastavení hlasitosti ", GensaFormat::Nazev);
  TBuf a{};
  if (!Read(bsVolumeTestBix, kVolumeMs, a)) {
    Write(kRequestFailedLine, GensaFormat::Chyba);
  } else {
    const vemo::Verdict v = BixVolumeVerdict(servis_.Kind(), GetSingle(&a[7]), GetSingle(&a[11]));
    Write(v.text, v.ok ? GensaFormat::OK : GensaFormat::Selhalo);
  }
  NewLine();
  Clock().SleepMs(kAfterVolumeMs);
  if (plan_.purgeAfterVolume) PurgeUsb();
}

void GensaBixTest::Boards() {
  Write("Test I2C rozšíření", GensaFormat::Nazev);
  NewLine();
  const int count = Record ? Record->PocetI2CTlacitek : 0;
  const int first = Record ? Record->AdresaI2CTlacitek : 0;
  for (int n = 1; n <= count; ++n) {
    // Boards sit two addresses apart, as the lowest bit of an I2C address byte selects reading:
    // with first = 0x40 the third board is written at 0x44 and its type read from 0x45.
    const uint8_t address = uint8_t(first + 2 * (n - 1));
    const std::string at = std::string(plan_.boardIndent) + "[0x" + IntToHex(address, 1);
    if (WriteModuleI2C(servis_.ID, &address, 1)) {
      Write(at + " nalezeno]", GensaFormat::OK);
      uint8_t type = 0;
      if (ReadModuleI2C(servis_.ID, address + 1, &type, 1))
        Write(" Typ=" + IntToHex(type, 2), GensaFormat::Info);
    } else {
      Write(at + " nenalezeno]", GensaFormat::Selhalo);
    }
    NewLine();
  }
}

// The question is asked while the relay is still on. The off command follows in every case, even
// after a failed switch-on or an unanswered question; on and off differ in bit 0x20 (0x21 and
// 0x01, 0x23 and 0x03).
void GensaBixTest::Lock() {
  Write("Sepnutí relé zámku ", GensaFormat::Nazev);
  if (Set(bsOutputsBix, {plan_.lockOn, 0x00}))
    Ask("Je sepnuto relé zámku?");
  else
    Write(plan_.lockFailed, GensaFormat::Chyba);
  NewLine();
  Set(bsOutputsBix, {plan_.lockOff, 0x00});
}

void GensaBixTest::Backlight() {
  struct Check {
    const char* label;
    uint8_t level;
    const char* question;
  };
  // Level 128 is the full brightness the first question asks about, so 32 is the 25% of the
  // second.
  static constexpr Check kChecks[] = {
      {"Plný jas podsvětlení ", 128, "Svítí podsvětlení plným jasem?"},
      {"Regulace jasu podsvětlení ", 32, "Svítí podsvětlení na 25% ?"},
      {"Zhasnutí podsvětlení ", 0, "Je podsvětlení vypnuto ?"},
  };
  Write("Test podsvětlení", GensaFormat::Nazev);
  NewLine();
  for (const Check& c : kChecks) {
    Write(c.label, GensaFormat::Info);
    if (Set(bsBacklightBix, {c.level}))
      Ask(c.question);
    else
      Write(kRequestFailedLine, GensaFormat::Chyba);
    NewLine();
  }
}

void GensaBixTest::Proximity() {
  // Run looks at the USB connection only between steps, so each half checks again before it asks
  // the operator for anything.
  auto part = [this](const char* label, const char* instruction, bool wanted) {
    if (!IsUsbConnected()) return;
    Write(label, GensaFormat::Info);
    // The state is read after the operator closes this box, when the hand is already in place or
    // gone.
    Ui().MessageBox(MsgKind::Information, instruction, mbOK);
    TBuf a{};
    if (Read(bsStateBix, plan_.proximityWaitMs, a))
      Verdict(bool(a[7] & 0x40) == wanted);
    else
      Write(kRequestFailedLine, GensaFormat::Chyba);
    NewLine();
  };
  Write("Test senzoru přiblížení", GensaFormat::Nazev);
  NewLine();
  part("Přiblížení osoby ", "Dejte ruku před gensa, aby byl odraz IR záření", true);
  part("Senzor bez odrazu ", "Ruce pryč, aby nebyl odraz IR záření", false);
}

}  // namespace vemo
