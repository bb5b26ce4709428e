// The line measurement: the configurator measures the data line through a
// device (voltage drop, delays of the line's capacitance), then the line
// voltages, the terminating resistors of the audio line and the device's
// audio connection. Every formula, verdict and colour of the result window
// lives here; the window only shows TLineResults.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "controls/Graphics.h"

namespace vemo {

struct LineGauge {
  int32_t Progress = 0;
  TColor Color = clLime;
};
struct LineLabel {
  std::string Text;
  TColor Background = clDefault;  // clDefault: the group's own
};

// What the window shows; a run changes only what it measured.
struct TLineResults {
  LineGauge DNapetiGauge, UbytekGauge, ZP1Gauge, ZP2Gauge, ANapetiGauge, NapajeniGauge;
  LineLabel DNapetiLabel, UbytekLabel, ZPLabel1, ZPLabel2, ANapetiLabel, AResistorsLabel,
      APripojeniLabel, NapajeniLabel;
};

// Gauge maxima of the window.
constexpr int32_t kDNapetiMax = 400, kUbytekMax = 250, kZPMax = 100, kANapetiMax = 400,
                  kNapajeniMax = 600;

// The measured line from the configurator's reply bytes B0..B3.
double VoltageDrop(uint8_t b0, uint8_t b1);  // V
double LineDelay(uint8_t b);                 // us
// " (Výborné)" ... " (Nemůže fungovat)" of the voltage drop.
std::string VoltageDropVerdict(double ud);
// " (Výborné)" below l1, " (Dobré)" below l2, " (Dostatečné)" below l3, else
// " (Nedostatečné)".
std::string DelayVerdict(double d, double l1, double l2, double l3);
// Green to yellow up to `limit`, yellow to red up to twice it.
TColor GreenToRedColor(double v, double limit);
// Red - yellow - green - yellow - red over a gauge of `max` in four zones.
TColor ZoneColor(int32_t g, int32_t max);
// Fills the four data-line results from the reply bytes.
void ShowLineReply(const std::array<uint8_t, 4>& b, TLineResults& r);
// Fills the idle voltages of line D, line A and the supply.
void ShowLineVoltages(double d, double a, double s, TLineResults& r);

// The terminating resistors from the voltages under the line test; `n` is
// the count, 1 when it was not computed.
LineLabel CountResistors(double supply, double lineA, int32_t& n);

// The firmware date as ReadFirmwareDate gave it (known false: not read).
struct FirmwareDate {
  bool known = false;
  int32_t day = 0, month = 0, year = 0;
};
// The audio connection from MeasureLineWithDevice's result; false for a
// result that leaves the label as it was.
bool AudioConnection(int32_t result, double a0, double a1, int32_t n, const FirmwareDate& fw,
                     LineLabel& label);

constexpr int32_t kLineReplyMs = 5000;
constexpr int32_t kLineReplyStepMs = 100;

// The whole measurement on the entry at `index`; true when the result window
// is to be shown. Shows its messages itself.
bool MeasureLine(int32_t index, TLineResults& r);

}  // namespace vemo
