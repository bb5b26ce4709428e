#include "controls/Graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vemo {
namespace {

TEST(GraphicsTest, ContrastInversion) {
  const std::pair<TColor, TColor> cases[] = {
      {clBlack, clWhite},
      {clWhite, clBlack},
      {clRed, clAqua},                       // far from grey: plain inversion
      {clGray, clBlack},                     // near grey: 128 - 160 stops at 0
      {RGBToColor(100, 100, 100), clWhite},  // 100 + 160 stops at 255
      {RGBToColor(100, 200, 50), RGBToColor(255, 40, 210)},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(InvertColor(in), out) << std::hex << in;
}

TEST(GraphicsTest, HlsOnTheByteScale) {
  EXPECT_EQ(ColorToHLS(clBlack).l, 0);
  EXPECT_EQ(ColorToHLS(clWhite).l, 255);
  EXPECT_EQ(ColorToHLS(clWhite).s, 0);
  EXPECT_EQ(ColorToHLS(clRed).h, 0);
  EXPECT_EQ(ColorToHLS(clRed).s, 255);
  EXPECT_EQ(ColorToHLS(clLime).h, 85);
  EXPECT_EQ(ColorToHLS(clBlue).h, 170);
  EXPECT_EQ(HLSToColor(0, 100, 0), RGBToColor(100, 100, 100));
  // The primaries and greys the controls use by default come back unchanged.
  for (TColor c : {clBlack, clWhite, clRed, clLime, clBlue, clGreen, clNavy, clGray, clSilver}) {
    const Hls hls = ColorToHLS(c);
    EXPECT_EQ(HLSToColor(hls.h, hls.l, hls.s), c) << std::hex << c;
  }
  // Other round trips lose at most two steps per channel (hue has 255 steps).
  const TColor colors[] = {clYellow, clAqua,   clFuchsia, clTeal,  clOlive,
                           0xB9B9FF, 0x88FFFF, 0x123456,  0xFEDCBA};
  for (TColor c : colors) {
    const Hls hls = ColorToHLS(c);
    const TColor back = HLSToColor(hls.h, hls.l, hls.s);
    EXPECT_LE(std::abs(Red(back) - Red(c)), 2) << std::hex << c;
    EXPECT_LE(std::abs(Green(back) - Green(c)), 2) << std::hex << c;
    EXPECT_LE(std::abs(Blue(back) - Blue(c)), 2) << std::hex << c;
  }
}

}  // namespace
}  // namespace vemo
