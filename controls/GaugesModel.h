// Geometry and colour rules of the bars and lamps, kept apart from painting so
// they can be checked without a window system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "controls/Graphics.h"

namespace vemo {

// Platform rectangle: right and bottom are exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const Rect&) const = default;
};

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// Lightness of `c` moved by `delta` on the 0..255 scale, clamped.
TColor Lighter(TColor c, int delta);
// Lightness moved by `delta` modulo 256 (no clamping).
TColor LighterWrapped(TColor c, int delta);
// Row `row` of `rows` of a vertical gradient; row 0 is `from`.
TColor GradientColor(TColor from, TColor to, int row, int rows);

struct GaugeLayout {
  int32_t maxValue = 0;  // after the empty-range fix
  int64_t x = 0;         // filled width inside the frame
  std::optional<Rect> fore;
  std::optional<Rect> back;
  std::string text;  // percentage, from the unclamped progress
};

// Flat bar of size w x h. An empty range (max == min) is widened to min + 1.
GaugeLayout LayoutGauge(int w, int h, int32_t progress, int32_t minValue, int32_t maxValue);

struct Gradient {
  Rect rect;
  TColor from = 0;
  TColor to = 0;
  bool operator==(const Gradient&) const = default;
};

// Gradients of the shaded bar, in drawing order; `x` comes from LayoutGauge.
std::vector<Gradient> Gauge3DGradients(int w, int h, int64_t x, TColor foreColor, TColor backColor);

// Text box of the percentage: top-left corner centred in the control.
Point CenteredText(int w, int h, int textWidth, int textHeight);

struct Arc {
  Rect box;         // bounding box of the ellipse
  int start16 = 0;  // start angle, 1/16 degree, counter-clockwise from 3 o'clock
  int span16 = 0;   // sweep, 1/16 degree, counter-clockwise
  TColor pen = 0;
  bool operator==(const Arc&) const = default;
};

struct LampDrawing {
  Rect bezel;  // white ellipse and black outline
  Arc silver;  // pie sectors of the bezel's shade
  Arc grey;
  Rect lamp;  // the coloured ellipse
  TColor lampColor = 0;
  TColor lampPen = 0;
  std::vector<Arc> highlights;
};

// Lamp in the box (x0, y0, w, h) showing colour `c` (the lit or dark colour).
LampDrawing LayoutLamp(int x0, int y0, int w, int h, TColor c);

struct LedLabelLayout {
  Point caption;
  std::optional<Rect> extraFill;  // area filled after the caption (caption on the left)
  bool drawLamp = false;
  int lampX = 0;
  int lampY = 0;
  int lampSize = 0;
};

// Captioned lamp of size w x h with a caption of tw x th pixels.
LedLabelLayout LayoutLedLabel(TLabelPosition pos, int w, int h, int tw, int th);

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// Size a captioned lamp takes when its caption position changes.
Size LedLabelSizeFor(TLabelPosition pos, int tw, int th);

}  // namespace vemo
