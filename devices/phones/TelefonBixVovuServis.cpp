/*
 * Holds the fixed step table of the self-test and turns measured values and chip codes into short
 * verdicts. The test run walks kSteps by index, sends what the row asks for, and hands the same
 * index to BixStepVerdict, so table positions and case numbers must move together. A result line
 * with a bracketed verdict can then be turned into the path of its help page. No state is kept
 * here: u7, the one value that links two steps, is carried by the caller.
 */
#include "devices/phones/TelefonBixVovuServis.h"

#include <cmath>

namespace vemo {
namespace {

using K = BixTestStep::Kind;
constexpr const char* kOff = "Měření vypnutého stavu";
constexpr const char* kOn = "Měření zapnutého stavu";

// After the kind come channel, mode, outputs, timeout and dots; fields left out take the struct's
// defaults, such as 100 ms and 5 dots. A null title leaves the step under the heading printed
// before it.
const BixTestStep kSteps[kBixTestSteps] = {
    {nullptr, "+5V = ", K::Measure, 63, 0, 0, 200},
    {kOff, "Vypnutý zesilovač = ", K::Measure, 0, 0},
    {nullptr, "Vypnutý modulace = ", K::Measure, 12, 0},
    {nullptr, "Zvonek = ", K::Measure, 13, 0},
    {nullptr, "Připojení AnalogOn = ", K::Measure, 10, 1},
    {nullptr, "Připojení MicOn = ", K::Measure, 32, 1},
    {kOn, "Zapínám obvody reprodukotru ", K::Switch, 0, 0, 4},
    {nullptr, "Zapnutý zesilovač = ", K::Measure, 0, 0},
    {nullptr, "Zvyšuji proud pro vyzvánění ", K::Switch, 0, 0, 12},
    {nullptr, "Zesilovač pro vyzvánění = ", K::Measure, 0, 0},
    {nullptr, "Zapínám analogové obvody ", K::Switch, 0, 0, 20},
    {nullptr, "Modulace = ", K::Measure, 12, 0},
    {nullptr, "Zapínám mikrofon ", K::Switch, 0, 0, 22},
    {nullptr, "Modulace mic = ", K::Measure, 12, 0},
    {nullptr, "Audio test = ", K::Audio, 0, 0, 0, 1000},
    {nullptr, "Vypínám audio ", K::Switch, 0, 0, 4, 100, 0},
    {nullptr, "LEDG = ", K::Measure, 11, 1},
    {nullptr, "LEDB = ", K::Measure, 17, 1},
    {nullptr, "LEDW = ", K::Measure, 16, 1},
    {nullptr, "SCL = ", K::Measure, 19, 0},
    {nullptr, "SDA = ", K::Measure, 20, 0},
    {nullptr, "MAX9768 = ", K::Chip},
};

// The passing band runs from low to high. With LEDG's 2.27 to 2.47, both 3.0 V and 2.0 V mean
// another colour; 4.6 V and 0.3 V break those limits as well, so the rows for open and short stand
// ahead of them.
Verdict Led(double u, double high, double low) {
  return JudgeValue(u, {{'>', 4.5, "[Odpojena]"},
                        {'>', high, "[Jiná barva]"},
                        {'<', 0.5, "[Zkrat]"},
                        {'<', low, "[Jiná barva]"}});
}

Verdict Modulation(double u) {
  return JudgeValue(u, {{'>', 5, "[Velmi vysoké]"}, {'>', 1, "[Vysoké]"}, {'<', 0.2, "[Nízké]"}});
}

Verdict I2C(double u) {
  return JudgeValue(u, {{'>', 3.5, "[Vysoké]"}, {'<', 0.5, "[Zkrat]"}, {'<', 3.1, "[Nízké]"}});
}

}  // namespace

const BixTestStep& BixTestStepAt(int index) {
  return kSteps[index];
}

// NaN compares false with 5.1, hence the separate finite test. A device value of 0 makes 10.24 / 0
// infinite and ends the test too; a low supply does not.
bool BixSupplyEndsTest(double u) {
  return !std::isfinite(u) || u > 5.1;
}

Verdict BixStepVerdict(int index, double u, std::optional<double> u7) {
  switch (index) {
    case 0: return JudgeValue(u, {{'>', 5.1, "[Vysoké]"}, {'<', 4.5, "[Nízké]"}});
    case 1:
      return JudgeValue(u, {{'>', 10, "[Vysoké]"}, {'>', 2.5, "[Chyba]"}, {'<', 0.1, "[Zkrat]"}});
    case 2: return JudgeValue(u, {{'>', 5, "[Vysoké]"}, {'>', 0.2, "[Chyba]"}});
    case 3:
      return JudgeValue(
          u, {{'>', 5, "[Vysoké]"}, {'<', 0.2, "[Zkrat na zem]"}, {'<', 3, "[Nízké napětí]"}});
    case 4:
      return JudgeValue(
          u, {{'>', 4.5, "[Vysoké]"}, {'>', 0.4, "[Chyba]"}, {'<', 0.1, "[Zkrat na zem]"}});
    case 5:
      return JudgeValue(
          u, {{'>', 4.5, "[Přerušeno]"}, {'>', 0.4, "[Chyba]"}, {'<', 0.1, "[Zkrat na zem]"}});
    case 7:
      return JudgeValue(u, {{'<', 0.5, "[Přerušeno]"}, {'<', 11, "[Nízké]"}, {'>', 13.5, "[Vysoké]"}});
    case 9: {
      // Without step 7's value the ringing supply is held to 12 V alone.
      const double low = u7 && std::isfinite(*u7) ? std::max(12.0, *u7 + 0.5) : 12.0;
      // With 12.2 V from step 7 the lower limit becomes 12.7 V; with 11.2 V it stays at 12,
      // because 11.7 is less.
      return JudgeValue(u, {{'<', 0.5, "[Přerušeno]"}, {'<', low, "[Nízké]"}, {'>', 14, "[Vysoké]"}});
    }
    case 11:
    case 13: return Modulation(u);
    case 14:
      return JudgeValue(u, {{'>', 1.5, "[Vysoký rozkmit]"},
                            {'<', 0.05, "[Nefunkční audio]"},
                            {'<', 0.2, "[Slabé audio]"}});
    case 16: return Led(u, 2.47, 2.27);
    case 17: return Led(u, 2.68, 2.52);
    case 18: return Led(u, 2.78, 2.62);
    case 19:
    case 20: return I2C(u);
    default: return JudgeValue(u, {});
  }
}

Verdict BixChipVerdict(uint8_t code) {
  switch (code) {
    case 0: return {kVerdictOK, true};
    case 1: return {"[Chyba I2C]", false};
    case 2: return {"[Nenalezen]", false};
    default: return {"[Neznámá chyba]", false};
  }
}

std::string BixResultHelp(const std::string& line) {
  if (line.find('[') == std::string::npos || line.find(']') == std::string::npos) return "";
  std::string name;
  for (char c : ResultHelpTopic(line, kNerdaTopicStopsBefore, kNerdaTopicStopsAt))
    if (c != '.') name += c;
  // The cast matters where char is signed: UTF-8 bytes of accented letters would be negative there
  // and get trimmed as blanks.
  const auto blank = [](char c) { return uint8_t(c) <= ' '; };
  while (!name.empty() && blank(name.back())) name.pop_back();
  size_t start = 0;
  while (start < name.size() && blank(name[start])) ++start;
  return "TelefonBix23/Test/" + name.substr(start) + ".html";
}

}  // namespace vemo
