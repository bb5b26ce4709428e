/*
 * Converts the panel's four spectra between their stored arrays, the 32-bit or byte-sized forms
 * used for files and device blocks, and the points of a chart, and lets the mouse reshape them.
 * Blocks and file texts fill a KXSpectra, and KXPointValue turns it into chart values. The near
 * spectrum is the special case throughout: it has signed words, and four of them make one point.
 * In the editor, Press sets an anchor, Move paints or previews from it, and Release applies the
 * preview and clears the anchor. An anchor of 0 means none.
 */
#include "devices/kxpanel/GensaLorvinKXSpectrum.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/Rtl.h"

namespace vemo {
namespace {

constexpr int kLastPoint = int(kSpectrumPointCount) - 1;
// Both the reach of a bump to either side and its weight at the peak, so dividing by it gives the
// anchor the full change.
constexpr int kBumpHalf = 5;

// KXTransfer picks a row by the numeric value of the kind, so the rows must stay in the order of
// the SpectrumKind values.
constexpr KXSpectrumTransfer kTransfers[kSpectrumKinds] = {
    {1, 5, 32, 4, 2046},
    {2, 6, 33, 5, 510},
    {3, 7, 34, 6, 255},
    {4, 8, 35, 7, 255},
};

// The near spectrum has no int32_t array and would fall through to the speaker's, so callers must
// handle Blizke before they come here.
int32_t* Curve(KXSpectra& s, SpectrumKind kind) {
  switch (kind) {
    case SpectrumKind::Vzdalene:
      return s.FarSpectrum.data();
    case SpectrumKind::Mikrofon:
      return s.MicSpectrum.data();
    default:
      break;
  }
  return s.SpeakerSpectrum.data();
}

const int32_t* Curve(const KXSpectra& s, SpectrumKind kind) {
  // The cast only shares the selection above; nothing is written, and the result is const again.
  return Curve(const_cast<KXSpectra&>(s), kind);
}

// A near entry stays a signed 16-bit word: a bump that would leave the range
// stops at its end instead of wrapping round to the other sign.
int16_t NearWord(double v) {
  return int16_t(std::clamp<int64_t>(RoundHalfEven(v), std::numeric_limits<int16_t>::min(),
                                     std::numeric_limits<int16_t>::max()));
}

}  // namespace

const KXSpectrumTransfer& KXTransfer(SpectrumKind kind) {
  return kTransfers[int(kind)];
}

double KXPointFrequency(int index) {
  // Each index step is 31.25, so index 32 gives 1000. KXGraphPoint does the reverse.
  return double(float(index) * 7968.75f / 255.0f);
}

std::array<int, 4> KXNearEntries(int point) {
  // Two neighbours from the lower part and two from the upper: point 1 stands for entries 2, 3,
  // 513 and 514.
  return {2 * point, 2 * point + 1, 2 * point + 511, 2 * point + 512};
}

double KXPointValue(const KXSpectra& s, SpectrumKind kind, int point) {
  if (kind != SpectrumKind::Blizke) return Curve(s, kind)[point];
  double sum = 0;
  // The mean of the magnitudes, so signs do not cancel: 100, -100, 50 and -50 show as 75.
  for (int e : KXNearEntries(point)) sum += std::abs(double(s.NearSpectrum[size_t(e)]));
  return sum * 0.25;
}

KXChartValues KXChart(const KXSpectra& s, SpectrumKind kind) {
  KXChartValues y{};
  for (int i = 0; i <= kLastPoint; ++i) y[size_t(i)] = KXPointValue(s, kind, i);
  return y;
}

// The offset counts bytes. Near and far values take two, low byte first: at offset 64, k = 3 is
// the high byte of entry 33. The other kinds send one byte per value and lose anything above the
// low eight bits. The whole block must lie within the spectrum, as no bounds are checked.
std::array<uint8_t, kKXSpectrumBlock> KXSpectrumBlockAt(const KXSpectra& s, SpectrumKind kind,
                                                        int offset) {
  std::array<uint8_t, kKXSpectrumBlock> b{};
  for (int k = 0; k < kKXSpectrumBlock; ++k) {
    if (kind == SpectrumKind::Blizke || kind == SpectrumKind::Vzdalene) {
      const int i = offset / 2 + k / 2;
      const auto w =
          uint16_t(kind == SpectrumKind::Blizke ? s.NearSpectrum[size_t(i)] : Curve(s, kind)[i]);
      b[size_t(k)] = uint8_t(k % 2 == 0 ? w : w >> 8);
    } else {
      b[size_t(k)] = uint8_t(Curve(s, kind)[offset + k]);
    }
  }
  return b;
}

void KXPlaceSpectrumBlock(KXSpectra& s, SpectrumKind kind, int offset, const uint8_t* d) {
  if (kind == SpectrumKind::Blizke || kind == SpectrumKind::Vzdalene) {
    for (int k = 0; k < kKXSpectrumBlock / 2; ++k) {
      // The bytes FE FF make 65534. The near spectrum stores that as -2, while the far one keeps
      // it unsigned.
      const auto w = uint16_t(d[2 * k] | d[2 * k + 1] << 8);
      const int i = offset / 2 + k;
      if (kind == SpectrumKind::Blizke)
        s.NearSpectrum[size_t(i)] = int16_t(w);
      else
        s.FarSpectrum[size_t(i)] = w;
    }
    return;
  }
  int32_t* v = Curve(s, kind);
  for (int k = 0; k < kKXSpectrumBlock; ++k) v[offset + k] = d[k];
}

std::string KXSpectrumFileText(const KXSpectra& s, SpectrumKind kind) {
  if (kind != SpectrumKind::Blizke) return SpectrumFileText(Curve(s, kind), kSpectrumPointCount);
  // Near spectra are saved entry by entry, not as chart points, so the signs and all four entries
  // of a point survive.
  std::vector<int32_t> near(s.NearSpectrum.begin(), s.NearSpectrum.end());
  return SpectrumFileText(near.data(), near.size());
}

bool KXLoadSpectrumText(KXSpectra& s, SpectrumKind kind, std::string_view text, size_t& badLine) {
  // The parser fills the values in order and stops at a bad line, so the
  // values after it keep what the spectrum had.
  std::vector<int32_t> v(SpectrumInfo(kind).values);
  if (kind == SpectrumKind::Blizke)
    std::copy(s.NearSpectrum.begin(), s.NearSpectrum.end(), v.begin());
  else
    std::copy_n(Curve(s, kind), v.size(), v.begin());
  // A bad line does not undo the load: the values read before it are still written back below, and
  // the caller gets false with the line number.
  const bool ok = ParseSpectrumFile(text, kind, v, badLine);
  if (kind == SpectrumKind::Blizke)
    for (size_t i = 0; i < v.size(); ++i) s.NearSpectrum[i] = int16_t(v[i]);
  else
    std::copy(v.begin(), v.end(), Curve(s, kind));
  return ok;
}

std::string KXSpectrumFileErrorText(const std::string& path, size_t line) {
  return "Chyba při čtení souboru " + path + " (řádek " + std::to_string(line) + ")";
}

uint8_t KXAecVolume(int32_t value) {
  // Keeps the low byte and does not limit: 300 becomes 44.
  return uint8_t(value & 0xFF);
}

int32_t KXRemoteId(const std::string& text) {
  int32_t id = 0;
  // 0 is the answer for anything that is not a number from 1 to 255, so it can never be a real id.
  if (text.empty() || !TryStrToInt(text, id) || id < 1 || id > 255) return 0;
  return id;
}

bool KXGraphPoint(SpectrumKind kind, double gx, double gy, int& index, double& value) {
  const double at = gx * 255 / 7968.75;
  if (!std::isfinite(at) || !std::isfinite(gy)) return false;
  // Clamped to one step outside the chart before narrowing, so a distant position cannot overflow
  // int and still counts as a miss. Index and value are set for such a miss too, but not for a
  // position that is not finite.
  index = int(std::clamp<int64_t>(RoundHalfEven(at), -1, kLastPoint + 1));
  value = gy;
  const double top = kind == SpectrumKind::Blizke || kind == SpectrumKind::Vzdalene ? 32767 : 127;
  return index >= 0 && index <= kLastPoint && value >= 0 && value <= top;
}

// --- the mouse

int KXSpectrumEditor::BumpLo(int a) {
  // Stops at 1, so a bump never changes point 0.
  return std::max(a - kBumpHalf, 1);
}

int KXSpectrumEditor::BumpHi(int a) {
  return std::min(a + kBumpHalf, kLastPoint);
}

int KXSpectrumEditor::BumpWeight(int a, int k) {
  // Rises to the anchor and falls after it: for a = 100, point 95 weighs 0, 99 weighs 4, 100
  // weighs 5 and 105 weighs 0.
  return k < a ? k - BumpLo(a) : a + kBumpHalf - k;
}

double KXSpectrumEditor::Largest() const {
  return *std::max_element(Shown.begin(), Shown.end());
}

// Writes the array and the shown curve together. A near point gives all four entries the same
// value, so their mean is again the value drawn.
void KXSpectrumEditor::Set(KXSpectra& s, SpectrumKind kind, int point, double value) {
  if (kind == SpectrumKind::Blizke) {
    for (int e : KXNearEntries(point)) s.NearSpectrum[size_t(e)] = NearWord(value);
  } else {
    Curve(s, kind)[point] = RoundHalfEven32(value);
  }
  Shown[size_t(point)] = value;
}

// Shift paints at once, while Ctrl only remembers where the bump starts and changes no array.
void KXSpectrumEditor::Press(KXSpectra& s, SpectrumKind kind, EditModifier m, bool hit, int index,
                             double value) {
  if (!hit) return;
  if (m == EditModifier::Shift) {
    Set(s, kind, index, value);
    EditIndex = index;
    if (kind == SpectrumKind::Blizke || kind == SpectrumKind::Vzdalene) EditValue = value;
  } else if (m == EditModifier::Ctrl) {
    EditValue = value;
    EditIndex = index;
  }
}

void KXSpectrumEditor::Move(KXSpectra& s, SpectrumKind kind, EditModifier m, bool hit, int index,
                            double value) {
  if (!hit || m == EditModifier::None) return;
  // Without an anchor from Press, the drag starts at the point now under the mouse.
  if (EditIndex == 0) EditIndex = index;
  if (m == EditModifier::Shift) {
    // A fast drag fills the points between two mouse positions.
    for (int k = std::min(EditIndex, index); k <= std::max(EditIndex, index); ++k)
      Set(s, kind, k, value);
    EditIndex = index;
    return;
  }
  // The preview: the arrays stay as they are.
  const int a = EditIndex;
  const double d = value - EditValue;
  for (int k = BumpLo(a); k <= BumpHi(a); ++k) {
    const int w = BumpWeight(a, k);
    if (kind != SpectrumKind::Blizke) {
      // Computed from the array, not from the last preview, so repeated moves do not add up. With
      // d = 10, weight 3 adds 6 and the peak adds 10.
      Shown[size_t(k)] = Curve(s, kind)[k] + w * d / kBumpHalf;
      continue;
    }
    // The scale is the largest value shown now, points redrawn before this
    // one included; a flat zero chart has none and stays as it is.
    const double top = Largest();
    // Near entries are scaled, not shifted: weight 5, d = 100 and top = 1000 give a factor of
    // 1.25.
    const double f = top == 0 ? 1 : 1 + 0.5 * w * d / top;
    double sum = 0;
    for (int e : KXNearEntries(k)) sum += std::abs(double(s.NearSpectrum[size_t(e)])) * f;
    Shown[size_t(k)] = 0.25 * sum;
  }
}

void KXSpectrumEditor::Release(KXSpectra& s, SpectrumKind kind, EditModifier m, bool hit, int index,
                               double value) {
  (void)index;
  // Without an anchor there is no bump to apply.
  if (m == EditModifier::Ctrl && EditIndex > 0) {
    const int a = EditIndex;
    if (kind != SpectrumKind::Blizke) {
      // The preview is the result, wherever the mouse was let go.
      for (int k = BumpLo(a); k <= BumpHi(a); ++k)
        Curve(s, kind)[k] = RoundHalfEven32(Shown[size_t(k)]);
    } else if (hit) {
      const double d = value - EditValue;
      // Taken once from the previewed curve and used for the whole bump, whereas Move takes it
      // anew for each point. When it is zero the loop does not run, which avoids the division.
      const double top = Largest();
      for (int k = BumpLo(a); k <= BumpHi(a) && top != 0; ++k) {
        const double f = 1 + 0.5 * BumpWeight(a, k) * d / top;
        for (int e : KXNearEntries(k))
          s.NearSpectrum[size_t(e)] = NearWord(s.NearSpectrum[size_t(e)] * f);
      }
    }
  }
  // Clearing the anchor keeps the next drag from continuing this one. The redraw follows every
  // release, even one that changed nothing.
  EditIndex = 0;
  Redraw(s, kind);
}

}  // namespace vemo
