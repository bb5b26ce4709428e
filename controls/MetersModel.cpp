/*
 * Turns a value range, an angle and a pixel size into the ticks, numbers, caption and needle of a
 * dial, and draws them through a MeterCanvas. Setters store a limited value and then call either
 * Paint, which refills the face and draws everything, or DrawScale(false), which draws over the
 * existing picture. The points all come from PointAt, which relies on radius_ and centerY_, so
 * ComputeGeometry has to run after a change of face or angle and before drawing. Without a canvas
 * the state is kept and nothing is drawn.
 */
#include "controls/MetersModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace vemo {

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

int TruncInt(double v) {
  // NaN compares false with everything and would pass both range tests, so it goes first.
  // Converting a double outside the range of int is undefined, hence the limits before the cast.
  if (std::isnan(v)) return 0;
  if (v >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return int(v);
}

std::string FormatMeterNumber(double value, int precision, int digits, const std::string& decimal,
                              const std::string& group) {
  if (!std::isfinite(value)) value = 0;
  precision = std::clamp(precision, 1, 15);
  digits = std::clamp(digits, 0, 18);
  const double magnitude = std::fabs(value);
  if (magnitude > 0) {
    const int exponent = int(std::floor(std::log10(magnitude)));
    // Rounds to significant digits only if the integer part fits in them. At precision 2, 0.1234
    // has exponent -1 and scale 100, giving 0.12; 1234.56 has four integer digits and passes
    // unrounded.
    if (exponent + 1 <= precision) {
      const double scale = std::pow(10.0, precision - 1 - exponent);
      value = std::round(value * scale) / scale;
    }
  }
  // The largest double has 309 integer digits; with a sign, a point and 18 decimals it still fits.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", digits, value);
  std::string text = buf;
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.erase(0, 1);
  // "-0.0" after rounding is plain zero.
  if (text.find_first_not_of("0.") == std::string::npos) negative = false;
  const size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  std::string grouped;
  for (size_t i = 0; i < whole.size(); ++i) {
    // A separator goes where the number of digits left is a multiple of three: "1234567" gets one
    // before the 2 and one before the 5. The sign was removed earlier so that it isn't counted as
    // a digit.
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += group;
    grouped += whole[i];
  }
  std::string out = negative ? "-" : "";
  out += grouped;
  if (!fraction.empty()) out += decimal + fraction;
  return out;
}

// Brackets one drawing on the canvas.
struct AnalogMeterModel::Batch {
  MeterCanvas& canvas;
  // Begin and End stay paired on every way out of a scope. Paint holds one batch while DrawScale
  // opens another, so a canvas must accept nested pairs. Copying is off because a copy would call
  // End a second time.
  explicit Batch(MeterCanvas& c) : canvas(c) { canvas.Begin(); }
  ~Batch() { canvas.End(); }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
};

AnalogMeterModel::AnalogMeterModel(MeterCanvas* canvas) : canvas_(canvas) {
  // The face must be placed first, since the geometry is computed from it.
  PlaceInnerBevel();
  ComputeGeometry();
}

// --- properties

void AnalogMeterModel::SetBackground(TColor value) {
  background_ = value;
  Paint();
}

void AnalogMeterModel::SetBevelWidth(int value) {
  // Each test lowers the width until 20 pixels of face remain: at a height of 105, a value of 50
  // becomes 42. The test for negatives comes last because a height of 15, possible with no bevel,
  // gives -2 here.
  if (width_ < 2 * value + 20) value = (width_ - 20) / 2;
  if (height_ < 2 * value + 20) value = (height_ - 20) / 2;
  if (value < 0) value = 0;
  bevelWidth_ = value;
  PlaceInnerBevel();
  ComputeGeometry();
  Paint();
}

void AnalogMeterModel::SetNumDistance(int value) {
  numDistance_ = value;
  Paint();
}

void AnalogMeterModel::SetTicks(int value) {
  // Two is the least because angles, values and zone colours divide by ticks_ - 1.
  ticks_ = std::clamp(value, 2, 10000);
  Paint();
}

void AnalogMeterModel::SetColor1(TColor value) {
  color1_ = value;
  // A new colour covers the same pixels as the old one, so the face needs no refill; the other
  // colour and zone setters rely on this too.
  DrawScale(false);
}

void AnalogMeterModel::SetColor2(TColor value) {
  color2_ = value;
  DrawScale(false);
}

void AnalogMeterModel::SetColor3(TColor value) {
  color3_ = value;
  DrawScale(false);
}

void AnalogMeterModel::SetBigTicksDiv(int value) {
  // IsBigTick takes a remainder by this value, so zero is not allowed.
  bigTicksDiv_ = std::max(value, 1);
  Paint();
}

void AnalogMeterModel::SetTickHeight(int value) {
  tickHeight_ = std::max(value, 0);
  // Needs the full paint: shorter ticks drawn over longer ones would leave the old ends visible.
  Paint();
}

void AnalogMeterModel::SetBigTickHeight(int value) {
  bigTickHeight_ = std::max(value, 0);
  Paint();
}

void AnalogMeterModel::SetNeedleColor(TColor value) {
  needleColor_ = value;
  DrawScale(false);
}

void AnalogMeterModel::SetNeedleWidth(int value) {
  needleWidth_ = std::max(value, 0);
  Paint();
}

void AnalogMeterModel::SetAngle(int value) {
  angle_ = std::max(value, 1);
  ComputeGeometry();
  Paint();
}

void AnalogMeterModel::SetMin(double value) {
  // Keeps min_ <= position_ <= max_, which the clamp in SetPosition depends on. To move a 0..5
  // scale at position 0 to 10..20, set Max, then Position, then Min; setting Min first would leave
  // it at 0.
  min_ = std::min({value, position_, max_});
  Paint();
}

void AnalogMeterModel::SetMax(double value) {
  max_ = std::max({value, position_, min_});
  Paint();
}

void AnalogMeterModel::SetPosition(double value) {
  // The old needle must be erased while its position is still known. Erasing also cuts through
  // ticks and caption, which DrawScale then restores along with the new needle.
  EraseNeedle(position_);
  position_ = std::clamp(value, min_, max_);
  DrawScale(false);
}

void AnalogMeterModel::SetPrecision(int value) {
  precision_ = std::max(value, 0);
  Paint();
}

void AnalogMeterModel::SetDigits(int value) {
  digits_ = std::max(value, 0);
  Paint();
}

void AnalogMeterModel::SetPercent1(int value) {
  percent1_ = std::clamp(value, 0, 100);
  DrawScale(false);
}

void AnalogMeterModel::SetPercent2(int value) {
  percent2_ = std::clamp(value, 0, 100);
  DrawScale(false);
}

void AnalogMeterModel::SetCaption(const std::string& value) {
  caption_ = value;
  Paint();
}

void AnalogMeterModel::SetFontColor(TColor value) {
  fontColor_ = value;
  Paint();
}

void AnalogMeterModel::SetNumberFormat(const std::string& decimal, const std::string& group) {
  decimal_ = decimal;
  group_ = group;
  Paint();
}

// --- size and geometry

Size AnalogMeterModel::MinimumSize() const {
  return {2 * bevelWidth_ + 20, 2 * bevelWidth_ + 15};
}

void AnalogMeterModel::Resize(int width, int height) {
  const Size least = MinimumSize();
  width_ = std::max(width, least.width);
  height_ = std::max(height, least.height);
  PlaceInnerBevel();
  ComputeGeometry();
  Paint();
}

void AnalogMeterModel::PlaceInnerBevel() {
  const int w = width_ - 2 * bevelWidth_;
  const int h = height_ - 2 * bevelWidth_;
  innerBevel_ = {bevelWidth_, bevelWidth_, bevelWidth_ + w, bevelWidth_ + h};
  // The face starts one pixel inside the bevel at the left and top and shares its right and bottom
  // values. For 241 x 105 with a bevel of 5, the bevel spans 5,5 to 236,100 and the face 6,6 to
  // 236,100.
  innerRect_ = {bevelWidth_ + 1, bevelWidth_ + 1, w + bevelWidth_, h + bevelWidth_};
}

void AnalogMeterModel::ComputeGeometry() {
  const int th0 = canvas_ ? canvas_->TextHeight("0") : 0;
  const int faceHeight = innerRect_.bottom - innerRect_.top;
  // First estimate, with the centre usually below the face. A face 94 high, text 13 high and the
  // default sizes give radius 74 and centre 113; at 90 degrees the scale ends at y = 61, well
  // inside, and the estimate stands.
  radius_ = faceHeight * 5 / 4 - numDistance_ - th0 - bigTickHeight_ - 5;
  centerY_ = numDistance_ + th0 + radius_ + innerRect_.top + 5;
  // The ends of the scale would fall below the face: fit the arc to it.
  if (innerRect_.bottom - 5 < centerY_ - TruncInt(radius_ * std::cos(TickAngle(0))) &&
      angle_ != 0) {
    const double half = angle_ * kPi / 360;
    const double drop = 1 - std::cos(half);
    // A full turn leaves no drop to fit; keep the first estimate.
    if (drop > 1e-9) {
      // Sizes the radius so that the arc's height, radius times drop, fills the space left. At 180
      // degrees the same face has a drop of 1, giving radius 51 and centre 95.
      radius_ = TruncInt((faceHeight - 5 - numDistance_ - th0 - bigTickHeight_) / drop);
      centerY_ =
          TruncInt(std::sin(half) * th0) + innerRect_.top + radius_ + numDistance_ + bigTickHeight_;
    }
  }
}

double AnalogMeterModel::TickAngle(int i) const {
  // Spreads the ticks evenly around the vertical. With 51 ticks over 90 degrees, tick 0 is at -45
  // degrees, tick 25 at 0 and tick 50 at +45, returned in radians.
  return angle_ * ((i - (ticks_ - 1) * 0.5) / (ticks_ - 1) * kPi) / 180;
}

Point AnalogMeterModel::PointAt(double d, double a) const {
  // Screen y grows downwards, so the cosine is subtracted. Offsets are cut toward zero before the
  // centre is added, which keeps the left and right halves symmetric.
  return {TruncInt(d * std::sin(a)) + width_ / 2, centerY_ - TruncInt(d * std::cos(a))};
}

TColor AnalogMeterModel::TickColor(int i) const {
  // Whole per cent of the scale. With 51 ticks and limits 60 and 20, ticks 0..30 take the first
  // colour, 31..40 the second and the rest the third. If the limits add up to 100 or more, the
  // third isn't used.
  const int p = i * 100 / (ticks_ - 1);
  if (p <= percent1_) return color1_;
  return p > percent1_ + percent2_ ? color3_ : color2_;
}

double AnalogMeterModel::TickValue(int i) const {
  return (max_ - min_) * (double(i) / (ticks_ - 1)) + min_;
}

std::string AnalogMeterModel::NumberText(int i) const {
  return FormatMeterNumber(TickValue(i), precision_, digits_, decimal_, group_);
}

Point AnalogMeterModel::NumberPos(int i, int tw, int th) const {
  const Point p = PointAt(radius_ + numDistance_, TickAngle(i));
  return {p.x - tw / 2, p.y - th};
}

Point AnalogMeterModel::CaptionPos(int tw, int th) const {
  return {width_ / 2 - tw / 2, innerRect_.bottom - th - 11};
}

double AnalogMeterModel::NeedleAngle(double position) const {
  // An empty scale (Min = Max) points straight up.
  if (max_ == min_) return 0;
  // The same mapping as TickAngle, so the needle meets the tick of its value: on 0..5, position 1
  // gives -27 degrees, as does tick 10 of 51.
  return angle_ * ((position - (min_ + max_) * 0.5) / (max_ - min_) * kPi) / 180;
}

Point AnalogMeterModel::NeedleEnd(double position) const {
  return PointAt(radius_ + bigTickHeight_, NeedleAngle(position));
}

// --- drawing

void AnalogMeterModel::Paint() {
  if (!canvas_) return;
  Batch batch(*canvas_);
  // DrawScale doesn't set the font colour, so a caption redrawn without a full paint relies on the
  // canvas keeping this one.
  canvas_->SetFontColor(fontColor_);
  canvas_->SetBrush(background_);
  canvas_->SetClip(std::nullopt);
  canvas_->FillRect(innerRect_);
  DrawScale(true);
}

void AnalogMeterModel::DrawScale(bool withNumbers) {
  if (!canvas_) return;
  MeterCanvas& c = *canvas_;
  Batch batch(c);
  // The caller's clip is put back at the end; in between, long ticks, numbers and the needle can't
  // run over the frame.
  const std::optional<Rect> saved = c.Clip();
  c.SetClip(innerRect_);
  c.SetBrush(background_);
  TColor pen = color1_;
  c.SetPen(pen, 1);
  for (int i = 0; i < ticks_; ++i) {
    // The pen is changed only where the zone colour changes, not for each tick.
    if (const TColor zone = TickColor(i); zone != pen) c.SetPen(pen = zone, 1);
    const double a = TickAngle(i);
    const bool big = IsBigTick(i);
    c.Line(PointAt(radius_, a), PointAt(radius_ + (big ? bigTickHeight_ : tickHeight_), a));
    if (withNumbers && big) {
      const std::string text = NumberText(i);
      const Point at = NumberPos(i, c.TextWidth(text), c.TextHeight(text));
      c.TextOut(at.x, at.y, text);
    }
  }
  if (!caption_.empty()) {
    const Point at = CaptionPos(c.TextWidth(caption_), c.TextHeight(caption_));
    c.TextOut(at.x, at.y, caption_);
  }
  c.SetPen(needleColor_, needleWidth_);
  // Drawn last so the needle lies over the ticks and the caption.
  c.Line({width_ / 2, centerY_}, NeedleEnd(position_));
  c.SetClip(saved);
}

void AnalogMeterModel::EraseNeedle(double position) {
  if (!canvas_) return;
  Batch batch(*canvas_);
  // The needle was drawn clipped to the face; erasing it must not paint the
  // frame around it.
  const std::optional<Rect> saved = canvas_->Clip();
  canvas_->SetClip(innerRect_);
  canvas_->SetBrush(background_);
  canvas_->SetPen(background_, needleWidth_);
  // Has to trace the line exactly as it was drawn, so the range, geometry and needle width must
  // not have changed since.
  canvas_->Line({width_ / 2, centerY_}, NeedleEnd(position));
  canvas_->SetClip(saved);
}

}  // namespace vemo
