/*
 * Converts colours between RGB and byte-scaled hue, lightness and saturation, and picks a
 * contrasting colour for text boxes.
 */
#include "controls/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vemo {

namespace {

uint8_t ToByte(double v) {
  return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0), 0L, 255L));
}

// Gives one channel from the two lightness limits. Callers shift the hue by a third of a turn for
// red and blue, so it is first wrapped back into 0..1.
double HueToChannel(double m1, double m2, double h) {
  if (h < 0) h += 1;
  if (h > 1) h -= 1;
  if (h < 1.0 / 6) return m1 + (m2 - m1) * h * 6;
  if (h < 0.5) return m2;
  if (h < 2.0 / 3) return m1 + (m2 - m1) * (2.0 / 3 - h) * 6;
  return m1;
}

}  // namespace

Hls ColorToHLS(TColor c) {
  const double r = Red(c) / 255.0, g = Green(c) / 255.0, b = Blue(c) / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const double l = (mx + mn) / 2;
  Hls out;
  out.l = ToByte(l);
  if (mx == mn) return out;  // grey: no hue, no saturation
  const double d = mx - mn;
  const double s = l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
  double h;
  if (mx == r)
    h = (g - b) / d;
  else if (mx == g)
    h = 2 + (b - r) / d;
  else
    h = 4 + (r - g) / d;
  // The hue is counted in sixths of a turn; reds that lean to blue come out negative and wrap
  // round.
  h /= 6;
  if (h < 0) h += 1;
  // Hue 255 and 0 are the same red; keep the byte below a full turn.
  out.h = static_cast<uint8_t>(std::lround(h * 255.0) % 255);
  out.s = ToByte(s);
  return out;
}

TColor HLSToColor(uint8_t h, uint8_t l, uint8_t s) {
  const double hh = h / 255.0, ll = l / 255.0, ss = s / 255.0;
  if (s == 0) {
    const uint8_t v = ToByte(ll);
    return RGBToColor(v, v, v);
  }
  // Lightness 128 is the middle of the byte scale (pure colours come back exact).
  const double m2 = l <= 128 ? ll * (1 + ss) : ll + ss - ll * ss;
  const double m1 = 2 * ll - m2;
  return RGBToColor(ToByte(HueToChannel(m1, m2, hh + 1.0 / 3)), ToByte(HueToChannel(m1, m2, hh)),
                    ToByte(HueToChannel(m1, m2, hh - 1.0 / 3)));
}

// White has distance 381 and becomes black by plain inversion. Grey 128 has distance 0, and plain
// inversion would give an almost equal 127; moving it 160 steps gives 0 instead.
TColor InvertColor(TColor c) {
  const int ch[3] = {Red(c), Green(c), Blue(c)};
  const int distance = std::abs(128 - ch[0]) + std::abs(128 - ch[1]) + std::abs(128 - ch[2]);
  int out[3];
  for (int i = 0; i < 3; ++i) {
    if (distance >= 320)
      out[i] = 255 - ch[i];
    else if (ch[i] < 128)
      out[i] = std::min(ch[i] + 160, 255);
    else
      out[i] = std::max(ch[i] - 160, 0);
  }
  return RGBToColor(out[0], out[1], out[2]);
}

}  // namespace vemo
