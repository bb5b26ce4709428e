// The four acoustic spectra of the Gensa Lorvin KX panel as its service
// window holds them, without the window: where each travels on the bus, how
// a 32-byte block packs it, the 256 chart points a spectrum shows, its text
// file, and the mouse edits on the chart.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/common/SpektrumCurve.h"
#include "devices/common/SpektrumFile.h"

namespace vemo {

// Service sub-commands of the spectra (bus command 12).
constexpr uint8_t kKXSubSpectrumWrite = 29, kKXSubSpectrumCommit = 30, kKXSubFactory = 31,
                  kKXSubMeasureNear = 32, kKXSubCallState = 37;
constexpr uint8_t kKXFactoryIndex = 100, kKXCallStateIndex = 2;
// The byte message that asks the panel to call the far side.
constexpr uint8_t kKXFarCallMessage = 55;
constexpr int kKXSpectrumBlock = 32;

struct KXSpectrumTransfer {
  uint8_t stored;    // buffer of the panel's own copy, and the write kind
  uint8_t measured;  // buffer of a measurement's result
  uint8_t start;     // sub-command that starts the measurement
  uint8_t mode;      // the measurement's mode in the status answer
  int limit;         // the block loop runs below it
};
const KXSpectrumTransfer& KXTransfer(SpectrumKind kind);

struct KXSpectra {
  std::array<int16_t, kNearValues> NearSpectrum{};
  SpectrumCurve FarSpectrum{}, MicSpectrum{}, SpeakerSpectrum{};
};
using KXChartValues = std::array<double, kSpectrumPointCount>;

// Point i at i × 7968.75 / 255 Hz, in single precision.
double KXPointFrequency(int index);
constexpr double kKXAxisFrom = 31.25, kKXAxisTo = 7968.75;
// The NearSpectrum elements of chart point i: 2i, 2i+1, 2i+511, 2i+512.
std::array<int, 4> KXNearEntries(int point);
double KXPointValue(const KXSpectra& s, SpectrumKind kind, int point);
KXChartValues KXChart(const KXSpectra& s, SpectrumKind kind);

// The 32 bytes at `offset` of a spectrum on the bus (16-bit values low byte
// first, 16 a block; byte spectra 32 a block, their low bytes), and back.
std::array<uint8_t, kKXSpectrumBlock> KXSpectrumBlockAt(const KXSpectra& s, SpectrumKind kind,
                                                        int offset);
void KXPlaceSpectrumBlock(KXSpectra& s, SpectrumKind kind, int offset, const uint8_t* data);

// The file's text, one value a line.
std::string KXSpectrumFileText(const KXSpectra& s, SpectrumKind kind);
// Reads a file's text into the spectrum of `kind`; missing lines read as 0.
// At a line that is no integer the reading stops there with the values
// before it loaded: false, `badLine` (from 1) names the line.
bool KXLoadSpectrumText(KXSpectra& s, SpectrumKind kind, std::string_view text, size_t& badLine);
std::string KXSpectrumFileErrorText(const std::string& path, size_t line);

// The AEC volume a measurement takes: the low byte of the field's number.
uint8_t KXAecVolume(int32_t value);
// The far side's ID from the prompt's text: 1..255, else 0 (nothing to do).
int32_t KXRemoteId(const std::string& text);

// The chart point under graph coordinates (gx, gy): the index rounded to
// nearest, the value as it is; false outside 0..255 or the kind's values.
bool KXGraphPoint(SpectrumKind kind, double gx, double gy, int& index, double& value);

// The mouse edits of the chart: Shift draws flat runs, Ctrl pulls a bump
// eleven points wide around the anchor, shown as a preview until the
// release applies it. `Shown` is what the series shows.
class KXSpectrumEditor {
 public:
  int32_t EditIndex = 0;  // 0: none
  double EditValue = 0;
  KXChartValues Shown{};

  void Redraw(const KXSpectra& s, SpectrumKind kind) { Shown = KXChart(s, kind); }
  // `hit` false: the mouse lies outside the limits of the shown spectrum.
  void Press(KXSpectra& s, SpectrumKind kind, EditModifier m, bool hit, int index, double value);
  void Move(KXSpectra& s, SpectrumKind kind, EditModifier m, bool hit, int index, double value);
  // Ends every edit; the chart shows the spectrum again.
  void Release(KXSpectra& s, SpectrumKind kind, EditModifier m, bool hit, int index, double value);

  // The bump's window around anchor `a` and the weight of its point k.
  static int BumpLo(int a);
  static int BumpHi(int a);
  static int BumpWeight(int a, int k);

 private:
  void Set(KXSpectra& s, SpectrumKind kind, int point, double value);
  double Largest() const;
};

}  // namespace vemo
