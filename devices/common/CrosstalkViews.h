// The crosstalk views the hands-free phones and the KX panel share: the tone
// generator's steps (7968.75 Hz over 256 steps), the chart of a result by
// view with the suppression around the generated tone, the frequency under
// the mouse, and the signal sources a capture can fetch.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vemo {

struct CrosstalkChart {
  double xMin = 0, xMax = 0;
  std::vector<std::pair<double, double>> points;
};

enum CrosstalkView { cvFrekvence, cvSignal, cvSpektrum, cvZakladni };

// The step of a frequency and the frequency of a step, halves to even.
int CrosstalkTonePoint(double f);
int32_t CrosstalkPointFrequency(int n);

// The arrays a crosstalk result keeps: the single-frequency spectrum, the
// generator step of each bin, the ambient and basic spectra (bins 1..255)
// and the recorded signal (16-bit words, taken as two's complement).
struct CrosstalkResults {
  const std::array<int32_t, 256>& spectrum;
  const std::array<int32_t, 256>& source;
  const std::array<int32_t, 256>& ambient;
  const std::array<int32_t, 256>& base;
  const std::array<int32_t, 512>& signal;
};
// The points of `view`; "Spektrum" and "Zákadní" zero the bins whose step
// lies within p - 1 of the bin. An unknown view draws nothing.
CrosstalkChart CrosstalkViewChart(const CrosstalkResults& r, int view, int32_t p);
// "f = 996.1 [Hz]" for chart x in "Frekvence" and "Spektrum", else "f = ? [Hz]".
std::string CrosstalkFrequencyText(const std::array<int32_t, 256>& source, int view, double x);

// The time signals a capture fetches, by item; the panel's buffer is item + 9.
constexpr int kCaptureSignals = 6;
extern const char* const kCaptureSignalNames[kCaptureSignals];

}  // namespace vemo
