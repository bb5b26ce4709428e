// The needle instrument's properties, geometry and drawing, kept apart from
// the window system: it draws on a MeterCanvas, which the widget binds to its
// own picture and tests to a recorder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "controls/GaugesModel.h"
#include "controls/Graphics.h"

namespace vemo {

// What the meter draws with. Texts are UTF-8; a text is drawn with its
// top-left corner at (x, y) on a box of the brush colour.
class MeterCanvas {
 public:
  virtual ~MeterCanvas() = default;
  // Bracket every drawing the meter does at once.
  virtual void Begin() {}
  virtual void End() {}
  virtual int TextWidth(const std::string& text) = 0;
  virtual int TextHeight(const std::string& text) = 0;
  virtual void SetFontColor(TColor color) = 0;
  virtual void SetPen(TColor color, int width) = 0;
  virtual void SetBrush(TColor color) = 0;
  virtual void FillRect(const Rect& r) = 0;
  virtual void Line(Point from, Point to) = 0;
  virtual void TextOut(int x, int y, const std::string& text) = 0;
  // No value: clipping off.
  virtual std::optional<Rect> Clip() const = 0;
  virtual void SetClip(const std::optional<Rect>& clip) = 0;
};

// A scale number: rounded to `precision` significant digits (at least 1; a
// value with more integer digits keeps them all), then written with `digits`
// decimals, thousands grouped by `group` and `decimal` as the separator.
std::string FormatMeterNumber(double value, int precision, int digits, const std::string& decimal,
                              const std::string& group);

// Real to integer, cut toward zero; NaN gives 0, and values beyond the 32-bit
// range are held at its ends.
int TruncInt(double v);

// TAnalogMeter without its window. Every property write stores the value with
// its clamping and paints on the canvas at once: a full paint, the scale
// without its numbers, or for Position the old needle erased and the scale
// redrawn without numbers (which draws the new needle).
class AnalogMeterModel {
 public:
  // `canvas` may be null (nothing is drawn); it must outlive the model.
  explicit AnalogMeterModel(MeterCanvas* canvas = nullptr);

  // --- properties
  TColor Background() const { return background_; }
  void SetBackground(TColor value);
  // Width of the frame between the outer and the inner bevel; lowered so the
  // face keeps 20 pixels each way, raised to 0.
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int value);
  int NumDistance() const { return numDistance_; }
  void SetNumDistance(int value);
  // 2..10000.
  int Ticks() const { return ticks_; }
  void SetTicks(int value);
  TColor Color1() const { return color1_; }
  void SetColor1(TColor value);
  TColor Color2() const { return color2_; }
  void SetColor2(TColor value);
  TColor Color3() const { return color3_; }
  void SetColor3(TColor value);
  // At least 1.
  int BigTicksDiv() const { return bigTicksDiv_; }
  void SetBigTicksDiv(int value);
  // At least 0.
  int TickHeight() const { return tickHeight_; }
  void SetTickHeight(int value);
  int BigTickHeight() const { return bigTickHeight_; }
  void SetBigTickHeight(int value);
  TColor NeedleColor() const { return needleColor_; }
  void SetNeedleColor(TColor value);
  int NeedleWidth() const { return needleWidth_; }
  void SetNeedleWidth(int value);
  // Span of the scale in degrees, at least 1; recomputes the geometry.
  int Angle() const { return angle_; }
  void SetAngle(int value);
  // Min is lowered to Position and Max, Max raised to Position and Min.
  double Min() const { return min_; }
  void SetMin(double value);
  double Max() const { return max_; }
  void SetMax(double value);
  // Held within Min..Max.
  double Position() const { return position_; }
  void SetPosition(double value);
  int Precision() const { return precision_; }
  void SetPrecision(int value);
  int Digits() const { return digits_; }
  void SetDigits(int value);
  // Zone limits in per cent of the scale, 0..100.
  int Percent1() const { return percent1_; }
  void SetPercent1(int value);
  int Percent2() const { return percent2_; }
  void SetPercent2(int value);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& value);
  TColor FontColor() const { return fontColor_; }
  void SetFontColor(TColor value);
  // Separators of the scale numbers; the widget passes the system locale's.
  void SetNumberFormat(const std::string& decimal, const std::string& group);

  // --- size and geometry
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The smallest size the meter takes at its BevelWidth.
  Size MinimumSize() const;
  // New size (grown to MinimumSize), inner bevel, face, geometry, full paint.
  void Resize(int width, int height);
  // The lowered inner bevel and the face inside it.
  const Rect& InnerBevel() const { return innerBevel_; }
  const Rect& InnerRect() const { return innerRect_; }
  int Radius() const { return radius_; }
  int CenterY() const { return centerY_; }
  // Recomputes Radius and CenterY from the face and the text height of "0".
  void ComputeGeometry();

  // Angle of tick `i` in radians, 0 straight up, negative to the left.
  double TickAngle(int i) const;
  // The point at distance `d` from the centre along angle `a`.
  Point PointAt(double d, double a) const;
  bool IsBigTick(int i) const { return i % bigTicksDiv_ == 0; }
  TColor TickColor(int i) const;
  double TickValue(int i) const;
  std::string NumberText(int i) const;
  // Top-left corner of the number of tick `i` of tw x th pixels.
  Point NumberPos(int i, int tw, int th) const;
  Point CaptionPos(int tw, int th) const;
  double NeedleAngle(double position) const;
  Point NeedleEnd(double position) const;

  // --- drawing
  void Paint();
  void DrawScale(bool withNumbers);
  // Draws the needle at `position` again in the background, within the face.
  void EraseNeedle(double position);

 private:
  struct Batch;
  void PlaceInnerBevel();

  MeterCanvas* canvas_ = nullptr;
  int width_ = 241;
  int height_ = 105;
  int bevelWidth_ = 5;
  int ticks_ = 51;
  TColor background_ = clBlack;
  TColor color1_ = clLime;
  TColor color2_ = clYellow;
  TColor color3_ = clRed;
  TColor needleColor_ = clWhite;
  int bigTicksDiv_ = 10;
  int tickHeight_ = 5;
  int bigTickHeight_ = 10;
  int needleWidth_ = 1;
  int angle_ = 90;
  int numDistance_ = 15;
  double min_ = 0.0;
  double max_ = 5.0;
  double position_ = 0.0;
  int precision_ = 2;
  int digits_ = 1;
  int percent1_ = 60;
  int percent2_ = 20;
  std::string caption_;
  TColor fontColor_ = clWhite;
  std::string decimal_ = ".";
  std::string group_ = ",";
  Rect innerBevel_;
  Rect innerRect_;
  int radius_ = 0;
  int centerY_ = 0;
};

}  // namespace vemo
