/*
 * Lets the mouse reshape a spectrum through its chart curve, and adjusts microphone curves. Shift
 * changes the spectrum at once, while Ctrl alters only Shown during the drag and reaches the
 * spectrum in Release. Between events the editor remembers the last point and the Ctrl start
 * value, so Press, Move and Release belong together and need the same kind. Near bumps are scaled
 * by the largest value in Shown, so Redraw has to fill it before the first edit.
 */
#include "devices/phones/SpektrumEditing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "buslink/Ports.h"
#include "devices/phones/DspService.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

constexpr int kLastPoint = int(kSpectrumPointCount) - 1;
constexpr int kBumpHalf = 5;
constexpr int32_t kMicLow = 50, kMicJoinBefore = 30;

bool Bytes16(SpectrumKind kind) {
  return kind == SpectrumKind::Blizke || kind == SpectrumKind::Vzdalene;
}

// A near word stays a signed 16-bit word: a bump that would leave the range
// stops at its end instead of wrapping round to the other sign.
int32_t NearWord(double v) {
  return int32_t(std::clamp<int64_t>(RoundHalfEven(v), std::numeric_limits<int16_t>::min(),
                                     std::numeric_limits<int16_t>::max()));
}

}  // namespace

bool EditPointAt(DspDevice device, double x, double y, SpectrumKind kind, int& point,
                 int32_t& value) {
  int32_t p = 0;
  if (device == DspDevice::LorvinFarel) {
    const bool ok = SpectrumPointAt(x, y, kind, p, value);
    point = p - 1;
    return ok;
  }
  // The axis of 7968.75 Hz spans 255 steps of 31.25 Hz, so x = 1000 gives point 32.
  point = int(RoundHalfEven(x * 255 / 7968.75));
  value = RoundHalfEven32(y);
  const int32_t top = Bytes16(kind) ? 32767 : 127;
  return point >= 0 && point <= kLastPoint && value >= 0 && value <= top;
}

// --- the mouse

void SpectrumEditor::Redraw(const DspSpectra& s, SpectrumKind kind) {
  Shown = SpectrumChart(Device, s, kind);
}

bool SpectrumEditor::HasLast() const {
  // The Nerda keeps "none" as point 0, so its point 0 never counts.
  return Device == DspDevice::LorvinFarel ? last_ >= 0 : last_ > 0;
}

void SpectrumEditor::Changed(int point) {
  if (ChangedHi < ChangedLo) {
    ChangedLo = ChangedHi = point;
    return;
  }
  ChangedLo = std::min(ChangedLo, point);
  ChangedHi = std::max(ChangedHi, point);
}

void SpectrumEditor::Set(DspSpectra& s, SpectrumKind kind, int point, int32_t value) {
  int32_t* v = s.Values(kind);
  if (kind == SpectrumKind::Blizke) {
    // A near point is drawn as the mean magnitude of four words, so all four take the value.
    for (int w : NearPointWords(Device, point)) v[w] = value;
  } else {
    v[point] = value;
  }
  Shown[size_t(point)] = value;
  Changed(point);
}

int SpectrumEditor::WindowLo() const {
  return std::max(last_ - kBumpHalf, Device == DspDevice::LorvinFarel ? 0 : 1);
}

int SpectrumEditor::WindowHi() const {
  return std::min(last_ + kBumpHalf, kLastPoint);
}

int SpectrumEditor::Weight(int i) const {
  // With last_ at 100 the weights are 0 at 95, 3 at 98, 5 at 100, 2 at 103 and 0 at 105.
  return i < last_ ? i - WindowLo() : last_ + kBumpHalf - i;
}

double SpectrumEditor::Largest() const {
  return *std::max_element(Shown.begin(), Shown.end());
}

void SpectrumEditor::Press(DspSpectra& s, SpectrumKind kind, EditModifier m, double x, double y) {
  // The range is emptied first, so an ignored event reports no changed points.
  ChangedLo = 0, ChangedHi = -1;
  int p = 0;
  int32_t value = 0;
  if (m == EditModifier::None || !EditPointAt(Device, x, y, kind, p, value)) return;
  if (m == EditModifier::Shift) Set(s, kind, p, value);
  // Ctrl only notes the start height; the bump grows with the distance from it.
  if (m == EditModifier::Ctrl) y0_ = value;
  last_ = p;
}

void SpectrumEditor::Move(DspSpectra& s, SpectrumKind kind, EditModifier m, double x, double y) {
  ChangedLo = 0, ChangedHi = -1;
  int p = 0;
  int32_t value = 0;
  if (m == EditModifier::None || !EditPointAt(Device, x, y, kind, p, value)) return;
  // A drag that entered the chart from outside has no last point and starts here.
  if (!HasLast()) last_ = p;
  if (m == EditModifier::Shift) {
    // A fast drag fills the points it skipped.
    for (int i = std::min(last_, p); i <= std::max(last_, p); ++i) Set(s, kind, i, value);
    last_ = p;
    return;
  }
  // The preview, from the unchanged spectrum.
  const double d = double(value) - y0_;
  // Each preview starts from the stored values, so moves do not add up. Outside the near kind, d =
  // 10 lifts a point of weight 3 by 3 * 10 / 5 = 6.
  const int32_t* v = s.Values(kind);
  for (int i = WindowLo(); i <= WindowHi(); ++i) {
    const int k = Weight(i);
    if (kind != SpectrumKind::Blizke) {
      Shown[size_t(i)] = v[i] + k * d / kBumpHalf;
    } else {
      // The scale is the largest value shown now, points redrawn before
      // this one included; a flat zero chart has none and stays as it is.
      const double top = Largest();
      // At weight 5, d = 20 and top = 100 the factor is 1 + 0.5 * 5 * 20 / 100 = 1.5.
      const double f = top == 0 ? 1 : 1 + 0.5 * k * d / top;
      double sum = 0;
      for (int w : NearPointWords(Device, i)) sum += f * std::abs(double(v[w]));
      Shown[size_t(i)] = sum / 4;
    }
    Changed(i);
  }
}

void SpectrumEditor::Release(DspSpectra& s, SpectrumKind kind, EditModifier m, double x, double y) {
  ChangedLo = 0, ChangedHi = -1;
  if (m == EditModifier::Ctrl && HasLast()) {
    int32_t* v = s.Values(kind);
    int p = 0;
    int32_t value = 0;
    if (kind != SpectrumKind::Blizke) {
      // The preview is the result, wherever the mouse was let go.
      for (int i = WindowLo(); i <= WindowHi(); ++i) v[i] = RoundHalfEven32(Shown[size_t(i)]);
    } else if (EditPointAt(Device, x, y, kind, p, value)) {
      // The near preview holds only magnitudes, so the factor is worked out again and applied to
      // the signed words. A release outside the chart skips this, and the redraw drops the
      // preview.
      const double d = double(value) - y0_;
      const double top = Largest();
      for (int i = WindowLo(); i <= WindowHi(); ++i) {
        const double f = top == 0 ? 1 : 1 + 0.5 * Weight(i) * d / top;
        for (int w : NearPointWords(Device, i)) v[w] = NearWord(f * v[w]);
      }
    }
  }
  last_ = -1;
  Redraw(s, kind);
  ChangedLo = 0, ChangedHi = kLastPoint;
}

// --- the microphone curve

void JoinMicrophonePeaks(SpectrumCurve& response) {
  // Numbered from 1 as R[1..256].
  auto r = [&](int i) -> int32_t& { return response[size_t(i - 1)]; };
  int i = 1;
  while (i < 256) {
    int j = i;
    while (j < 256 && r(j) < kMicLow) ++j;
    if (j > i && j < kMicJoinBefore) {
      // The line starts at the point before the run, or at point 1 when the run begins there. A
      // run from 5 to 7 between r(4) = 60 and r(8) = 100 becomes 60, 70, 80.
      const int s = std::max(i - 1, 1);
      for (int m = s + 1; m <= j - 1; ++m) r(m) = r(s) + (m - s - 1) * (r(j) - r(s)) / (j - s);
    }
    if (j > i) {
      if (j >= 255) break;
      i = j;
    } else {
      ++i;
    }
  }
}

SpectrumCurve MicrophoneCorrection(const SpectrumCurve& response, double reference) {
  SpectrumCurve c{};
  // The zero test also prevents a division by zero. Reference 500 gives 5 at response 100 and the
  // cap of 127 at response 2.
  for (size_t i = 0; i < c.size(); ++i)
    c[i] = response[i] == 0 ? 127 : RoundHalfEven32(std::min(127.0, reference / response[i]));
  return c;
}

}  // namespace vemo
