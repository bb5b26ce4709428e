/*
 * Checks an analog meter model and two number helpers without a screen. The meter draws through
 * the MeterCanvas interface, so the tests hand it a recording canvas that turns fills, lines and
 * texts into a list of operations, stored with the colour and clip in force at that moment. The
 * fixture gives each test a fresh canvas and meter. A test writes a property, then reads back the
 * stored value, the computed geometry or the recorded operations. The list keeps growing, so a
 * test that looks at a single redraw clears it just before the write.
 */
#include "controls/MetersModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

namespace vemo {
namespace {

// Keeps every drawing call; texts are 6 pixels a character and 14 high.
class RecordingCanvas : public MeterCanvas {
 public:
  // FillRect, Line and TextOut fill this by position, in the order of the fields, so a field added
  // or moved here has to be matched in all three.
  struct Op {
    enum Kind { Fill, Line, Text } kind;
    TColor color = 0;  // brush of fills and texts, pen of lines
    int width = 0;     // pen width of lines
    Point a, b;        // line ends; a is the text's corner
    Rect rect;
    std::string text;
    // A copy of the clip at the time of the call, which lets a test tell a fill made without a
    // clip from lines drawn within one.
    std::optional<Rect> clip;
  };
  std::vector<Op> ops;
  int begins = 0;
  int ends = 0;

  void Begin() override { ++begins; }
  void End() override { ++ends; }
  // The size is in bytes: in UTF-8 "Přeslech" has 9 and so measures 54. Exact text positions are
  // checked with ASCII texts, where bytes and characters agree.
  int TextWidth(const std::string& t) override { return 6 * int(t.size()); }
  int TextHeight(const std::string&) override { return 14; }
  // Dropped, so the font colour can't be checked here; a text is recorded with the brush colour
  // behind it.
  void SetFontColor(TColor) override {}
  void SetPen(TColor c, int w) override {
    pen_ = c;
    width_ = w;
  }
  void SetBrush(TColor c) override { brush_ = c; }
  void FillRect(const Rect& r) override {
    ops.push_back({Op::Fill, brush_, 0, {}, {}, r, "", clip_});
  }
  void Line(Point a, Point b) override {
    ops.push_back({Op::Line, pen_, width_, a, b, {}, "", clip_});
  }
  void TextOut(int x, int y, const std::string& t) override {
    ops.push_back({Op::Text, brush_, 0, {x, y}, {}, {}, t, clip_});
  }
  std::optional<Rect> Clip() const override { return clip_; }
  void SetClip(const std::optional<Rect>& c) override { clip_ = c; }

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const Op& op : ops)
      if (op.kind == Op::Text) out.push_back(op.text);
    return out;
  }
  std::vector<Op> Lines() const {
    std::vector<Op> out;
    for (const Op& op : ops)
      if (op.kind == Op::Line) out.push_back(op);
    return out;
  }

 private:
  TColor pen_ = 0;
  int width_ = 0;
  TColor brush_ = 0;
  std::optional<Rect> clip_;
};

// The meter gets the canvas's address, so the canvas must be declared first: members are
// constructed in this order and destroyed in reverse.
struct MeterFixture : ::testing::Test {
  RecordingCanvas canvas;
  AnalogMeterModel meter{&canvas};
};

using MeterTest = MeterFixture;

TEST_F(MeterTest, ConstructedState) {
  EXPECT_EQ(meter.Width(), 241);
  EXPECT_EQ(meter.Height(), 105);
  EXPECT_EQ(meter.BevelWidth(), 5);
  EXPECT_EQ(meter.Ticks(), 51);
  EXPECT_EQ(meter.Background(), clBlack);
  EXPECT_EQ(meter.Color1(), 0x00FF00u);
  EXPECT_EQ(meter.Color2(), 0x00FFFFu);
  EXPECT_EQ(meter.Color3(), 0x0000FFu);
  EXPECT_EQ(meter.NeedleColor(), 0xFFFFFFu);
  EXPECT_EQ(meter.BigTicksDiv(), 10);
  EXPECT_EQ(meter.TickHeight(), 5);
  EXPECT_EQ(meter.BigTickHeight(), 10);
  EXPECT_EQ(meter.NeedleWidth(), 1);
  EXPECT_EQ(meter.Angle(), 90);
  EXPECT_EQ(meter.NumDistance(), 15);
  EXPECT_EQ(meter.Min(), 0.0);
  EXPECT_EQ(meter.Max(), 5.0);
  EXPECT_EQ(meter.Position(), 0.0);
  EXPECT_EQ(meter.Precision(), 2);
  EXPECT_EQ(meter.Digits(), 1);
  EXPECT_EQ(meter.Percent1(), 60);
  EXPECT_EQ(meter.Percent2(), 20);
  EXPECT_EQ(meter.FontColor(), clWhite);
  EXPECT_EQ(meter.InnerBevel(), (Rect{5, 5, 236, 100}));
  // The inner rectangle starts one pixel further in at the left and top, but shares its right and
  // bottom with the bevel: 241 - 5 = 236 and 105 - 5 = 100.
  EXPECT_EQ(meter.InnerRect(), (Rect{6, 6, 236, 100}));
  EXPECT_TRUE(canvas.ops.empty());  // the constructor draws nothing
}

TEST_F(MeterTest, DefaultScaleTicksAndZones) {
  std::vector<std::string> big;
  // A limit itself belongs to the lower zone: tick 30 is at exactly 60 per cent and still green,
  // tick 40 at 80 and still yellow. Percent2 counts from the top end, so its 20 puts the second
  // limit at 100 - 20 = 80.
  for (int i = 0; i < meter.Ticks(); ++i) {
    if (meter.IsBigTick(i)) big.push_back(meter.NumberText(i));
    // Tick i is at 2i per cent: above 60 yellow, above 80 red.
    const TColor want = i <= 30 ? clLime : i <= 40 ? clYellow : clRed;
    EXPECT_EQ(meter.TickColor(i), want) << i;
  }
  EXPECT_EQ(big, (std::vector<std::string>{"0.0", "1.0", "2.0", "3.0", "4.0", "5.0"}));
  // The 90 degrees of Angle() are split evenly about the vertical: -45 at the first tick, 0 at the
  // middle one, 45 at the last, here in radians.
  EXPECT_DOUBLE_EQ(meter.TickAngle(0), -std::numbers::pi / 4);
  EXPECT_DOUBLE_EQ(meter.TickAngle(25), 0);
  EXPECT_DOUBLE_EQ(meter.TickAngle(50), std::numbers::pi / 4);
}

TEST_F(MeterTest, WritesAreClamped) {
  // The steps build on one another. The position is held between Min and Max, but Min and Max in
  // turn stop at the position instead of pushing it along. With the position at 1, a Min of 3 and
  // a Max of 0.5 both end at 1.
  meter.SetPosition(7);
  EXPECT_EQ(meter.Position(), 5.0);
  meter.SetPosition(1);
  meter.SetMin(3);  // lowered to the position
  EXPECT_EQ(meter.Min(), 1.0);
  meter.SetMax(0.5);  // raised to the position
  EXPECT_EQ(meter.Max(), 1.0);
  meter.SetMax(8);
  // Min is still 1 from the write above, so -3 is raised to 1 and not to 0.
  meter.SetPosition(-3);
  EXPECT_EQ(meter.Position(), 1.0);
  meter.SetTicks(1);
  EXPECT_EQ(meter.Ticks(), 2);
  meter.SetTicks(20000);
  EXPECT_EQ(meter.Ticks(), 10000);
  meter.SetAngle(0);
  EXPECT_EQ(meter.Angle(), 1);
  meter.SetBigTicksDiv(0);
  EXPECT_EQ(meter.BigTicksDiv(), 1);
  // These properties share a lower limit of 0. The first pair is spelled out because it fixes the
  // type of the list; the braces after it rely on that.
  for (auto [set, get] :
       {std::pair{&AnalogMeterModel::SetTickHeight, &AnalogMeterModel::TickHeight},
        {&AnalogMeterModel::SetBigTickHeight, &AnalogMeterModel::BigTickHeight},
        {&AnalogMeterModel::SetNeedleWidth, &AnalogMeterModel::NeedleWidth},
        {&AnalogMeterModel::SetPrecision, &AnalogMeterModel::Precision},
        {&AnalogMeterModel::SetDigits, &AnalogMeterModel::Digits}}) {
    (meter.*set)(-4);
    EXPECT_EQ((meter.*get)(), 0);
  }
  meter.SetPercent1(150);
  meter.SetPercent2(-1);
  EXPECT_EQ(meter.Percent1(), 100);
  EXPECT_EQ(meter.Percent2(), 0);
  meter.SetNumDistance(-7);  // stored as given
  EXPECT_EQ(meter.NumDistance(), -7);
}

TEST_F(MeterTest, SizeAndBevelWidth) {
  // The smallest width is twice the bevel plus 20, the smallest height twice the bevel plus 15. A
  // bevel of 5 gives 30 and 25; the bevel of 42 further down gives 104 and 99.
  meter.Resize(20, 105);
  EXPECT_EQ(meter.Width(), 30);
  meter.Resize(20, 10);
  EXPECT_EQ(meter.Height(), 25);
  meter.Resize(241, 105);
  // Here the bevel gives way to the size: the height of 105 leaves 42.5, truncated to 42. The far
  // edges follow as 241 - 42 = 199 and 105 - 42 = 63.
  meter.SetBevelWidth(200);
  EXPECT_EQ(meter.BevelWidth(), (105 - 20) / 2);
  EXPECT_EQ(meter.InnerBevel(), (Rect{42, 42, 199, 63}));
  EXPECT_EQ(meter.InnerRect(), (Rect{43, 43, 199, 63}));
  EXPECT_EQ(meter.MinimumSize(), (Size{104, 99}));
  meter.SetBevelWidth(-3);
  EXPECT_EQ(meter.BevelWidth(), 0);
  // Without a bevel the smallest size is 20 by 15. That leaves no room for a frame, so the 4
  // written next is reduced to 0.
  meter.Resize(10, 10);
  EXPECT_EQ(meter.Width(), 20);
  EXPECT_EQ(meter.Height(), 15);
  meter.SetBevelWidth(4);  // (20 - 20) / 2
  EXPECT_EQ(meter.BevelWidth(), 0);
}

TEST_F(MeterTest, RadiusAndCentreFollowTheFace) {
  meter.Resize(241, 105);
  // Face 6..100, "0" 14 high: (94 * 5 / 4) - 15 - 14 - 10 - 5 = 73, and
  // 15 + 14 + 73 + 6 + 5 = 113. The ends at 45 degrees stay on the face.
  EXPECT_EQ(meter.Radius(), 73);
  EXPECT_EQ(meter.CenterY(), 113);
  // The scale's ends at 135 degrees would fall below it: the arc is fitted,
  // 50 / (1 - cos 135) = 29.29 and sin(135) * 14 = 9.90.
  meter.SetAngle(270);
  EXPECT_EQ(meter.Radius(), 29);
  EXPECT_EQ(meter.CenterY(), 9 + 6 + 29 + 15 + 10);
  // Points along an angle: x from the middle, y up from the centre.
  EXPECT_EQ(meter.PointAt(29, 0), (Point{120, 40}));
  // Angle 0 points up and negative angles lean left. A quarter turn to the left moves 10 away from
  // the middle, 120 to 110, at the height of the centre, 69.
  EXPECT_EQ(meter.PointAt(10, -std::numbers::pi / 2), (Point{110, 69}));
  // NumDistance takes part but does not recompute until the next change.
  meter.SetNumDistance(5);
  EXPECT_EQ(meter.Radius(), 29);
  // The size is unchanged, yet Resize computes the geometry anew. The smaller NumDistance leaves
  // 60 of height instead of 50, and 60 / 1.707 = 35.1 gives a radius of 35.
  meter.Resize(241, 105);
  EXPECT_EQ(meter.Radius(),
            TruncInt((94 - 5 - 5 - 14 - 10) / (1 - std::cos(0.75 * std::numbers::pi))));
}

TEST_F(MeterTest, FullPaintDrawsFaceScaleNumbersCaptionAndNeedle) {
  meter.SetCaption("V");
  // Cleared after the caption is set, so that the list holds just what Paint draws.
  canvas.ops.clear();
  meter.Paint();
  // An ASSERT, because reading ops[0] from an empty list would be undefined behaviour.
  ASSERT_FALSE(canvas.ops.empty());
  EXPECT_EQ(canvas.begins, canvas.ends);
  const auto& fill = canvas.ops[0];
  EXPECT_EQ(fill.kind, RecordingCanvas::Op::Fill);
  EXPECT_EQ(fill.rect, meter.InnerRect());
  EXPECT_EQ(fill.color, clBlack);
  // The background is filled before the clip is set; the lines after it carry InnerRect() as their
  // clip.
  EXPECT_FALSE(fill.clip);
  EXPECT_EQ(canvas.Texts(),
            (std::vector<std::string>{"0.0", "1.0", "2.0", "3.0", "4.0", "5.0", "V"}));
  // Ticks are drawn in scale order and the needle last, so lines[i] is tick i and lines.back() is
  // the needle.
  const auto lines = canvas.Lines();
  ASSERT_EQ(lines.size(), 52u);  // 51 ticks and the needle
  for (const auto& l : lines) EXPECT_EQ(l.clip, meter.InnerRect());
  // Tick 10 (big) and 11 (small), from the arc outwards.
  EXPECT_EQ(lines[10].a, meter.PointAt(73, meter.TickAngle(10)));
  // The arc has radius 73. A big tick adds 10 and a small one 5, which gives 83 and 78.
  EXPECT_EQ(lines[10].b, meter.PointAt(83, meter.TickAngle(10)));
  EXPECT_EQ(lines[11].b, meter.PointAt(78, meter.TickAngle(11)));
  // Tick 35 stands at 70 per cent, between the limits of 60 and 80.
  EXPECT_EQ(lines[35].color, clYellow);
  // Number "2.0" (tick 20): bottom centre at distance 73 + 15.
  const Point n = meter.PointAt(88, meter.TickAngle(20));
  const auto text2 = std::find_if(canvas.ops.begin(), canvas.ops.end(),
                                  [](const auto& op) { return op.text == "2.0"; });
  // Three characters are 18 wide, so the text starts half of that, 9, to the left of the point and
  // its full height of 14 above it.
  EXPECT_EQ(text2->a, (Point{n.x - 9, n.y - 14}));
  EXPECT_EQ(text2->color, clBlack);  // on the background
  // Caption centred, 11 pixels above the face's bottom.
  EXPECT_EQ(canvas.ops[canvas.ops.size() - 2].a, (Point{120 - 3, 100 - 14 - 11}));
  // Needle at 0: to the left end, big-tick length beyond the arc.
  EXPECT_EQ(lines.back().a, (Point{120, 113}));
  EXPECT_EQ(lines.back().b, meter.PointAt(83, -std::numbers::pi / 4));
  EXPECT_EQ(lines.back().color, clWhite);
  EXPECT_FALSE(canvas.Clip());  // restored
}

// The cases run on one meter, so later ones see the values earlier ones wrote. Writes that leave
// the numbers alone draw ticks, caption and needle over the old picture; those that affect the
// numbers or the face start with a fill.
TEST_F(MeterTest, WritesRedrawOnlyWhatTheyChange) {
  meter.SetCaption("Přeslech");
  struct Case {
    const char* name;
    std::function<void()> write;
    bool numbers;
  } const cases[] = {
      {"Color1", [&] { meter.SetColor1(clBlue); }, false},
      {"Color2", [&] { meter.SetColor2(clBlue); }, false},
      {"Color3", [&] { meter.SetColor3(clBlue); }, false},
      {"NeedleColor", [&] { meter.SetNeedleColor(clRed); }, false},
      {"Percent1", [&] { meter.SetPercent1(50); }, false},
      {"Percent2", [&] { meter.SetPercent2(10); }, false},
      {"Background", [&] { meter.SetBackground(clNavy); }, true},
      {"Ticks", [&] { meter.SetTicks(11); }, true},
      {"Digits", [&] { meter.SetDigits(2); }, true},
      {"Max", [&] { meter.SetMax(10); }, true},
      {"BevelWidth", [&] { meter.SetBevelWidth(3); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.ops.clear();
    c.write();
    const bool filled = !canvas.ops.empty() && canvas.ops[0].kind == RecordingCanvas::Op::Fill;
    EXPECT_EQ(filled, c.numbers);
    // Without numbers only the caption is written; ticks and the needle are drawn.
    EXPECT_EQ(canvas.Texts().size() > 1, c.numbers);
    EXPECT_EQ(canvas.Texts().back(), "Přeslech");
    // The fewest lines come once Ticks is 11: the ticks and the needle make 12.
    EXPECT_GE(canvas.Lines().size(), 12u);
  }
  canvas.ops.clear();
  meter.SetColor1(clFuchsia);
  // The first line is already tick 0 in its new colour, so a change of colour does not begin by
  // erasing the needle.
  EXPECT_EQ(canvas.Lines()[0].color, clFuchsia);
}

TEST_F(MeterTest, PositionErasesTheOldNeedleFirst) {
  // 5 is the end of the default scale, so the old needle stands at 45 degrees to the right; the
  // later 2.5 is the middle.
  meter.SetPosition(5);
  canvas.ops.clear();
  meter.SetNeedleWidth(3);
  canvas.ops.clear();
  meter.SetPosition(2.5);
  const auto lines = canvas.Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front().color, clBlack);  // erased in the background
  // Erasing must use the needle's own width, or the rims of a 3 pixel needle would stay on the
  // face.
  EXPECT_EQ(lines.front().width, 3);
  EXPECT_EQ(lines.front().b, meter.PointAt(83, std::numbers::pi / 4));
  EXPECT_EQ(lines.front().clip, meter.InnerRect());  // never on the frame
  EXPECT_EQ(lines.back().color, clWhite);
  EXPECT_EQ(lines.back().b, meter.PointAt(83, 0));  // the middle points up
  EXPECT_TRUE(canvas.Texts().empty());              // no caption, no numbers
  // An empty scale points straight up instead of nowhere.
  meter.SetMin(2.5);
  // Both limits may reach the position but not pass it, so they can become equal. A share of a
  // range of length 0 has no value, hence the fixed middle angle.
  meter.SetMax(2.5);
  EXPECT_EQ(meter.Min(), meter.Max());
  EXPECT_EQ(meter.NeedleEnd(2.5), meter.PointAt(83, 0));
}

TEST(MeterNumberTest, Formats) {
  // The precision of 2 turns the third decimal of 0.123 into a zero, while 1234567.891 with the
  // same precision keeps its seven integer digits and both decimals. -0.04 rounds to zero at one
  // decimal and is written without its minus sign.
  struct Case {
    double value;
    int precision, digits;
    const char* decimal;
    const char* group;
    const char* want;
  } const cases[] = {
      {2.5, 2, 1, ".", ",", "2.5"},
      {0.123, 2, 3, ".", ",", "0.120"},  // two significant digits
      {3, 0, 0, ".", ",", "3"},
      {-1000, 2, 1, ".", ",", "-1,000.0"},  // integer digits are kept
      {999.96, 2, 1, ".", ",", "1,000.0"},  // grouped after rounding
      {1234567.891, 2, 2, ",", "\u00a0", "1\u00a0234\u00a0567,89"},
      {-0.04, 2, 1, ".", ",", "0.0"},
      {100, 2, 1, ",", " ", "100,0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatMeterNumber(c.value, c.precision, c.digits, c.decimal, c.group), c.want)
        << c.value;
}

// Converting NaN or a double outside int's range to int is undefined in C++, so these inputs need
// results of their own: 0 and the nearer limit.
TEST(MeterNumberTest, TruncIntHoldsItsRange) {
  EXPECT_EQ(TruncInt(-2.9), -2);
  EXPECT_EQ(TruncInt(2.9), 2);
  EXPECT_EQ(TruncInt(std::nan("")), 0);
  EXPECT_EQ(TruncInt(1e300), std::numeric_limits<int>::max());
  EXPECT_EQ(TruncInt(-1e300), std::numeric_limits<int>::min());
}

}  // namespace
}  // namespace vemo
