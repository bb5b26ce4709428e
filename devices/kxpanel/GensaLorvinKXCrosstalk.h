// The KX panel's crosstalk page and signal capture without the window: the
// tone steps the requests carry, the ambient measurement's arrays and their
// scale, the chart of each view and the 256 samples of a capture.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "devices/common/CrosstalkViews.h"
#include "devices/kxpanel/GensaLorvinKXServis.h"

namespace vemo {

constexpr uint8_t kKXSubTone = 38, kKXSubMeasure = 39, kKXSubAmbient = 41, kKXSubCapture = 47;
constexpr uint8_t kKXModeFrequency = 8, kKXModeAmbient = 9;

// "Změřit f": the generator step of `f` (limited to the band) and the
// frequency the edit shows then.
struct KXTone {
  int n;
  int32_t f;
};
KXTone KXFrequencyTone(int32_t f);
// "Změřit S": the first and last step (1..255, last not below first) and
// the frequencies both edits show then.
struct KXToneRange {
  int first, last;
  int32_t f, f2;
};
KXToneRange KXAmbientRange(int32_t f, int32_t f2);

// Bins 1..255 of `values` × scale div 65536000.
void ScaleBins(std::array<int32_t, 256>& values, int32_t scale);

// The ambient measurement's result as buffer 5 delivers it; the generator
// steps go to the crosstalk result's CrosstalkSource.
struct KXAmbient {
  std::array<int32_t, 256> AmbientSpectrum{}, BaseSpectrum{};

  void PlaceAmbientBlock(int offset, const uint8_t* data, std::array<int32_t, 256>& source);
  // AmbientSpectrum[0] (low) and source[0] (high).
  int32_t AmbientScale(const std::array<int32_t, 256>& source) const;
};

// The chart of view `view` ("Frekvence", "Signál", "Spektrum", "Zákadní").
CrosstalkChart KXCrosstalkChart(const KXCrosstalk& c, const KXAmbient& a, int view, int32_t p);

// A capture: 512 bytes, 256 little-endian two's-complement samples.
constexpr int kKXCaptureBytes = 512;
std::array<int32_t, 256> KXCaptureSamples(const uint8_t* data);

}  // namespace vemo
