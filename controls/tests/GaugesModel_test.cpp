/*
 * Checks the geometry and colour functions behind a bar gauge, a round lamp and a captioned lamp,
 * with no window to draw in. Sizes, values and colours go in; rectangles, arcs, gradients and text
 * come out and are compared with numbers worked out by hand. Rectangles read left, top, right,
 * bottom, with the right and bottom edges exclusive, so neighbouring parts share a coordinate
 * without overlapping.
 */
#include "controls/GaugesModel.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vemo {
namespace {

// The bar lies inside a one-pixel border, so its length is (progress - min) * (w - 2) / (max -
// min), rounded down. For 50 in 0..100 at width 200 this is 50 * 198 / 100 = 99: foreground from 1
// to 100, background from 100 to 199.
TEST(GaugesModelTest, FlatBarGeometry) {
  struct Case {
    int w, h;
    int32_t progress, minValue, maxValue;
    int32_t fixedMax;
    // Needs 64 bits in the large case: 3000000000 * 198 / 4000000000 = 148.5, cut to 148.
    int64_t x;
    // An empty optional means the part is not drawn, which is distinct from a rectangle of zero
    // width.
    std::optional<Rect> fore, back;
    const char* text;
  } const cases[] = {
      {200, 40, 50, 0, 100, 100, 99, Rect{1, 1, 100, 39}, Rect{100, 1, 199, 39}, "50%"},
      {200, 40, 0, 0, 100, 100, 0, std::nullopt, Rect{1, 1, 199, 39}, "0%"},
      // An empty range becomes one step wide; the bar is empty at its minimum.
      {200, 40, 10, 10, 10, 11, 0, std::nullopt, Rect{1, 1, 199, 39}, "0%"},
      {200, 40, 11, 10, 10, 11, 198, Rect{1, 1, 199, 39}, std::nullopt, "100%"},
      // Out-of-range progress: the bar is clamped, the text is not.
      {200, 40, 150, 0, 100, 100, 198, Rect{1, 1, 199, 39}, std::nullopt, "150%"},
      {200, 40, -5, 0, 100, 100, 0, std::nullopt, Rect{1, 1, 199, 39}, "-5%"},
      // X = W - 3: neither rectangle covers the last inner column.
      {102, 10, 99, 0, 100, 100, 99, Rect{1, 1, 100, 9}, std::nullopt, "99%"},
      // Products beyond 32 bits.
      {200, 40, 1000000000, -2000000000, 2000000000, 2000000000, 148, Rect{1, 1, 149, 39},
       Rect{149, 1, 199, 39}, "75%"},
      {200, 40, 30, 20, 40, 40, 99, Rect{1, 1, 100, 39}, Rect{100, 1, 199, 39}, "50%"},
  };
  for (const auto& c : cases) {
    const GaugeLayout g = LayoutGauge(c.w, c.h, c.progress, c.minValue, c.maxValue);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(g.maxValue, c.fixedMax);
    EXPECT_EQ(g.x, c.x);
    EXPECT_EQ(g.fore, c.fore);
    EXPECT_EQ(g.back, c.back);
    EXPECT_EQ(g.text, c.text);
  }
}

// The bar is split at half height into an upper and a lower gradient. Its last five columns are
// drawn singly, each 5 darker than the one before, and the background comes last in the list.
TEST(GaugesModelTest, ShadedBarGradients) {
  const TColor fore = clBlue, back = clRed;
  // Empty bar: only the background, brightening downward.
  auto g = Gauge3DGradients(200, 40, 0, fore, back);
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0], (Gradient{{1, 1, 199, 39}, back, LighterWrapped(back, 50)}));

  // A short bar has only the darkening end columns that fit.
  g = Gauge3DGradients(200, 40, 3, fore, back);
  // Three columns of two halves plus the background. The columns are the last three of the five,
  // so shading starts at -15 and ends at -25.
  ASSERT_EQ(g.size(), 7u);
  EXPECT_EQ(g[0].rect, (Rect{1, 1, 2, 20}));
  EXPECT_EQ(g[0].from, Lighter(fore, -15));
  EXPECT_EQ(g[5].rect, (Rect{3, 20, 4, 39}));
  EXPECT_EQ(g[5].to, Lighter(fore, -75));

  g = Gauge3DGradients(200, 40, 10, fore, back);
  // A body of 10 - 5 = 5 pixels in two halves, five end columns in two halves, and the background:
  // 2 + 10 + 1.
  ASSERT_EQ(g.size(), 13u);
  EXPECT_EQ(g[0], (Gradient{{1, 1, 6, 20}, fore, Lighter(fore, 50)}));
  EXPECT_EQ(g[1], (Gradient{{1, 20, 6, 39}, Lighter(fore, 50), Lighter(fore, -50)}));
  EXPECT_EQ(g[2], (Gradient{{6, 1, 7, 20}, Lighter(fore, -5), Lighter(fore, 45)}));
  // The last column is shifted by -25: 50 - 25 = 25 at the middle and -50 - 25 = -75 at the
  // bottom.
  EXPECT_EQ(g[11], (Gradient{{10, 20, 11, 39}, Lighter(fore, 25), Lighter(fore, -75)}));
  EXPECT_EQ(g[12].rect, (Rect{11, 1, 199, 39}));

  // Full bar: no background.
  EXPECT_EQ(Gauge3DGradients(200, 40, 198, fore, back).size(), 12u);
}

TEST(GaugesModelTest, LightnessAndGradientColours) {
  EXPECT_EQ(Lighter(clBlack, 50), RGBToColor(50, 50, 50));
  EXPECT_EQ(Lighter(clWhite, 10), clWhite);
  EXPECT_EQ(Lighter(clWhite, -55), RGBToColor(200, 200, 200));
  EXPECT_EQ(Lighter(clBlack, -10), clBlack);
  // The background's lightness wraps instead of clamping.
  EXPECT_EQ(LighterWrapped(clWhite, 50), RGBToColor(49, 49, 49));
  EXPECT_EQ(LighterWrapped(RGBToColor(100, 100, 100), 50), RGBToColor(150, 150, 150));
  // Hue and saturation stay: a lighter blue is still pure blue-ish.
  const TColor lightBlue = Lighter(clBlue, 50);
  EXPECT_EQ(Red(lightBlue), Green(lightBlue));
  EXPECT_EQ(Blue(lightBlue), 255);
  EXPECT_GT(Red(lightBlue), 90);

  EXPECT_EQ(GradientColor(clBlack, clWhite, 0, 10), clBlack);
  EXPECT_EQ(GradientColor(clBlack, clWhite, 5, 10), RGBToColor(127, 127, 127));
  // The change is cut towards zero before it is added: 255 - 229 = 26.
  EXPECT_EQ(GradientColor(clWhite, clBlack, 9, 10), RGBToColor(26, 26, 26));
  // Both halves are rounded before subtracting: 100 - 15 = 85 and 20 - 7 = 13. Halving the
  // difference would give 84 and 12.
  EXPECT_EQ(CenteredText(200, 40, 31, 15), (Point{85, 13}));
}

TEST(GaugesModelTest, LampShapes) {
  const LampDrawing d = LayoutLamp(0, 0, 20, 20, clLime);
  EXPECT_EQ(d.bezel, (Rect{0, 0, 20, 20}));
  EXPECT_EQ(d.lamp, (Rect{3, 3, 17, 17}));
  EXPECT_EQ(d.lampColor, clLime);
  EXPECT_EQ(d.lampPen, Lighter(clLime, -20));
  // Silver from 35 to 235 degrees, grey from 55 to 215: the upper-left half.
  EXPECT_EQ(d.silver.start16, 560);
  EXPECT_EQ(d.silver.span16, 3200);
  EXPECT_EQ(d.silver.pen, clSilver);
  EXPECT_EQ(d.grey.start16, 880);
  EXPECT_EQ(d.grey.span16, 2560);
  EXPECT_EQ(d.grey.pen, clGray);
  // I = 0..2, two arcs each, brighter as I grows.
  ASSERT_EQ(d.highlights.size(), 6u);
  // The two arcs of a step close in on each other, the inner growing and the outer shrinking by
  // one pixel per side.
  EXPECT_EQ(d.highlights[0], (Arc{{8, 8, 11, 11}, 720, 3000, clLime}));
  EXPECT_EQ(d.highlights[1], (Arc{{4, 4, 15, 15}, 720, 3000, clLime}));
  const int k = (ColorToHLS(clLime).l * 400) >> 6;
  EXPECT_EQ(d.highlights[2], (Arc{{7, 7, 12, 12}, 720, 3000, Lighter(clLime, k / 20)}));
  EXPECT_EQ(d.highlights[3], (Arc{{5, 5, 14, 14}, 720, 3000, Lighter(clLime, k / 20)}));
  // Multiplying before dividing matters for rounding: a k of 793 gives 79 here, while 2 * (k / 20)
  // would give 78.
  EXPECT_EQ(d.highlights[5].pen, Lighter(clLime, 2 * k / 20));

  EXPECT_EQ(LayoutLamp(0, 0, 9, 9, clGreen).highlights.size(), 2u);  // I = 0 only
  EXPECT_TRUE(LayoutLamp(0, 0, 0, 0, clGreen).highlights.empty());
  const LampDrawing shifted = LayoutLamp(10, 5, 20, 20, clGreen);
  EXPECT_EQ(shifted.lamp, (Rect{13, 8, 27, 22}));
  EXPECT_EQ(shifted.silver.start16, 560);
}

TEST(GaugesModelTest, CaptionedLampLayout) {
  // 100 x 20, caption 40 x 15.
  LedLabelLayout l = LayoutLedLabel(lpRight, 100, 20, 40, 15);
  // The constant names the caption's side. The lamp is as wide as the control is high, and five
  // pixels separate them: 20 + 5 = 25.
  EXPECT_EQ(l.caption, (Point{25, 2}));
  EXPECT_TRUE(l.drawLamp);
  EXPECT_EQ(l.lampX, 0);
  EXPECT_EQ(l.lampSize, 20);
  EXPECT_FALSE(l.extraFill);

  l = LayoutLedLabel(lpLeft, 100, 20, 40, 15);
  EXPECT_EQ(l.caption, (Point{0, 2}));
  EXPECT_EQ(l.extraFill, (Rect{75, 0, 100, 20}));
  EXPECT_EQ(l.lampX, 80);

  l = LayoutLedLabel(lpAbove, 40, 40, 40, 15);
  EXPECT_EQ(l.caption, (Point{0, 0}));
  // The lamp takes the height left under the caption and gap, 40 - 15 - 5 = 20, and is centred
  // across the width.
  EXPECT_EQ(l.lampX, 10);
  EXPECT_EQ(l.lampY, 20);
  EXPECT_EQ(l.lampSize, 20);

  l = LayoutLedLabel(lpBelow, 40, 40, 40, 15);
  EXPECT_EQ(l.caption, (Point{0, 25}));
  EXPECT_EQ(l.lampY, 0);
  EXPECT_EQ(l.lampSize, 20);

  // Seven pixels high: caption only.
  l = LayoutLedLabel(lpRight, 100, 7, 40, 15);
  EXPECT_FALSE(l.drawLamp);
  EXPECT_EQ(l.caption, (Point{12, -4}));
  EXPECT_TRUE(LayoutLedLabel(lpRight, 100, 8, 40, 15).drawLamp);

  // The lamp is reckoned as high as the caption: 15 + 5 + 15 = 35 here, and 50 + 5 + 15 = 70
  // beside it.
  EXPECT_EQ(LedLabelSizeFor(lpAbove, 50, 15), (Size{50, 35}));
  EXPECT_EQ(LedLabelSizeFor(lpBelow, 50, 15), (Size{50, 35}));
  EXPECT_EQ(LedLabelSizeFor(lpLeft, 50, 15), (Size{70, 15}));
  EXPECT_EQ(LedLabelSizeFor(lpRight, 50, 15), (Size{70, 15}));
}

}  // namespace
}  // namespace vemo
