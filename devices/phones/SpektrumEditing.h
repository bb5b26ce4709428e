// Changing the spectra of the hands-free service windows by hand: drawing on
// the chart with the mouse (Shift sets points, Ctrl pulls a bump eleven
// points wide), the Nerda's inversion and expression over its microphone or
// speaker curve, and the Lorvin Farel's microphone curve ("Spojit vrcholy",
// the correction values of a reference level). Nothing here talks to the
// device; the window shows what the editor reports.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "devices/common/SpektrumCurve.h"
#include "devices/phones/SpektrumTransfer.h"

namespace vemo {

// The point (0..255) and value under chart position x (Hz), y; false when the
// point lies outside the chart or the value outside the kind's range.
bool EditPointAt(DspDevice device, double x, double y, SpectrumKind kind, int& point,
                 int32_t& value);

class SpectrumEditor {
 public:
  explicit SpectrumEditor(DspDevice device) : Device(device) {}

  DspDevice Device;
  // The chart's 256 values as the series shows them (previews included).
  ChartCurve Shown{};
  // The chart points a mouse event changed, lo..hi (hi < lo: none).
  int ChangedLo = 0, ChangedHi = -1;

  // The chart drawn from the spectrum again (the window's redraw).
  void Redraw(const DspSpectra& s, SpectrumKind kind);

  // The three mouse events at chart position x, y. A release always ends
  // the edit; the window then redraws the chart from the spectrum.
  void Press(DspSpectra& s, SpectrumKind kind, EditModifier m, double x, double y);
  void Move(DspSpectra& s, SpectrumKind kind, EditModifier m, double x, double y);
  void Release(DspSpectra& s, SpectrumKind kind, EditModifier m, double x, double y);

  bool HasLast() const;

 private:
  void Set(DspSpectra& s, SpectrumKind kind, int point, int32_t value);
  void Changed(int point);
  // The bump's window around the last point.
  int WindowLo() const;
  int WindowHi() const;
  // The weight of point i inside the window (0 at its edges, 5 at the last point).
  int Weight(int i) const;
  double Largest() const;

  int last_ = -1;  // none
  int32_t y0_ = 0;
};

// "Spojit vrcholy": low runs (below 50) that end before point 30 become a
// line from the point before them to the first high point after them.
void JoinMicrophonePeaks(SpectrumCurve& response);

// The microphone correction curve of reference level `reference`: 127 where
// the response is 0, else min(127, reference / response) rounded.
SpectrumCurve MicrophoneCorrection(const SpectrumCurve& response, double reference);

}  // namespace vemo
