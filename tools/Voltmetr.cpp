/*
 * Turns readings of the three line voltages into ranges, colours, text and bar heights, and keeps
 * the past readings in a sliding history. A tick checks the link, the USB error text, the
 * interface kind and the connection in that order, and only a successful reading enters the
 * history. The display index picks the limits, so supply, D, A must keep the same order in the
 * limit table, the enum and the tick's values.
 */
#include "tools/Voltmetr.h"

#include <algorithm>

#include "buslink/Hardware.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

struct Limits {
  double redAbove, redBelow, yellowBelow, fullScale;
};
constexpr std::array<Limits, kVoltmetrValues> kLimits = {{
    {18, 6, 12, 20},  // supply
    {5.5, 3, 4, 8},   // line D
    {18, 3, 6, 20},   // line A
}};

const Limits& LimitsOf(int32_t which) {
  return kLimits[size_t(std::clamp(which, 0, kVoltmetrValues - 1))];
}

}  // namespace

VoltRange VoltmetrRange(int32_t which, double v) {
  const Limits& l = LimitsOf(which);
  // The limits themselves belong to the milder range: a supply of 18 V is Normal, 6 V is Yellow
  // and 12 V is Normal again.
  if (v > l.redAbove || v < l.redBelow) return VoltRange::Red;
  if (v < l.yellowBelow) return VoltRange::Yellow;
  return VoltRange::Normal;
}

TColor VoltmetrTextColor(VoltRange r) {
  switch (r) {
    case VoltRange::Red:
      return 0x0000FF;
    case VoltRange::Yellow:
      return 0x00FFFF;
    default:
      return clDefault;
  }
}

TColor VoltmetrBarColor(VoltRange r) {
  switch (r) {
    case VoltRange::Red:
      return 0x0000FF;
    case VoltRange::Yellow:
      return 0x00DFDF;
    default:
      return 0x008000;
  }
}

std::string VoltmetrText(double v) {
  return FloatToStrFixed(v, 2) + " V";
}

double VoltmetrFullScale(int32_t which) {
  return LimitsOf(which).fullScale;
}

int32_t VoltmetrBarHeight(int32_t which, double v) {
  // A 12 V supply gives 12 * 40 / 20 = 24 rows; 5 V on line D gives 5 * 40 / 8 = 25.
  const int32_t h = RoundHalfEven32(v * kVoltmetrGraphHeight / VoltmetrFullScale(which));
  return std::clamp(h, 0, kVoltmetrGraphHeight);
}

bool VoltmetrHistory::Add(const std::array<double, kVoltmetrValues>& v) {
  const bool first = count_ == 0;
  // With all 321 columns used, the shift frees column 320 for the new reading.
  if (count_ > kVoltmetrColumns - 1) {
    count_ = kVoltmetrColumns - 1;
    for (auto& h : values_) std::copy(h.begin() + 1, h.end(), h.begin());
  }
  for (int32_t i = 0; i < kVoltmetrValues; ++i) values_[size_t(i)][size_t(count_)] = v[size_t(i)];
  ++count_;
  return first;
}

void Voltmetr::Restart() {
  history_.Clear();
  kindBoxShown_ = false;
}

VoltmetrTick Voltmetr::Tick() {
  VoltmetrTick t;
  if (LinkBusy()) return t;
  const LinkHold hold;  // a tick firing under this tick's message box skips
  t.stopTimer = !UsbErrorText().empty();
  // The box of the wrong interface once per showing, not every 100 ms.
  bool kindOk = (Hw().HardwareKind & hkConfigurator) != 0;
  if (!kindOk && !kindBoxShown_) {
    kindBoxShown_ = true;
    kindOk = CheckHardwareKind(hkConfigurator);
  }
  if (!kindOk || !IsUsbConnected()) {
    t.what = VoltmetrTick::Chyba;
    return t;
  }
  double d = 0, a = 0, s = 0;
  if (!ReadLineVoltages(d, a, s)) {
    t.what = VoltmetrTick::Unchanged;
    return t;
  }
  t.what = VoltmetrTick::Measured;
  // ReadLineVoltages fills D, A, supply, while the displays run supply, D, A.
  t.values = {s, d, a};
  t.clearGraphs = history_.Add(t.values);
  return t;
}

}  // namespace vemo
