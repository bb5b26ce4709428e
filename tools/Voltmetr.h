// The voltmeter: the three line voltages the configurator measures, their
// range colours and their bar histories, one measurement per timer tick.
// The window shows what a tick gives and paints the histories.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "controls/Graphics.h"

namespace vemo {

constexpr int32_t kVoltmetrTimerMs = 100;
constexpr int32_t kVoltmetrColumns = 321;  // graph width in pixels
constexpr int32_t kVoltmetrGraphHeight = 40;

// The three displays, top to bottom.
enum VoltmetrValue : int32_t { vvNapajeni = 0, vvDigital = 1, vvAudio = 2 };
constexpr int32_t kVoltmetrValues = 3;

enum class VoltRange { Normal, Yellow, Red };
VoltRange VoltmetrRange(int32_t which, double v);
// The text's background (clDefault: the window's own) and the bar's colour.
TColor VoltmetrTextColor(VoltRange r);
TColor VoltmetrBarColor(VoltRange r);
// "12.34 V".
std::string VoltmetrText(double v);
// Volts for the full height of a graph.
double VoltmetrFullScale(int32_t which);
// Rows from the bottom that the bar of `v` fills, 0 to the graph height.
int32_t VoltmetrBarHeight(int32_t which, double v);

// Up to kVoltmetrColumns past readings of each value; when full, the oldest
// is dropped and the others move one column to the left.
class VoltmetrHistory {
 public:
  void Clear() { count_ = 0; }
  // Stores one reading of the three values; true when it is the first, so
  // the graphs start from white.
  bool Add(const std::array<double, kVoltmetrValues>& v);
  // Columns to draw: 0 .. Columns() - 1.
  int32_t Columns() const { return count_; }
  double At(int32_t which, int32_t column) const { return values_[size_t(which)][size_t(column)]; }

 private:
  std::array<std::array<double, kVoltmetrColumns>, kVoltmetrValues> values_{};
  int32_t count_ = 0;
};

// One tick of the measurement.
struct VoltmetrTick {
  enum What { Skipped, Chyba, Unchanged, Measured };
  What what = Skipped;
  bool stopTimer = false;                        // an FTDI error occurred: measuring ends
  std::array<double, kVoltmetrValues> values{};  // Measured: supply, D, A
  bool clearGraphs = false;                      // Measured: first reading
};

class Voltmetr {
 public:
  // A new showing of the window: empty history, the hardware box may show again.
  void Restart();
  // Reads the configurator's line voltages into the history; shows the bus
  // link's own messages. Skipped while another exchange holds the link.
  VoltmetrTick Tick();
  const VoltmetrHistory& History() const { return history_; }

 private:
  VoltmetrHistory history_;
  bool kindBoxShown_ = false;
};

}  // namespace vemo
