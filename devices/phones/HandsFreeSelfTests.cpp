/*
 * Turns raw measurements of the two phones into bracketed verdict texts with a pass flag, using
 * constant tables and functions that keep no state between calls. Two tables indexed by enum say
 * what to read and how to label it; the Farel rows carry their limits too, while the Nerda limits
 * sit in one switch, since some depend on voltages measured in the same run. Nothing here talks to
 * the bus: the caller does the reading, picks the row or function and passes the number in. Limits
 * are either ordered rule lists given to JudgeValue or direct comparisons, and in both the order
 * of the tests decides which text wins.
 */
#include "devices/phones/HandsFreeSelfTests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Rtl.h"

namespace vemo {

// --- Lorvin Farel

namespace {

// The first three texts serve the tables of both phones, so rewording one changes the output of
// both self-tests.
constexpr const char* kZkrat = "[Zkrat]";
constexpr const char* kNizke = "[Nízké]";
constexpr const char* kVysoke = "[Vysoké]";
constexpr const char* kChybaMereni = "[Chyba měření]";

// Rows must stay in FarelReadingId order, because the id is the array index. Within a row the more
// extreme limit comes first: a DSP voltage of 0.3 V is below 0.4, 0.8 and 3 alike and must be
// named a short circuit, not merely low. One channel may appear in several rows with opposite
// limits, such as channel 10, which must stay at or under 0.8 V when off but reach 3 V when on.
// The index field repeats (1, 2 and 4 occur twice), so it cannot identify a row. The supply row
// has no rules, as FarelSupplyVerdict judges it.
const FarelReading kFarel[frReadings] = {
    {"Vypnuté DSP = ", 3, 10, 1, {{'>', 3, "[Nelze vypnout]"}, {'>', 0.8, "[Chyba zdroje]"}}},
    {"Vypnutý zesilovač = ", 3, 19, 2, {{'>', 6, "[Nelze vypnout]"}, {'>', 1, "[Chyba zdroje]"}}},
    {"Vypnutá linka (AnalogInt) = ",
     3,
     7,
     3,
     {{'>', 6, "[Nelze vypnout]"}, {'>', 1, "[Porucha]"}}},
    {"Vypnutý LineStab = ", 3, 9, 4, {{'>', 3, "[Nelze vypnout]"}, {'>', 1, "[Porucha]"}}},
    {"Napájecí napětí = ", 3, 18, 1, {}},
    {"Napětí na D = ", 3, 5, 2, {{'<', 2, kChybaMereni}, {'<', 3, kNizke}, {'>', 5.5, kVysoke}}},
    {"Napětí DSP = ",
     3,
     10,
     4,
     {{'<', 0.4, kZkrat}, {'<', 0.8, "[Velmi nízké]"}, {'<', 3, kNizke}, {'>', 3.5, kVysoke}}},
    {"Napětí 1,8 V = ", 3, 6, 5, {{'<', 0.4, kZkrat}, {'<', 1.6, kNizke}, {'>', 2, kVysoke}}},
    {"Zesilovač mikrofonu = ",
     13,
     0,
     6,
     {{'<', 0.2, kZkrat}, {'<', 1.4, kNizke}, {'>', 2.2, kVysoke}}},
    {"Výstup kodeku = ",
     13,
     8,
     8,
     {{'<', 0.2, kZkrat}, {'<', 0.5, "[Chyba SPI]"}, {'<', 1.15, kNizke}, {'>', 2.15, kVysoke}}},
    {"LineStab = ", 3, 9, 10, {{'<', 4, kNizke}, {'>', 4.9, kVysoke}}},
    {"LineOut = ", 13, 1, 11, {{'<', 1.5, kNizke}, {'>', 3.5, kVysoke}}},
    {"AnalogInt = ", 3, 7, 12, {{'<', 1, kZkrat}, {'<', 10.75, kNizke}, {'>', 14.75, kVysoke}}},
    {"AnalogInt 2 = ", 3, 7, 14, {{'<', 1, kZkrat}, {'<', 8.2, kNizke}, {'>', 12.2, kVysoke}}},
    {"Napájení zesilovače = ",
     3,
     19,
     16,
     {{'<', 1, "[Nefunguje]"}, {'<', 11.3, kNizke}, {'>', 13.3, kVysoke}}},
    {"Vstup pro zvonek = ",
     3,
     17,
     18,
     {{'<', 0.5, "[Zkrat nebo sepnuto]"}, {'<', 2.5, kNizke}, {'>', 4.85, kVysoke}}},
    {"PIR = ",
     3,
     4,
     19,
     {{'<', 1.09, kZkrat}, {'>', 4, "[Připojené napětí]"}, {'>', 2.09, "[Odpojeno]"}}},
};

// Compares the characters, not the pointers, so the pass flag follows from the text alone:
// anything other than kVerdictOK counts as a failure.
Verdict Fixed(const char* text) {
  return {text, std::string(text) == kVerdictOK};
}

}  // namespace

// The id is not range-checked; frReadings is the row count and must not be passed.
const FarelReading& FarelReadingOf(FarelReadingId id) {
  return kFarel[id];
}

Verdict FarelSupplyVerdict(double volts, std::optional<double> configuratorSupply) {
  const Verdict v =
      JudgeValue(volts, {{'<', 3, kChybaMereni}, {'<', 13, kNizke}, {'>', 18, kVysoke}});
  // The comparison with the configurator runs only for a supply already within its limits, so a
  // low or high reading keeps its own text. With 16 V at the configurator, 14.4 V fails (15.9 <
  // 16), while 14.5 V still passes.
  if (!v.ok || !configuratorSupply) return v;
  if (volts + 1.5 < *configuratorSupply) return Fixed("[Pokles > 1.5V]");
  return v;
}

Verdict FarelLineDDifferenceVerdict(double difference) {
  return JudgeValue(std::fabs(difference), {{'>', 1, "[Pokles]"}});
}

Verdict FarelLineAVerdict(double volts, std::optional<double> configuratorSupply) {
  // Without a configurator reading the limit is NaN, and since a comparison with NaN is false, the
  // busy rule cannot match. With a supply of 14 V the line counts as busy below 11.5 V.
  const double busy = configuratorSupply ? *configuratorSupply - 2.5 : NAN;
  return JudgeValue(volts, {{'<', 1, kZkrat}, {'<', 7, kNizke}, {'<', busy, "[Obsazeno]"}});
}

Verdict FarelLineA2Verdict(double volts) {
  return JudgeValue(volts, {{'<', 1, kZkrat}, {'<', 8.5, kNizke}, {'>', 12.5, "[Nesepnuto]"}});
}

std::vector<std::string> FarelI2CVerdicts(uint8_t s) {
  std::vector<std::string> out;
  if (s & 0x01) out.push_back("[Zkrat SCL]");
  if (s & 0x02) out.push_back("[Zkrat SDA]");
  // A short between the lines is reported only when neither line was reported as shorted itself,
  // and the general error below only when nothing else was found. Status 0x0D thus gives just the
  // SCL short, whereas 0x14 gives both the mutual short and the faulty SCL.
  if ((s & 0x04) && out.empty()) out.push_back("[Zkrat mezi SCL a SDA]");
  if (s & 0x10) out.push_back("[Vadné SCL]");
  if (s & 0x20) out.push_back("[Vadné SDA]");
  if ((s & 0x08) && out.empty()) out.push_back("[Chyba I2C]");
  return out;
}

std::string FarelDspVersionText(uint8_t year, uint8_t month, uint8_t day, bool& ok) {
  // The text is built even when this is false, so the caller has to check the flag before showing
  // it as a version.
  ok = year != 255 && month != 255 && day != 255;
  // The year byte counts from 2000: 5 is 2005, not ".205".
  char buf[32];
  std::snprintf(buf, sizeof buf, "[%u.%u.20%02u]", unsigned(day), unsigned(month), unsigned(year));
  return buf;
}

Verdict FarelKeyVerdict(int key) {
  if (key == 1) return {" [1]", true};
  if (key != 0) return {" [" + std::to_string(key) + "]", false};
  return {std::string(" ") + kVerdictSelhalo, false};
}

Verdict FarelKlidVerdict(int klid) {
  if (klid < 5) return {" [OK]", true};
  return {std::string(" ") + kVerdictSelhalo, false};
}

// The bounds 500 and 3500 themselves pass; 30 to 499 is weak audio, and below 30 the tone counts
// as not heard at all.
Verdict FarelZvukVerdict(int zvuk) {
  if (zvuk < 30) return {std::string(" ") + kVerdictSelhalo, false};
  if (zvuk < 500) return {" [Slabé audio]", false};
  if (zvuk > 3500) return {" [Silný přeslech]", false};
  return {" [OK]", true};
}

int FarelBeepVolume(const std::string& aecVolumeText) {
  int32_t v = 0;
  // The range test relies on the parse having succeeded first. "0", "256" and text that is no
  // number all end at 120.
  if (TryStrToInt(aecVolumeText, v) && v >= 1 && v <= 255) return v;
  return 120;
}

// --- Nerda RK14

namespace {

// Indexed by NerdaCheckId, so the order must match the enum. Several checks read the same voltage
// in different switching states, and the -1 of line A must be caught before it is used as an index
// into the answer's voltages.
const NerdaCheck kNerda[nkChecks] = {
    {"Napájení = ", nvSupply},
    {"3.3V = ", nv3V3},
    {"5V = ", nv5V},
    {"10V off = ", nv10V},
    {"LineStab off = ", nvLineStab},
    {"LineOut off = ", nvLineOut},
    {"A off = ", -1},
    {"AnalogInt off = ", nvAnalogInt},
    {"D = ", nvD},
    {"PIR on = ", nvPIR},
    {"BLDiag off = ", nvBLDiag},
    {"5V (AnalogOn) = ", nv5V},
    {"LineStab (AnalogOn) = ", nvLineStab},
    {"LineOut (AnalogOn) = ", nvLineOut},
    {"AnalogInt (AnalogOn) = ", nvAnalogInt},
    {"PIR off = ", nvPIR},
    {"AnalogInt (On) = ", nvAnalogInt},
    {"BLDiag = ", nvBLDiag},
    {"10V = ", nv10V},
};

}  // namespace

const NerdaCheck& NerdaCheckOf(NerdaCheckId id) {
  return kNerda[id];
}

// Three checks, nkAnalogIntOn, nkBLDiag and nk10V, are in neither list, so running both lists does
// not cover the whole enum.
const std::vector<NerdaCheckId> kNerdaRestChecks = {
    nkSupply, nk3V3,          nk5V, nk10VOff, nkLineStabOff, nkLineOutOff,
    nkAOff,   nkAnalogIntOff, nkD,  nkPirOn,  nkBLDiagOff};
const std::vector<NerdaCheckId> kNerdaAnalogChecks = {
    nk5VAnalogOn, nkLineStabAnalogOn, nkLineOutAnalogOn, nkAnalogIntAnalogOn, nkPirOff};

// Rules built on a or supply move with the measurement. With a = 14 V, AnalogInt passes from 11 to
// 15 V with the analog circuits on, and from 8 to 12 V in the nkAnalogIntOn check. With a supply
// of 16 V, BLDiag off passes from 14 to 16 V. If a is NaN, only the rules using it drop out and
// the fixed limits still apply.
Verdict NerdaCheckVerdict(NerdaCheckId id, double v, double a, double supply) {
  constexpr const char* kNejdeVypnout = "[Nejde vypnout]";
  constexpr const char* kZbytkove = "[Zbytkové napětí]";
  switch (id) {
    case nkSupply:
      return JudgeValue(v, {{'<', 13, kNizke}, {'>', 20, kVysoke}});
    case nk3V3:
      return JudgeValue(v, {{'>', 3.4, kVysoke}, {'<', 3.2, kNizke}});
    case nk5V:
    case nk5VAnalogOn:
      return JudgeValue(v, {{'>', 5.4, kVysoke}, {'<', 0.5, kZkrat}, {'<', 4.6, kNizke}});
    case nk10VOff:
      return JudgeValue(v, {{'>', 6, kNejdeVypnout}, {'>', 1, kZbytkove}});
    case nkLineStabOff:
      return JudgeValue(v, {{'>', 4.8, kVysoke}, {'>', 4, kNejdeVypnout}, {'>', 0.5, kZbytkove}});
    case nkLineOutOff:
      return JudgeValue(v, {{'>', 4.8, kVysoke}, {'>', 1, kNejdeVypnout}, {'>', 0.5, kZbytkove}});
    case nkAOff:
      return JudgeValue(v, {{'>', 16, kVysoke},
                            {'<', 0.5, "[Zkrat na zem]"},
                            {'<', 4, "[Porucha]"},
                            {'<', 8, "[Hovor]"},
                            {'<', 13.5, kNizke}});
    case nkAnalogIntOff:
      return JudgeValue(v, {{'>', a + 1, "[Porucha v měřícím obvodu]"},
                            {'>', 0.5, "[Nelze vypnout]"}});
    case nkD:
      return JudgeValue(v, {{'>', 5.3, kVysoke}, {'<', 0.5, "[Chyba měření]"}, {'<', 4.6, kNizke}});
    case nkPirOn:
      return JudgeValue(v, {{'>', 3.2, kVysoke}, {'>', 2.8, "[Odpojeno]"}, {'<', 1, kZkrat}});
    case nkBLDiagOff:
      return JudgeValue(v, {{'>', supply, kNejdeVypnout}, {'<', supply - 2, "[Porucha]"}});
    case nkLineStabAnalogOn:
      return JudgeValue(v, {{'>', 4.8, kVysoke}, {'<', 0.5, kZkrat}, {'<', 4, kNizke}});
    case nkLineOutAnalogOn:
      return JudgeValue(v, {{'>', 3, kVysoke}, {'<', 0.5, kZkrat}, {'<', 2, kNizke}});
    case nkAnalogIntAnalogOn:
      return JudgeValue(v, {{'>', a + 1, "[Porucha v měřícím obvodu nebo vedení]"},
                            {'<', 1, "[Nejde zapnout]"},
                            {'<', a - 3, kNizke}});
    case nkPirOff:
      return JudgeValue(v, {{'>', 3.1, kVysoke}, {'>', 0.5, kNejdeVypnout}});
    case nkAnalogIntOn:
      return JudgeValue(v, {{'>', a - 2, kVysoke}, {'<', 1, kZkrat}, {'<', a - 6, kNizke}});
    case nkBLDiag:
      return JudgeValue(v, {{'>', 21, kVysoke}, {'<', 1, "[Porucha]"}, {'<', 16, kNizke}});
    case nk10V:
      return JudgeValue(v, {{'>', 11, kVysoke}, {'<', 0.5, kZkrat}, {'<', 9, kNizke}});
    // Naming the count value instead of writing a default lets the compiler warn when a new check
    // has no case; an id without a case falls through to the failure below.
    case nkChecks:
      break;
  }
  return {kVerdictSelhalo, false};
}

// Bits 2 and 3 appear here as good when clear and in the display list as good when set, so the
// list must match the switching state. A status of 0x03 passes all six lines at rest.
const std::vector<NerdaStatusLine> kNerdaRestStatus = {
    {"SCL1 ", 0, true},      {"SDA1 ", 1, true},      {"I2CINT ", 4, false},
    {"SCL2 off ", 2, false}, {"SDA2 off ", 3, false}, {"Zvonek ", 5, false}};
const std::vector<NerdaStatusLine> kNerdaDisplayStatus = {{"SCL2 ", 2, true}, {"SDA2 ", 3, true}};

Verdict NerdaStatusVerdict(const NerdaStatusLine& line, uint8_t status) {
  const bool set = (status >> line.bit) & 1;
  if (set == line.setIsOk) return Fixed(kVerdictOK);
  return Fixed(line.bit == 5 ? "[Zkrat]" : "[Porucha]");
}

Verdict NerdaTemperatureVerdict(double celsius) {
  // The finite test keeps an infinite reading from being called a high temperature.
  if (std::isfinite(celsius) && celsius > 35) return {"[Vysoká]", true};
  return JudgeValue(celsius, {{'<', -999, "[Porucha]"}});
}

std::string NerdaVideoStateText(uint8_t state) {
  static const char* const kStates[] = {"Vypnut", "Reset", "Uvolneni resetu", "Připraven",
                                        "Porucha"};
  return state < 5 ? kStates[state] : "???";
}

double NerdaCrosstalkPercent(int count) {
  // The double factor comes first, so there is no integer division: a count of 1000 gives 4.08.
  return count * 20.4 / 5000;
}

Verdict NerdaBalanceVerdict(double percent) {
  // NaN would fail each comparison below and end as OK, so it is caught first. A suspiciously
  // perfect balance is flagged too: count 24 gives about 0.098 per cent and is doubted, count 25
  // gives 0.102 and passes.
  if (!std::isfinite(percent)) return Fixed(kVerdictSelhalo);
  if (percent >= 12) return Fixed("[Nepoužitelný]");
  if (percent >= 6) return Fixed("[Špatný]");
  if (percent < 0.1) return Fixed("[Chyba?]");
  return Fixed(kVerdictOK);
}

NerdaLoopLevels NerdaLoopLevelsOf(const std::array<int32_t, 256>& r) {
  NerdaLoopLevels l;
  // Point 0 is left out of all three maxima. They start at 0, so negative values have no effect.
  for (int i = 1; i <= 255; ++i) {
    const int32_t v = r[size_t(i)];
    l.total = std::max(l.total, v);
    if (i >= 11 && i <= 21)
      l.main = std::max(l.main, v);
    else
      l.side = std::max(l.side, v);
  }
  return l;
}

Verdict NerdaRestMicVerdict(bool overload, int32_t m) {
  if (overload) return Fixed("[Přebuzeno]");
  if (m > 50) return Fixed("[Okolní hluk!]");
  if (m < 4) return Fixed("[Chyba mikrofonu]");
  return Fixed(kVerdictOK);
}

Verdict NerdaLoopVerdict(bool overload, int32_t m, int32_t main, int32_t side) {
  if (overload) return Fixed("[Přebuzeno]");
  if (m < 5) return Fixed("[Chyba mikrofonu]");
  if (m < 700) return Fixed("[Slabé]");
  if (m > 1400) return Fixed("[Silné]");
  // Integer division sets the allowance for levels outside the main band to a twentieth of the
  // peak: for m = 1000, side may reach 50, and 51 fails.
  if (m / 20 < side) return Fixed("[Vyšší harmonické]");
  if (m != main) return Fixed("[Slabé hlavní spektrum]");
  return Fixed(kVerdictOK);
}

Verdict NerdaSupplyDropVerdict(double drop) {
  // The limit 3 has to precede 2, or a drop of 4 V would be called acceptable. A negative drop
  // means the supply rose under load.
  return JudgeValue(drop, {{'>', 3, "[Velký]"}, {'>', 2, "[Přijatelný]"}, {'<', 0, "[Chyba]"}});
}

std::string NerdaPirText(double volts) {
  if (volts >= 3.29) return "Více než > 3.3";
  return FloatToStrFixed(volts, 2);
}

Verdict NerdaPirVerdict(double volts) {
  return JudgeValue(volts, {{'<', 3.2, kNizke}});
}

}  // namespace vemo
