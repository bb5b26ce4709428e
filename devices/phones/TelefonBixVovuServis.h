// The self-test of the Bix 23 handsets (types 70 and 71): its steps with
// their requests and limits, and the help page a result line names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "devices/common/ServisResults.h"

namespace vemo {

struct BixTestStep {
  enum Kind { Measure, Switch, Audio, Chip };
  const char* title;  // a title line before the step, or nullptr
  const char* label;
  Kind kind;
  uint8_t channel = 0, mode = 0;  // Measure
  uint8_t outputs = 0;            // Switch
  int timeoutMs = 100;
  int dots = 5;  // Switch
};
constexpr int kBixTestSteps = 22;
const BixTestStep& BixTestStepAt(int index);

// Steps 14 (audio) and 21 (chip) have their own answers; a measured value
// of step 0 is 10.24 divided by the device's value.
constexpr int kBixSupplyStep = 0, kBixAmplifierStep = 7, kBixRingingStep = 9, kBixChipStep = 21;
// The verdict of a measurement; `u7`: the value step 7 measured, if any.
Verdict BixStepVerdict(int index, double u, std::optional<double> u7);
Verdict BixChipVerdict(uint8_t code);
// Step 0's verdicts that end the test: too high, or no known value.
bool BixSupplyEndsTest(double u);

// "TelefonBix23/Test/<name>.html" for a line with "[" and "]", else empty.
std::string BixResultHelp(const std::string& line);

constexpr const char* kBixAbortText = "<Ukončuji testování, pokračováním by se mohl zničit MCU>";

}  // namespace vemo
