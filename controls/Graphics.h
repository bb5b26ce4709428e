// Colour values and small enumerations of the controls, with the numeric values
// that settings files hold for them.
#pragma once

#include <cstdint>

namespace vemo {

// Platform colour value: 0x00BBGGRR for plain colours, plus special values.
using TColor = uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
// The control's ordinary colour (whatever the window system uses for it).
constexpr TColor clDefault = 0x20000000;
constexpr TColor clNone = 0x1FFFFFFF;
// System colours: 0x80000000 | index.
constexpr TColor clSystemColor = 0x80000000;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;

enum class TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };
using enum TLabelPosition;

enum class TUDOrientation { udHorizontal, udVertical };
using enum TUDOrientation;

inline constexpr bool IsPlainColor(TColor c) {
  return (c & 0xFF000000u) == 0;
}
inline constexpr uint8_t Red(TColor c) {
  return c & 0xFF;
}
inline constexpr uint8_t Green(TColor c) {
  return (c >> 8) & 0xFF;
}
inline constexpr uint8_t Blue(TColor c) {
  return (c >> 16) & 0xFF;
}
inline constexpr TColor RGBToColor(uint8_t r, uint8_t g, uint8_t b) {
  return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

// Hue, lightness and saturation, each on a 0..255 scale.
struct Hls {
  uint8_t h = 0;
  uint8_t l = 0;
  uint8_t s = 0;
};
Hls ColorToHLS(TColor c);
TColor HLSToColor(uint8_t h, uint8_t l, uint8_t s);

// Contrast inversion used for text boxes: a colour far from mid-grey is
// inverted per channel, one near it is pushed 160 steps away per channel.
TColor InvertColor(TColor c);

}  // namespace vemo
