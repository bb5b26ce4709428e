/*
 * Turns stored oscilloscope samples and a snapshot of the form's settings into pixels, millivolts,
 * milliseconds and file contents. Samples are kept at 510 steps per volt, so 2550 steps fill a 5 V
 * division, and the screen is 10 divisions wide and 6 high. The geometry functions map offsets,
 * levels and times to pixels, the drawing functions use them on an abstract canvas, and the mouse
 * functions invert them. Both directions must change together, or a dragged marker will no longer
 * sit under the mouse.
 */
#include "tools/Osciloskop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/Rtl.h"

namespace vemo {

// The order matches kOscSensitivity, since one index picks both the name shown and the steps used
// in the maths.
const std::array<const char*, 6> kOscSensitivityNames{"5 V/div",    "2 V/div",    "1 V/div",
                                                      "500 mV/div", "200 mV/div", "100 mV/div"};
const std::array<const char*, 9> kOscTimeBases{"1",  "2",   "5",   "10", "20",
                                               "50", "100", "200", "500"};
// The order of the filters is the order of the cases in the form's SaveButtonClick, which counts
// them from 1.
const char* const kOscSaveFilter =
    "Soubory se zobrazenými kanály (*.txt);;Jeden vybraný kanál (*.bin);;Jeden vybraný kanál "
    "(*.txt);;Obrázek (*.bmp)";

int OscChannel::S() const {
  return kOscSensitivity[size_t(std::clamp(sensitivity, 0, 5))];
}

int OscChannel::LastIndex() const {
  return samples.empty() ? 0 : int(samples.size()) - 1;
}

OscState::OscState() {
  const TColor colors[kOscChannels] = {clYellow, clAqua, clLime, clFuchsia};
  for (int i = 0; i < kOscChannels; ++i) {
    ch[size_t(i)].color = colors[i];
    ch[size_t(i)].shown = i == 0;
  }
}

// --- values and conversions

int32_t ConvertOffset(int32_t offset, int oldIndex, int newIndex) {
  // Going from 5 V to 2 V per division turns 5000 mV into 5000 * 1020 / 2550 = 2000 mV, one
  // division either way. The product needs 64 bits, as a large typed offset would overflow 32.
  const int64_t sNew = kOscSensitivity[size_t(newIndex)], sOld = kOscSensitivity[size_t(oldIndex)];
  return int32_t(int64_t(offset) * sNew / sOld);
}

int32_t OffsetStep(int S) {
  return S * 10 / 51;
}

int32_t StepOffset(int32_t offset, int S, bool up) {
  const int32_t step = OffsetStep(S);
  offset += up ? step : -step;
  // Integer division drops toward zero: at S = 2550 the step is 500, so 730 going up becomes 1230
  // and then 1000. An S below 6 would make the step 0 and the division fail.
  return offset / step * step;
}

double SnapPosition(double p, double dacq) {
  // With dacq = 10, 13.4 ms is 13.4 tenths of a division, rounds to 13 and gives 13 ms. A zero
  // dacq must be replaced by the caller.
  return RoundHalfEvenF(p / dacq * 10) / 10 * dacq;
}

double StepPosition(double p, double dacq, bool up) {
  return SnapPosition(p + (up ? dacq / 10 : -dacq / 10), dacq);
}

SamplerArming ArmingFor(double dacq, int run, bool button1, bool button2, int selected,
                        int32_t levelMv, double p) {
  SamplerArming a;
  // One capture spans 10 divisions, so 10 ms/div gives 10 * 10 * 9216 / 768 = 1200; periods
  // shorter than 100 are raised to 100.
  a.period = std::max<int32_t>(100, RoundHalfEven32(dacq * 10 * 9216 / 768));
  if (run != orFree) a.flags = (button1 ? 1 : 0) | (button2 ? 2 : 0);
  if (selected == 1) a.flags |= 0x10;
  if (selected == 2) a.flags |= 0x20;
  // The full 30 V scale maps to 255, so 5000 mV gives 42.5, rounded to the even 42. The mask keeps
  // the low byte of a negative level: -1000 mV gives -8 and then 248.
  a.level = RoundHalfEven32(double(levelMv) * 255 / 5000 / 6) & 0xFF;
  a.position = RoundHalfEven32(p * 768 / 10 / dacq);
  return a;
}

// --- screen geometry

int ZeroShift(int H, int32_t offsetMv, int S) {
  // Millivolts become steps (5000 mV = 2550), then divisions, then pixels: with H = 600 and S =
  // 2550, 5000 mV shifts by 100 pixels.
  return int(std::trunc(H * (offsetMv * 2550.0 / 5000) / S / 6));
}

int ZeroLine(int H, const OscChannel& c) {
  return H / 2 - ZeroShift(H, c.offset, c.S());
}

int SampleY(int H, const OscChannel& c, int v) {
  if (c.inverted) v = -v;
  return ZeroLine(H, c) - int(int64_t(v) * H / c.S()) / 6;
}

// The result is hundredths of a pixel per sample: 1000 pixels at zoom 100 with equal time bases
// give 130, or 1.3 pixels.
int HorizontalScale(const OscView& v) {
  const double dacq = v.dacq == 0 ? 1 : v.dacq;
  // A scale of 0 would divide by zero below; one pixel per 100 samples is the least.
  return std::max(1, RoundHalfEven32(double(v.W) * v.zoom / 768 * dacq / v.ddisp));
}

int LevelChannel(const OscView& v) {
  if (v.source == osChannel) return std::clamp(v.trigChannel, 0, kOscChannels - 1);
  if (v.source == osAnyChannel) return std::clamp(v.selected, 0, kOscChannels - 1);
  return 0;
}

int LevelMarkerY(const OscView& v, const OscState& s) {
  const OscChannel& c = s.ch[size_t(LevelChannel(v))];
  return v.H / 2 - int(std::trunc(v.H * (v.levelText * 2550.0 / 5000) / c.S() / 6)) -
         ZeroShift(v.H, c.offset, c.S());
}

int PositionMarkerX(const OscView& v) {
  const double dacq = v.dacq == 0 ? 1 : v.dacq;
  return RoundHalfEven32(v.W * (v.p / dacq) / 10) - v.scroll;
}

bool LevelMarkerShown(const OscView& v) {
  return v.run != orFree && (v.source == osChannel || v.source == osAnyChannel) && !v.dragLevel;
}

// --- drawing

void DrawGrid(OscCanvas& c, const OscView& v) {
  c.SetPen(kOscVGrid, 1);
  for (int i = 0; i <= kOscDivX; ++i) {
    c.MoveTo(v.W * i / kOscDivX, 1);
    c.LineTo(v.W * i / kOscDivX, v.H);
  }
  c.SetPen(kOscHGrid, 1);
  for (int j = 0; j <= kOscDivY; ++j) {
    c.MoveTo(1, v.H * j / kOscDivY);
    c.LineTo(v.W, v.H * j / kOscDivY);
  }
}

void DrawChannel(OscCanvas& c, const OscView& v, const OscState& s, int channel, bool erase) {
  const OscChannel& ch = s.ch[size_t(channel)];
  const int scale = HorizontalScale(v);
  const int start = std::max(0, ch.start);
  int n = std::max(0, int(ch.samples.size()) - start);
  if (int64_t(scale) * n / 100 > v.W + 1) n = int((int64_t(v.W) + 1) * 100 / scale);
  const TColor pen = erase ? kOscBackground : ch.color;
  c.SetPen(pen, v.jas);
  const int zero = ZeroLine(v.H, ch);
  if (n > 0 && v.labels && !erase && !c.Xor()) {
    const int y = ch.inverted ? zero - 5 - c.TextHeight(ch.name) : zero + 5;
    c.Text(5, y, ch.name, ch.color, kOscBackground);
  }
  const uint16_t* samples = ch.samples.data() + start;
  // The first sample is further than any jump limit from this value, so the trace starts with a
  // point, and y - prev still fits in 64 bits.
  const auto far = std::numeric_limits<int64_t>::max() / 4;
  if (scale >= 100) {
    int64_t prev = far;
    for (int i = 0; i < n; ++i) {
      const int x = int(int64_t(scale) * i / 100), y = SampleY(v.H, ch, samples[i]);
      if (std::llabs(y - prev) < v.jumps) {
        c.LineTo(x, y);
      } else {
        c.MoveTo(x, y);
        c.Pixel(x, y, pen);
      }
      prev = y;
    }
  } else {
    int64_t prev = far;
    int i = 0;
    while (i < n) {
      const int x = int(int64_t(scale) * i / 100);
      int lo = samples[i], hi = samples[i];
      // Below 100, neighbouring samples can share a pixel column; their lowest and highest values
      // are gathered so that a narrow spike still shows.
      for (++i; i < n && int(int64_t(scale) * i / 100) == x; ++i) {
        lo = std::min<int>(lo, samples[i]);
        hi = std::max<int>(hi, samples[i]);
      }
      const int ymin = SampleY(v.H, ch, lo), ymax = SampleY(v.H, ch, hi);
      const int m = (ymin + ymax) / 2;
      if (std::llabs(m - prev) < v.jumps) {
        c.LineTo(x, m);
        if (ymin != ymax) {
          c.MoveTo(x, ymin);
          c.LineTo(x, ymax);
        }
      } else {
        c.Pixel(x, m, pen);
        c.Pixel(x, ymin, pen);
        c.Pixel(x, ymax, pen);
      }
      c.MoveTo(x, m);
      prev = m;
    }
  }
  if (!erase) {
    c.SetPen(pen, 1);
    if (n > 0) c.Triangle(0, zero - 5, 5, zero, 0, zero + 5, ch.color);
    c.SetPen(pen, v.jas);
  }
}

void DrawTriggerLevelMarker(OscCanvas& c, const OscView& v, const OscState& s) {
  TColor pen = ~kOscBackground & 0xFFFFFF;
  if (v.source == osChannel) pen = s.ch[size_t(LevelChannel(v))].color;
  const TColor brush = RGBToColor(uint8_t((Red(kOscBackground) + Red(pen)) / 2),
                                  uint8_t((Green(kOscBackground) + Green(pen)) / 2),
                                  uint8_t((Blue(kOscBackground) + Blue(pen)) / 2));
  c.SetPen(pen, 1);
  const int y = LevelMarkerY(v, s);
  c.Triangle(v.W - 1, y - 5, v.W - 6, y, v.W - 1, y + 5, brush);
  if (v.dragLevel) {
    c.MoveTo(v.W - 6, y);
    c.LineTo(0, y);
  }
}

void DrawTriggerPositionMarker(OscCanvas& c, const OscView& v) {
  c.SetPen(clWhite, 1);
  const int x = PositionMarkerX(v);
  c.Triangle(x - 5, 0, x, 5, x + 5, 0, clSilver);
  if (v.dragPosition) {
    c.MoveTo(x, 5);
    c.LineTo(x, v.H);
  }
}

void PaintScreen(OscCanvas& c, const OscView& v, const OscState& s) {
  c.Fill(kOscBackground);
  DrawGrid(c, v);
  for (int i = 0; i < kOscChannels; ++i)
    if (s.ch[size_t(i)].shown) DrawChannel(c, v, s, i, false);
  c.SetPen(kOscBackground, 1);
  // A marker being dragged is left out here, because the mouse handlers draw it with the
  // exclusive-or pen.
  if (LevelMarkerShown(v)) DrawTriggerLevelMarker(c, v, s);
  if (!v.dragPosition) DrawTriggerPositionMarker(c, v);
}

// --- mouse and readouts

int32_t OffsetFromY(int H, int y, int S) {
  // Inverse of ZeroShift: at H = 600, S = 2550, a point 100 pixels above the middle is 5000 mV. H
  // must not be 0.
  return int32_t(int64_t(H / 2 - y) * 30000 * S / 2550 / H);
}

int32_t LevelFromY(int H, int y, int z, int S) {
  return int32_t(int64_t(H / 2 - y - z) * 30000 * S / 2550 / H);
}

double PositionFromX(const OscView& v, int x, bool snap) {
  const double dacq = v.dacq == 0 ? 1 : v.dacq;
  const double p = (v.scroll + x + 0.5) * 10 * dacq / v.W;
  return snap ? SnapPosition(p, dacq) : p;
}

std::string VoltageReadout(int H, int y, int S) {
  const double u = double(H / 2 - y) * 30000 * S / 2550 / H;
  if (std::fabs(u) < 1000) return std::to_string(RoundHalfEven(u)) + " mV";
  return FloatToStrFixed(u / 1000, 2) + " V";
}

std::string TimeReadout(const OscView& v, int x, int start) {
  const double t = 10 * (x + 0.5) * v.ddisp / v.W * 100 / v.zoom + 10.0 * start / 768;
  if (t < 1) return FloatToStrFixed(t * 1000, 0) + " us";
  if (t < 100) return FloatToStrFixed(t, 2) + " ms";
  return std::to_string(int64_t(std::trunc(t))) + " ms";
}

// --- files

std::string ShownChannelsText(const OscState& s, double dacq) {
  std::string out = "Čas";
  int last = -1;
  for (const OscChannel& c : s.ch) {
    if (!c.shown) continue;
    out += '\x08';
    out += c.name;
    if (!c.samples.empty()) last = std::max(last, c.LastIndex());
  }
  out += "\r\n";
  for (int i = 0; i <= last; ++i) {
    out += FloatToStrFixed(i * 10 * dacq / 768, 3);
    for (const OscChannel& c : s.ch) {
      if (!c.shown) continue;
      out += '\x08';
      // A channel shorter than the longest shown one leaves its cell empty, so the columns stay
      // aligned.
      if (size_t(i) < c.samples.size()) out += FloatToStrFixed(c.samples[size_t(i)] / 510.0, 4);
    }
    out += "\r\n";
  }
  return out;
}

std::string ChannelBinary(const OscChannel& c) {
  std::string out;
  out.reserve(c.samples.size());
  // Dividing by the raw step undoes the scaling done at capture, so 12000 is written as the byte
  // 200.
  for (uint16_t v : c.samples) out += char(uint8_t(v / kOscRawStep));
  return out;
}

std::string ChannelText(const OscChannel& c) {
  std::string out;
  for (uint16_t v : c.samples) out += FloatToStrFixed(v / 510.0, 3) + "\r\n";
  return out;
}

void DisposeFormulaTree(TFormulaNode*& root) {
  DisposeTree(root);
}

}  // namespace vemo
