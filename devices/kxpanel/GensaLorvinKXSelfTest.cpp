/*
 * Turns the raw answer bytes of the self-test's steps into report spans, and builds the output
 * requests that put the panel into the state each step measures. Most steps make a list of items
 * with limit rules; JudgeValue picks a verdict for each and KXVerdict writes it with a format and
 * a new-line span. Some limits hang on values measured earlier, so the caller has to keep the rest
 * supply, the rest line D and step 3's line A and pass them in. Nothing here sends, waits or keeps
 * state between calls: a result depends on the arguments alone.
 */
#include "devices/kxpanel/GensaLorvinKXSelfTest.h"

#include <algorithm>
#include <cstdio>

#include "buslink/Codecs.h"
#include "buslink/Hardware.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

// The brackets belong to the verdict: the service window's result help finds no page for a line
// without "[" and "]".
constexpr const char* kLow = "[Nízké]";
constexpr const char* kHigh = "[Vysoké]";
constexpr const char* kShort = "[Zkrat]";
constexpr const char* kShortToGround = "[Zkrat na zem]";
constexpr const char* kShortToPlus = "[Zkrat na +]";
constexpr const char* kDisconnected = "[Odpojeno]";
constexpr const char* kCannotSwitchOff = "[Nelze vypnout]";
constexpr const char* kMaster = "[Nelze vypnout/Více master]";
constexpr const char* kError = "[Chyba]";

void Put(KXSpans& out, std::string text, KXFmt fmt) {
  out.push_back({std::move(text), fmt});
}

// The comma goes before every name but the first, so SCL and INT give "[SCL,INT]". An empty list
// would give "[]", so callers return the OK verdict before they get here.
std::string Bracketed(const std::vector<std::string>& names) {
  std::string s = "[";
  for (size_t i = 0; i < names.size(); ++i) s += (i ? "," : "") + names[i];
  return s + "]";
}

// A bus of step 7: each line's short and output fault bits.
Verdict LineFaults(uint8_t faults, int shortBit, int outputBit) {
  // Both faults of a line can show at once: for SDA (bits 1 and 5) the byte 0x22 gives "[Zkrat na
  // zem,Nefunkční výstup]". The bits of the other lines are ignored.
  std::vector<std::string> names;
  if ((faults >> shortBit) & 1) names.emplace_back("Zkrat na zem");
  if ((faults >> outputBit) & 1) names.emplace_back("Nefunkční výstup");
  if (names.empty()) return {kVerdictOK, true};
  return {Bracketed(names), false};
}

// Only code 0 passes. Any other code is shown by its text, so 7 gives "[NAK]".
Verdict StatusVerdict(uint8_t code) {
  if (code == 0) return {kVerdictOK, true};
  return {"[" + I2cStatusText(code) + "]", false};
}

// One call makes one whole report line, because KXVerdict ends it. The label must bring its own
// trailing space.
void Labelled(KXSpans& out, const std::string& label, const Verdict& v) {
  Put(out, label, KXFmt::Info);
  KXVerdict(v, out);
}

// Bytes 9..25 of the audio board: label, byte, rules; the items whose value
// is not the plain byte are written on their own.
struct BoardItem {
  const char* label;
  // The index counts from the start of the whole answer, not from the first measured byte.
  int byte;
  std::vector<VerdictRule> rules;
};

// The list is in report order, not in byte order. In each rule set the narrower fault comes before
// the wider one, because the first rule that fits wins: for D6, byte 250 is 4.90 V and reads
// "[Odpojeno]" although it is also above 2.08, while byte 80 is 1.57 V and reads "[Nízké]".
std::vector<BoardItem> DiodeItems() {
  auto diode = [](const char* label, int byte, double low, double high) {
    return BoardItem{
        label,
        byte,
        {{'<', 0.2, kShort}, {'<', low, kLow}, {'>', 4.5, kDisconnected}, {'>', high, kHigh}}};
  };
  return {diode("Napětí D6 = ", 11, 1.68, 2.08), diode("Napětí D7 = ", 10, 2.13, 2.53),
          diode("Napětí D9 = ", 9, 2.45, 2.85),  diode("Napětí D2 = ", 12, 2.53, 2.93),
          diode("Napětí D3 = ", 13, 2.86, 3.26), diode("Napětí D4 = ", 14, 3.05, 3.45)};
}

}  // namespace

std::vector<uint8_t> KXPresetBytes(KXPreset preset, uint8_t balance) {
  // The bits are those of the window's own outputs request: 0 line A, 1 output A, 2 master D, 3
  // master A, 4 measuring. So 12 is the two masters alone, 13 adds line A, 15 also output A, and
  // 29 is 13 with measuring.
  uint8_t lines = 12, video = 0;
  switch (preset) {
    case KXPreset::Rest:
      break;
    case KXPreset::LineOn:
      lines = 15;
      break;
    case KXPreset::LineIn:
      lines = 13;
      break;
    case KXPreset::LineMeasure:
      lines = 29;
      break;
    case KXPreset::NoPullUp:
      lines = 0;
      break;
    case KXPreset::Balance:
      lines = 31;
      break;
    case KXPreset::Boards:
      // The three low bits of the last byte are video, camera supply and camera light, so 7 turns
      // all three on.
      video = 7;
      break;
  }
  // The second byte keeps I2C INT and CX Reset (bits 2 and 3) set in every preset. `balance`
  // counts for the Balance preset only; with another preset it is dropped and 0 is sent.
  return {lines, 12, preset == KXPreset::Balance ? balance : uint8_t(0), 0, 0, 0, video};
}

KXRails KXRailsOf(const uint8_t* answer) {
  KXRails r{};
  // The first single starts at byte 7 and the ninth ends at byte 42, so the answer buffer must
  // hold at least 43 bytes. Index i must agree with the order of KXRail.
  for (size_t i = 0; i < r.size(); ++i) r[i] = GetSingle(answer + 7 + 4 * i);
  return r;
}

void KXVerdict(const Verdict& v, KXSpans& out) {
  Put(out, v.text, v.ok ? KXFmt::OK : KXFmt::Selhalo);
  Put(out, "", KXFmt::Line);
}

void KXJudgeItem(const KXItem& item, KXSpans& out) {
  // The text shows two decimals but the rules get the unrounded value, so 4.796 V can print as
  // 4.80 and still fall under a limit of 4.8.
  Put(out, item.label + VoltsText(item.value), KXFmt::Info);
  KXVerdict(JudgeValue(item.value, item.rules), out);
}

void KXJudgeItems(const std::vector<KXItem>& items, KXSpans& out) {
  for (const KXItem& i : items) KXJudgeItem(i, out);
}

std::vector<KXItem> KXRestItems(const KXRails& r) {
  // Line A is judged against the supply measured in the same answer: with 15 V, below 1 is a
  // short, below 14 low and above 15 high. AnalogInt in turn is compared with the measured line A.
  // For line D the limit 6.5 stands before 5.1, otherwise a short would be reported as merely
  // high.
  const double s = r[krSupply], a = r[krA];
  return {
      {"Napájecí napětí = ", s, {{'<', 13, kLow}, {'>', 20, kHigh}}},
      {"Linka A off = ", a, {{'<', 1, kShort}, {'<', s - 1, kLow}, {'>', s, kHigh}}},
      {"Linka D = ",
       r[krD],
       {{'<', 0.5, kShort},
        {'<', 4.5, kLow},
        {'>', 6.5, "[Zkrat na + nebo A]"},
        {'>', 5.1, kHigh}}},
      {"LineStab = ", r[krLineStab], {{'>', 4.9, "[Zkrat na plus]"}, {'>', 0.5, kCannotSwitchOff}}},
      {"LineOut = ", r[krLineOut], {{'>', 4.8, "[Zkrat na plus]"}, {'>', 0.5, kCannotSwitchOff}}},
      {"AnalogInt = ",
       r[krAnalogInt],
       {{'>', a, "[Porucha v měřícím obvodu]"}, {'>', 0.5, kCannotSwitchOff}}},
      {"Napětí 5V = ", r[kr5V], {{'>', 5.1, kHigh}, {'<', 4.8, kLow}}},
      {"CX AVCC = ", r[krAVCC], {{'>', 3.5, kHigh}, {'<', 3.1, kLow}}},
      {"CX 1.8V = ", r[kr1V8], {{'>', 2, kHigh}, {'<', 1.6, kLow}}},
  };
}

std::vector<KXItem> KXLineOnItems(const KXRails& r, double s) {
  const double a = r[krA], ai = r[krAnalogInt];
  std::vector<VerdictRule> analog{{'>', 0.8 * s, kHigh}};
  // A rule compares with one limit, so the comparison with line A is made here and the '*' rule is
  // added only when it fails. With line A at 9 V and AnalogInt at 3 V the difference is 6, above
  // the allowed 0.5, and the rule goes in. Its place is after the high limit and before the low
  // one.
  if ((ai < 1 && a > 5) || a < ai - 0.5 || a > ai + 0.5) analog.push_back({'*', 0, "[Nesepnuto]"});
  analog.push_back({'<', 0.6 * s, kLow});
  return {
      {"LineStab on = ",
       r[krLineStab],
       {{'>', 4.9, kHigh}, {'<', 0.2, kShortToGround}, {'<', 4.5, kLow}}},
      {"LineOut on = ", r[krLineOut], {{'>', 3, kHigh}, {'<', 2, kLow}}},
      {"Linka A on = ", a, {{'<', 1, kShort}, {'<', 0.6 * s, kLow}, {'>', 0.8 * s, kHigh}}},
      {"AnalogInt on = ", ai, analog},
  };
}

KXItem KXInputLineItem(double a, double s) {
  // The low limit follows the rest supply: at 15 V, line A must reach 13.5 V.
  return {"Vstupní linka A = ", a, {{'<', 1, kShort}, {'<', 0.9 * s, kLow}, {'g', s, kHigh}}};
}

KXItem KXMeasureLineItem(double a, double inputLineA) {
  // Measuring has to pull line A down a little, but not far: with 14 V in step 3, the accepted
  // range is 13.2 to 13.9 V.
  return {"Vstupní linka A při vyvážení = ",
          a,
          {{'<', 1, kShort}, {'<', inputLineA - 0.8, kLow}, {'>', inputLineA - 0.1, kHigh}}};
}

std::vector<KXItem> KXPullUpItems(const KXRails& r, double s, double restLineD) {
  // Without the panel's own pull-ups both lines should fall. With a 15 V supply, line A above 13 V
  // means another master still feeds it, and between 1 and 13 V it is a plain error; the wider
  // limit must stay second. Line D is checked for a fall of at least 0.1 V from its rest value.
  return {
      {"Linka A bez PULL-UP = ", r[krA], {{'>', s - 2, kMaster}, {'>', 1, kError}}},
      {"Linka D bez PULL-UP = ", r[krD], {{'g', 5.1, kHigh}, {'g', restLineD - 0.1, kMaster}}},
  };
}

Verdict KXLinesVerdict(uint8_t value, const std::vector<std::pair<int, const char*>>& bits) {
  // The names come out in the order of `bits`, whatever the bit numbers. With SCL, SDA and INT at
  // 0, 1 and 2, the value 5 has only bit 1 clear and gives "[SDA]".
  std::vector<std::string> clear;
  for (const auto& [bit, name] : bits)
    if (((value >> bit) & 1) == 0) clear.emplace_back(name);
  if (clear.empty()) return {kVerdictOK, true};
  return {Bracketed(clear), false};
}

void KXPeripheralLines(uint8_t b, KXSpans& out) {
  // One byte carries both buses: bits 0 to 2 the system bus, 4 and 5 the codec bus. Bit 3 is not
  // judged, so 0x37 passes both lines.
  Labelled(out, "Zkraty system I2C ", KXLinesVerdict(b, {{0, "SCL"}, {1, "SDA"}, {2, "INT"}}));
  Labelled(out, "Zkraty CX I2C ", KXLinesVerdict(b, {{4, "SCL"}, {5, "SDA"}}));
}

void KXPeripheralVolumes(uint8_t speaker, uint8_t microphone, KXSpans& out) {
  // Both ends of the range fail, and so does a microphone level equal to the speaker's. Equality
  // is tested last, so two volumes of 255 read "[Maximální]" and not "[Stejná jako reproduktor]".
  auto level = [](uint8_t v, bool sameAsSpeaker) -> Verdict {
    if (v == 0) return {"[Nulová]", false};
    if (v == 255) return {"[Maximální]", false};
    if (sameAsSpeaker) return {"[Stejná jako reproduktor]", false};
    return {kVerdictOK, true};
  };
  // Integer division cuts the fraction: 128 shows 50% and 254 shows 99%, so 100% stands for 255
  // alone.
  auto percent = [](uint8_t v) { return std::to_string(int(v) * 100 / 255) + "% "; };
  Labelled(out, "Hlasitost reproduktoru = " + percent(speaker), level(speaker, false));
  Labelled(out, "Hlasitost mikrofonu = " + percent(microphone),
           level(microphone, microphone == speaker));
}

std::string I2cStatusText(uint8_t code) {
  static constexpr const char* kTexts[] = {"OK",
                                           "Chybná rychlost",
                                           "Zkrat SCL",
                                           "Zkrat SDA",
                                           "SCL blokováno",
                                           "SDA blokováno",
                                           "Kolize sběrnice",
                                           "NAK",
                                           "Nemohu spustit"};
  // The code is the index into the table, so a new text may only go to the end. Codes from 9 on
  // have no text and show as hex, 10 as "Chyba 0x0A".
  if (code < std::size(kTexts)) return kTexts[code];
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X", unsigned(code));
  return std::string("Chyba 0x") + hex;
}

KXI2CResult KXI2CTestSpans(uint8_t systemFaults, uint8_t systemStatus, uint8_t codecFaults,
                           uint8_t codecStatus) {
  KXI2CResult r;
  // In a fault byte the shorts are in bits 0 to 2 and the output faults four bits higher, for SCL,
  // SDA and INT in turn. The codec bus is judged for SCL and SDA only.
  Labelled(r.spans, "System I2C SCL ", LineFaults(systemFaults, 0, 4));
  Labelled(r.spans, "System I2C SDA ", LineFaults(systemFaults, 1, 5));
  // Kept in a variable because the verdict is needed twice: for the report line and for `intOk`.
  const Verdict intLine = LineFaults(systemFaults, 2, 6);
  r.intOk = intLine.ok;
  Labelled(r.spans, "System I2C INT ", intLine);
  Labelled(r.spans, "Hlášení system I2C ", StatusVerdict(systemStatus));
  Labelled(r.spans, "CX I2C SCL ", LineFaults(codecFaults, 0, 4));
  Labelled(r.spans, "CX I2C SDA ", LineFaults(codecFaults, 1, 5));
  // This flag follows the status code alone; line faults in `codecFaults` show in the report but
  // do not change it.
  r.codecBusOk = codecStatus == 0;
  Labelled(r.spans, "Hlášení CX I2C ", StatusVerdict(codecStatus));
  return r;
}

KXSpans KXModuleListSpans(const uint8_t* answer) {
  KXSpans out;
  bool top = false, light = false;
  // The length byte counts 9 bytes besides the pairs, so 15 means three modules. A length below 9
  // is held at no pairs, and then both required modules are reported as missing.
  const int pairs = std::max(0, (int(answer[3]) - 9) / 2);
  for (int i = 0; i < pairs; ++i) {
    std::string name;
    FormatModuleName(name, answer[8 + 2 * i], answer[9 + 2 * i]);
    // The required modules are recognised by the whole text FormatModuleName makes. If its wording
    // changes, these two strings must change with it, or modules that are present are reported as
    // missing.
    top |= name == "[0x14] Vrch Lorvin";
    light |= name == "[0xA4] Senzor osvětlení";
    Put(out, "SystemI2C: ", KXFmt::Info);
    Put(out, name, KXFmt::OK);
    Put(out, "", KXFmt::Line);
  }
  if (!top) {
    Put(out, "SystemI2C: chybí [0x14] Vrch Lorvin", KXFmt::Selhalo);
    Put(out, "", KXFmt::Line);
  }
  if (!light) {
    Put(out, "SystemI2C: chybí [0x52] Senzor osvětlení", KXFmt::Selhalo);
    Put(out, "", KXFmt::Line);
  }
  return out;
}

KXSpan KXCodecTypeSpan(uint8_t type, bool& known) {
  // The type is appended as one digit, which is why the range ends at 9. Type 10 gives "[0x0A]" in
  // the Chyba format, and `known` tells the caller which case it was.
  known = type >= 1 && type <= 9;
  if (known) return {"[CX2070" + std::to_string(type) + "]", KXFmt::OK};
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X", unsigned(type));
  return {std::string("[0x") + hex + "]", KXFmt::Chyba};
}

Verdict KXPinsVerdict(uint8_t bits) {
  // Bits 5 to 7 are masked out, so they can't fail the test.
  if ((bits & 0x1F) == 0) return {kVerdictOK, true};
  std::string s = "[";
  for (int b = 0; b < 5; ++b)
    if ((bits >> b) & 1) s += char('0' + b);
  // The digits stand side by side without a separator: 0x12 has bits 1 and 4 set and gives "[14]",
  // meaning pins 1 and 4.
  return {s + "]", false};
}

void KXPinSpans(uint8_t plus, uint8_t resistor, uint8_t resistorShort, KXSpans& out) {
  // In all three bytes a set bit is a failure, the reverse of KXLinesVerdict.
  Labelled(out, "Zkrat na + ", KXPinsVerdict(plus));
  Labelled(out, "Připojení rezistoru ", KXPinsVerdict(resistor));
  Labelled(out, "Zkrat na rezistoru ", KXPinsVerdict(resistorShort));
}

Verdict KXCodecEepromVerdict(bool read, uint8_t first) {
  // An unanswered read fails whatever `first` holds. 0xFF is what an erased EEPROM normally reads,
  // so like 0 it doesn't count as contents.
  if (read && first != 0 && first != 0xFF) return {kVerdictOK, true};
  return {kError, false};
}

Verdict KXBalanceVerdict(int32_t base, int32_t prev, int32_t x) {
  // A value near either reference means that switching the bit had no effect. With a reference of
  // 1000, 980 to 1020 is an error and 1021 passes; both references must be left behind.
  auto near = [x](int32_t ref) { return 0.98 * ref <= x && x <= 1.02 * ref; };
  if (near(base) || near(prev)) return {kError, false};
  return {kVerdictOK, true};
}

KXMicLevels KXMicLevelsOf(const std::array<int32_t, 256>& scaled) {
  KXMicLevels l;
  // Bin 0 is left out of all three levels. They start from 0, so negative bins never show, and
  // `total` is always the larger of `main` and `side`.
  for (int i = 1; i < 256; ++i) {
    const int32_t v = scaled[size_t(i)];
    l.total = std::max(l.total, v);
    if (i >= kKXToneStep - kKXToneBand && i <= kKXToneStep + kKXToneBand)
      l.main = std::max(l.main, v);
    else
      l.side = std::max(l.side, v);
  }
  return l;
}

Verdict KXQuietVerdict(bool overload, int32_t quiet) {
  // Overload is tested first because the level says nothing once the input is overdriven.
  // Otherwise 10 to 300 passes, both ends included.
  if (overload) return {"[Přebuzeno]", false};
  if (quiet > 300) return {"[Okolní hluk!]", false};
  if (quiet < 10) return {"[Chyba mikrofonu]", false};
  return {kVerdictOK, true};
}

Verdict KXAcousticVerdict(bool overload, const KXMicLevels& l) {
  if (overload) return {"[Přebuzeno]", false};
  // The order goes from a dead microphone to finer faults, so the first hit names the coarsest
  // one. The level must lie in 1800 to 6000 before the spectrum is looked at.
  if (l.total < 10) return {"[Chyba mikrofonu]", false};
  if (l.total < 1800) return {"[Slabé]", false};
  if (l.total > 6000) return {"[Silné]", false};
  // Bins outside the tone's band may reach a fifteenth of the total, rounded down: with a total of
  // 3000 the limit is 200, and 201 fails.
  if (l.total / 15 < l.side) return {"[Vyšší harmonické]", false};
  if (l.total == l.main) return {kVerdictOK, true};
  return {"[Slabé hlavní spektrum]", false};
}

float KXBoardVolts(uint8_t b) {
  // The full byte 255 is 5 V, so one step is about 0.02 V.
  return float(b) * 5.0f / 255.0f;
}

void KXVideoSpans(uint8_t plus, uint8_t minus, KXSpans& out, bool& safe) {
  for (const auto& [label, b] : {std::pair{"MV+ = ", plus}, std::pair{"MV- = ", minus}}) {
    const KXItem item{label, KXBoardVolts(b), {{'>', 4.9, kShortToPlus}, {'<', 2, kDisconnected}}};
    // `safe` is only ever cleared here, so the caller must set it to true first. The limit repeats
    // that of the first rule and has to change together with it; byte 250 (4.902 V) is the first
    // above it.
    if (item.value > 4.9) safe = false;
    KXJudgeItem(item, out);
  }
}

void KXAudioBoardSpans(const uint8_t* a, KXSpans& out) {
  auto volts = [a](int byte) -> double { return KXBoardVolts(a[byte]); };
  for (const BoardItem& d : DiodeItems()) KXJudgeItem({d.label, volts(d.byte), d.rules}, out);
  // The measured pin sees the camera supply divided by 4.3. Byte 59 is 1.157 V at the pin and 4.97
  // V at the camera, inside the accepted 4.5 to 5.5 V.
  const float camera = KXBoardVolts(a[15]) * 43.0f / 10.0f;
  KXJudgeItem({"Napájení kamery = ",
               camera,
               {{'<', 0.5, "[Nefunguje]"}, {'<', 4.5, kLow}, {'>', 5.5, kHigh}}},
              out);
  const double light = volts(16);
  Put(out, "Přísvit, R37: " + VoltsText(light), KXFmt::Info);
  // The current is the voltage over 8.2 ohms: byte 42 is 0.824 V and shows "100mA ". From 4.5 V up
  // no current is shown. This extra span between value and verdict is why the item doesn't go
  // through KXJudgeItem.
  if (light < 4.5) Put(out, FloatToStrFixed(light / 8.2 * 1000, 0) + "mA ", KXFmt::Info);
  KXVerdict(JudgeValue(light, {{'<', 0.1, "[Nefunguje]"}, {'<', 0.65, kLow}, {'>', 1.05, kHigh}}),
            out);
  // V+ is kept because the last rule of V- compares with it: with V+ at 2.5 V, a V- above 2.48 V
  // is taken as a short between the two. That rule comes last, so a V- outside its own limits is
  // named by those first.
  const double plus = volts(18);
  const std::vector<KXItem> rest{
      {"OT (PIN MCU) = ",
       volts(17),
       {{'<', 0.1, kShort}, {'<', 0.8, "[Chyba diody]"}, {'<', 3.5, kLow}, {'>', 4.99, kHigh}}},
      {"V+ = ",
       plus,
       {{'<', 0.1, kShortToGround}, {'<', 2, kLow}, {'>', 4.9, kShortToPlus}, {'>', 3, kHigh}}},
      {"V- = ",
       volts(19),
       {{'<', 0.1, "[Zkrat an zem]"},
        {'<', 2, kLow},
        {'>', 4.9, kShortToPlus},
        {'>', 3, kHigh},
        {'>', plus - 0.02, "[Zkrat V+ a V-]"}}},
      {"Mvys = ",
       volts(20),
       {{'<', 0.1, kShortToGround}, {'<', 2.3, kLow}, {'>', 4.5, kShortToPlus}, {'>', 2.7, kHigh}}},
      {"Senzor přiblížení bez signálu = ",
       volts(21),
       {{'<', 0.1, kShortToGround}, {'<', 4.5, kLow}, {'>', 4.98, kShortToPlus}}},
      {"D5 ON = ",
       volts(22),
       {{'<', 0.1, kShortToGround},
        {'<', 1.19, kLow},
        {'>', 4.98, kDisconnected},
        {'>', 1.59, kHigh}}},
      {"D5 OFF = ",
       volts(23),
       {{'<', 0.05, kShortToGround},
        {'<', 0.15, kLow},
        {'>', 4.95, kShortToPlus},
        {'>', 0.35, kHigh}}},
      {"NK (MCU) = ",
       volts(24),
       {{'<', 0.1, kShortToGround},
        {'<', 1.26, kLow},
        {'>', 4.9, "[Zkrat na + nebo odpojeno]"},
        {'>', 2.26, kHigh}}},
      {"Přísvit (MCU) = ",
       volts(25),
       {{'<', 0.1, kShortToGround},
        {'<', 1.26, kLow},
        {'>', 4.9, "[Zkrat na + nebo odpojeno]"},
        {'>', 2.26, kHigh}}},
  };
  KXJudgeItems(rest, out);
}

}  // namespace vemo
