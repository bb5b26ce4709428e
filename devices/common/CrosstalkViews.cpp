/*
 * Converts between frequencies and generator steps, and turns measured arrays into chart points
 * and mouse positions into a frequency text. Steps divide the band by 256 but the chart spreads
 * its bins over 255, so the mouse text first finds the bin, then converts its step to hertz.
 */
#include "devices/common/CrosstalkViews.h"

#include <charconv>

#include "platform/Rtl.h"

namespace vemo {
namespace {
constexpr double kBand = 7968.75;
}  // namespace

const char* const kCaptureSignalNames[kCaptureSignals] = {"Mikrofon",
                                                          "LineIn",
                                                          "Reproduktor",
                                                          "LineOut",
                                                          "Mikrofon po řízení hlasitosti",
                                                          "LineIn po řízení hlasitosti"};

int CrosstalkTonePoint(double f) {
  // For example, 1000 Hz gives 32.13 and so step 32, which converts back to 996 Hz.
  return int(RoundHalfEven(f * 256 / kBand));
}

int32_t CrosstalkPointFrequency(int n) {
  return int32_t(RoundHalfEven(n * kBand / 256));
}

CrosstalkChart CrosstalkViewChart(const CrosstalkResults& r, int view, int32_t p) {
  CrosstalkChart c;
  if (view == cvSignal) {
    c.xMax = 511;
    // Going through uint16_t keeps the low 16 bits, so a stored 65535 is drawn as -1.
    for (int i = 0; i < 512; ++i) c.points.emplace_back(i, int16_t(uint16_t(r.signal[size_t(i)])));
    return c;
  }
  if (view != cvFrekvence && view != cvSpektrum && view != cvZakladni) return c;
  c.xMin = 31.25;
  c.xMax = kBand;
  // The drawing spreads the 255 bins over the band (the requests use 256).
  auto x = [](int i) { return double(float(i) * 7968.75f / 255.0f); };
  for (int i = 1; i <= 255; ++i) {
    int32_t y = 0;
    if (view == cvFrekvence) {
      y = r.spectrum[size_t(i)];
    } else {
      const int32_t h = r.source[size_t(i)];
      // Both bounds are strict: p = 0 hides nothing, p = 1 only a bin equal to its step, and p = 2
      // at bin 100 steps 99 to 101.
      const bool hidden = i - p < h && h < i + p;
      y = hidden ? 0 : view == cvSpektrum ? r.ambient[size_t(i)] : r.base[size_t(i)];
    }
    c.points.emplace_back(x(i), y);
  }
  return c;
}

std::string CrosstalkFrequencyText(const std::array<int32_t, 256>& source, int view, double x) {
  if (view == cvFrekvence || view == cvSpektrum) {
    // Inverts the chart's bin spacing of 31.25: x = 1000 is bin 32, shown as 996.1 in the
    // frequency view.
    const int64_t n = RoundHalfEven(x * 255 / kBand);
    if (n >= 1 && n <= 255) {
      const double hz = (view == cvFrekvence ? double(n) : double(source[size_t(n)])) * kBand / 256;
      // to_chars rounds as printf's "%.1f" does, without the locale's comma.
      char buf[48];
      const auto r = std::to_chars(buf, buf + sizeof buf, hz, std::chars_format::fixed, 1);
      return "f = " + std::string(buf, r.ptr) + " [Hz]";
    }
  }
  return "f = ? [Hz]";
}

}  // namespace vemo
