/*
 * Computes the rectangles, arcs and colours of progress bars and lamps without painting anything.
 * For a bar, LayoutGauge turns progress into a filled width, which Gauge3DGradients takes to build
 * its shading. For a captioned lamp, LayoutLedLabel yields the position and size of the lamp, in
 * the form LayoutLamp takes for its box. Shades come from shifting the lightness of one base
 * colour.
 */
#include "controls/GaugesModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vemo {

TColor Lighter(TColor c, int delta) {
  const Hls hls = ColorToHLS(c);
  const int l = std::clamp(int(hls.l) + delta, 0, 255);
  return HLSToColor(hls.h, static_cast<uint8_t>(l), hls.s);
}

TColor LighterWrapped(TColor c, int delta) {
  const Hls hls = ColorToHLS(c);
  // The mask wraps instead of stopping: lightness 230 plus 50 is 280, which becomes 24, a dark
  // shade.
  return HLSToColor(hls.h, static_cast<uint8_t>((int(hls.l) + delta) & 0xFF), hls.s);
}

TColor GradientColor(TColor from, TColor to, int row, int rows) {
  if (rows <= 0) return from;
  // The last row stops short of the end colour: from 0 to 200 over 4 rows gives 0, 50, 100 and
  // 150.
  auto mix = [&](int a, int b) { return static_cast<uint8_t>(a + (b - a) * row / rows); };
  return RGBToColor(mix(Red(from), Red(to)), mix(Green(from), Green(to)),
                    mix(Blue(from), Blue(to)));
}

GaugeLayout LayoutGauge(int w, int h, int32_t progress, int32_t minValue, int32_t maxValue) {
  GaugeLayout out;
  // Equal bounds would make the range zero and both divisions below fail. With 5..5 widened to
  // 5..6, progress 5 shows 0%.
  if (maxValue == minValue) maxValue = static_cast<int32_t>(uint32_t(minValue) + 1u);
  out.maxValue = maxValue;
  int32_t p = progress;
  if (p < minValue) p = minValue;
  if (p > maxValue) p = maxValue;
  // 64 bits are needed because two int32 bounds can lie up to 4294967295 apart.
  const int64_t range = int64_t(maxValue) - minValue;
  // The frame takes one pixel on each side: w 102 and progress 25 of 0..100 give x = 25, so the
  // fill covers columns 1..25.
  out.x = (int64_t(p) - minValue) * (w - 2) / range;
  if (out.x > 0) out.fore = Rect{1, 1, int(out.x) + 1, h - 1};
  if (out.x + 3 < w) out.back = Rect{int(out.x) + 1, 1, w - 1, h - 1};
  out.text = std::to_string((int64_t(progress) - minValue) * 100 / range) + "%";
  return out;
}

std::vector<Gradient> Gauge3DGradients(int w, int h, int64_t x64, TColor foreColor,
                                       TColor backColor) {
  std::vector<Gradient> out;
  const int x = static_cast<int>(x64);
  if (x > 0) {
    const TColor bright = Lighter(foreColor, 50);
    // The body ends where the five end columns begin: x = 20 gives body columns 1..15 and end
    // columns 16..20.
    if (x > 5) {
      out.push_back({{1, 1, x - 4, h / 2}, foreColor, bright});
      out.push_back({{1, h / 2, x - 4, h - 1}, bright, Lighter(foreColor, -50)});
    }
    // The last five columns darken toward the end of the bar.
    for (int i = 1; i <= 5; ++i) {
      // Skips columns that would fall on or left of the frame: with x = 3, i starts at 3 and
      // columns 1..3 are drawn.
      if (x < 6 - i) continue;
      const TColor mid = Lighter(foreColor, 50 - 5 * i);
      out.push_back({{x + i - 5, 1, x + i - 4, h / 2}, Lighter(foreColor, -5 * i), mid});
      out.push_back({{x + i - 5, h / 2, x + i - 4, h - 1}, mid, Lighter(foreColor, -50 - 5 * i)});
    }
  }
  if (x + 3 < w)
    out.push_back({{x + 1, 1, w - 1, h - 1}, backColor, LighterWrapped(backColor, 50)});
  return out;
}

Point CenteredText(int w, int h, int textWidth, int textHeight) {
  // Each half is rounded on its own: 100 and 31 give 50 - 15 = 35, not the 34 of (100 - 31) / 2.
  return {w / 2 - textWidth / 2, h / 2 - textHeight / 2};
}

namespace {

// Angle (1/16 degree, counter-clockwise from 3 o'clock) of the radial of `box`
// through (px, py); y grows downward.
int RadialAngle16(const Rect& box, int px, int py) {
  const double cx = (box.left + box.right) / 2.0;
  const double cy = (box.top + box.bottom) / 2.0;
  double deg = std::atan2(cy - py, px - cx) * 180.0 / std::numbers::pi;
  if (deg < 0) deg += 360.0;
  // Rounding can reach 5760, a full turn, which the modulo brings back to 0.
  return static_cast<int>(std::lround(deg * 16.0)) % (360 * 16);
}

Arc Pie(const Rect& box, int sx, int sy, int ex, int ey, TColor pen) {
  const int start = RadialAngle16(box, sx, sy);
  int span = RadialAngle16(box, ex, ey) - start;
  // Keeps the sweep counter-clockwise across 3 o'clock: from 5600 to 200 is -5400, so 360. Equal
  // angles give a full circle.
  if (span <= 0) span += 360 * 16;
  return {box, start, span, pen};
}

}  // namespace

LampDrawing LayoutLamp(int x0, int y0, int w, int h, TColor c) {
  LampDrawing out;
  out.bezel = {x0, y0, x0 + w, y0 + h};
  out.silver = Pie(out.bezel, x0 + w, y0 + 3, x0 + 3, y0 + h, clSilver);
  out.grey = Pie(out.bezel, x0 + w - 3, y0, x0, y0 + h - 3, clGray);
  out.lamp = {x0 + 3, y0 + 3, x0 + w - 3, y0 + h - 3};
  out.lampColor = c;
  out.lampPen = Lighter(c, -20);
  // A lamp without width has no highlight (and nothing to divide by).
  if (w <= 0 || h <= 0) return out;
  const int k = (ColorToHLS(c).l * 400) >> 6;
  // Each pass adds one arc growing from the centre and one shrinking from outside, brighter as
  // they approach. With x0 = 0 and w = 20, the first spans 8..11 and then 6..13, the second 4..15
  // and then 6..13, where they meet.
  for (int i = 0; i <= w / 10; ++i) {
    const TColor pen = Lighter(c, i * k / w);
    out.highlights.push_back({{x0 + 3 * w / 7 - i, y0 + 3 * h / 7 - h * i / w, x0 + 4 * w / 7 + i,
                               y0 + h * i / w + 4 * h / 7},
                              720,
                              3000,
                              pen});
    out.highlights.push_back({{x0 + 3 * w / 7 - w / 5 + i, y0 + (i - w / 5) * h / w + 3 * h / 7,
                               x0 + 4 * w / 7 + w / 5 - i, y0 + (w / 5 - i) * h / w + 4 * h / 7},
                              720,
                              3000,
                              pen});
  }
  return out;
}

LedLabelLayout LayoutLedLabel(TLabelPosition pos, int w, int h, int tw, int th) {
  LedLabelLayout out;
  switch (pos) {
    case lpAbove:
      out.caption = {(w - tw) / 2, 0};
      // Centres the lamp, whose side is h - th - 5: w 60, h 40 and th 15 give side 20 at x 20.
      out.lampX = (th + w - h + 5) / 2;
      out.lampY = th + 5;
      out.lampSize = h - th - 5;
      break;
    case lpBelow:
      out.caption = {(w - tw) / 2, h - th};
      out.lampX = (th + w - h + 5) / 2;
      out.lampY = 0;
      out.lampSize = h - th - 5;
      break;
    case lpLeft:
      out.caption = {0, (h - th) / 2};
      // Starts 5 pixels left of the lamp, so the fill covers the end of a caption that is too
      // long.
      out.extraFill = Rect{w - h - 5, 0, w, h};
      out.lampX = w - h;
      out.lampY = 0;
      out.lampSize = h;
      break;
    case lpRight:
      out.caption = {h + 5, (h - th) / 2};
      out.lampX = 0;
      out.lampY = 0;
      out.lampSize = h;
      break;
  }
  out.drawLamp = out.lampSize >= 8;
  return out;
}

Size LedLabelSizeFor(TLabelPosition pos, int tw, int th) {
  // Leaves a lamp as high as the caption: th 15 gives height 35, and LayoutLedLabel takes 35 - 15
  // - 5 = 15.
  if (pos == lpAbove || pos == lpBelow) return {tw, 2 * th + 5};
  return {th + tw + 5, th};
}

}  // namespace vemo
