/*
 * Turns frequencies into generator steps and raw panel bytes into arrays and charts for the
 * crosstalk page. An ambient result is placed block by block; its scale then comes from the two
 * words at index 0, which ScaleBins leaves alone.
 */
#include "devices/kxpanel/GensaLorvinKXCrosstalk.h"

#include <algorithm>

namespace vemo {
namespace {
constexpr double kBandLow = 31.25, kBandHigh = 7968.75;
}  // namespace

KXTone KXFrequencyTone(int32_t f) {
  // The frequency returned is recomputed from the step, so the edit shows what the step gives and
  // not what was typed.
  const int n = CrosstalkTonePoint(std::clamp(double(f), kBandLow, kBandHigh));
  return {n, CrosstalkPointFrequency(n)};
}

KXToneRange KXAmbientRange(int32_t f, int32_t f2) {
  KXToneRange r{};
  r.first = std::clamp(CrosstalkTonePoint(f), 1, 255);
  r.f = CrosstalkPointFrequency(r.first);
  r.last = std::max(r.first, std::min(255, CrosstalkTonePoint(f2)));
  r.f2 = CrosstalkPointFrequency(r.last);
  return r;
}

void ScaleBins(std::array<int32_t, 256>& values, int32_t scale) {
  for (size_t i = 1; i < values.size(); ++i) values[i] = ScaleMeasured(values[i], scale);
}

void KXAmbient::PlaceAmbientBlock(int offset, const uint8_t* d, std::array<int32_t, 256>& source) {
  auto word = [d](int k) { return int32_t(d[2 * k] | d[2 * k + 1] << 8); };
  for (int k = 0; k < 8; ++k) {
    if (offset < KXCrosstalk::kSignalFrom) {
      // Each block is 32 bytes of paired words: at offset 64, k = 1 puts bytes 4 and 5 in spectrum
      // bin 17 and bytes 6 and 7 in source bin 17.
      AmbientSpectrum[size_t(offset / 4 + k)] = word(2 * k);
      source[size_t(offset / 4 + k)] = word(2 * k + 1);
    } else {
      BaseSpectrum[size_t((offset - KXCrosstalk::kSignalFrom) / 4 + k)] = word(2 * k);
    }
  }
}

int32_t KXAmbient::AmbientScale(const std::array<int32_t, 256>& source) const {
  return MeasurementScaleOf(source[0], AmbientSpectrum[0]);
}

CrosstalkChart KXCrosstalkChart(const KXCrosstalk& c, const KXAmbient& a, int view, int32_t p) {
  return CrosstalkViewChart({c.CrosstalkSpectrum, c.CrosstalkSource, a.AmbientSpectrum,
                             a.BaseSpectrum, c.CrosstalkSignal},
                            view, p);
}

std::array<int32_t, 256> KXCaptureSamples(const uint8_t* d) {
  std::array<int32_t, 256> s{};
  // Bytes FF FF make 65535, and the int16_t cast turns that into -1.
  for (size_t k = 0; k < s.size(); ++k) s[k] = int16_t(uint16_t(d[2 * k] | d[2 * k + 1] << 8));
  return s;
}

}  // namespace vemo
