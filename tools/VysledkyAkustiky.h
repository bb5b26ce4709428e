// The acoustic crosstalk check: four steps of the device's acoustic test
// (bus command 50), each sampled on line A by the configurator; the
// peak-to-peak level of each step, the average line voltage, the bar chart's
// geometry and the verdict.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "buslink/Hardware.h"
#include "controls/Graphics.h"

namespace vemo {

constexpr uint8_t ccAcousticStep = 50;
constexpr int32_t kAcousticSteps = 4;

struct TAcousticResult {
  std::array<double, kAcousticSteps> Pk{};  // V, peak to peak per step
  double Uavg = 0;                          // V
};

// Crosstalk of one capture: (maximum - minimum) in volts; `mean` gets the
// readings' mean.
double CrosstalkLevel(const TSampleBuffer& samples, double& mean);
// Volts of a mean sampler reading summed over the four steps.
double AverageLineVoltage(double sumOfMeans);
std::string AcousticVerdict(double uavg, double pmax);

// One bar of the chart on an image of W x H.
struct AcousticBar {
  int32_t Left = 0, Right = 0, Top = 0, Bottom = 0;
  TColor Color = clBlack;
  std::string Text;  // Pk with one decimal, written at (Left, H - text height - 10)
};
AcousticBar AcousticBarFor(int32_t k, double pk, int32_t w, int32_t h);

// The whole check on the entry at `index`; true when the result window is to
// be shown. Shows its messages itself.
bool MeasureAcoustics(int32_t index, TAcousticResult& r);

}  // namespace vemo
