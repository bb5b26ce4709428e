// Drawing on the spectrum chart, the microphone curve and the Nerda's curve
// commands, without a chart: positions are given in chart coordinates.
#include "devices/phones/SpektrumEditing.h"

#include <gtest/gtest.h>

#include "buslink/tests/support/FakePorts.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

using K = SpectrumKind;
using M = EditModifier;

// Gives the chart x of a point, so a test can aim at a point number and EditPointAt maps it back.
// The two devices space their points differently, which is why the device has to be passed along.
double Hz(DspDevice d, int point) {
  return SpectrumPointHz(d, point);
}

class EditorTest : public ::testing::Test {
 protected:
  // The spectrum lives outside the editors and is passed into each call. An editor itself keeps
  // what is drawn (Shown), the range touched last (ChangedLo..ChangedHi) and the last point of a
  // drag, so the order of calls within a test matters.
  DspSpectra s;
  SpectrumEditor farel{DspDevice::LorvinFarel}, nerda{DspDevice::NerdaRK14};
};

TEST_F(EditorTest, PositionsOfBothCharts) {
  struct Case {
    DspDevice device;
    double x, y;
    K kind;
    bool ok;
    int point;
    int32_t value;
  };
  const auto F = DspDevice::LorvinFarel, N = DspDevice::NerdaRK14;
  // The Nerda has a point each 31.25 Hz from 0, so 1000 Hz is point 32 and 7990 Hz rounds to 256,
  // one past the end. Values are rounded before the range check: 127.4 on the microphone curve
  // becomes 127 and passes, 127.6 becomes 128 and is refused, and -0.6 becomes -1 and is refused.
  for (const Case& c : {
           Case{F, 34, 10, K::Vzdalene, true, 0, 10},
           Case{F, 8680, 32767, K::Blizke, true, 255, 32767},
           Case{F, 8714, 1, K::Vzdalene, false, 256, 1},
           Case{F, 17, 1, K::Vzdalene, false, -1, 1},
           Case{F, 500, 40000, K::Vzdalene, false, 14, 40000},
           Case{F, 500, 127.4, K::Mikrofon, true, 14, 127},
           Case{F, 500, 127.6, K::Mikrofon, false, 14, 128},
           Case{N, 0, 5, K::Reproduktor, true, 0, 5},
           Case{N, 31.25, 5, K::Reproduktor, true, 1, 5},
           Case{N, 7968.75, 5, K::Reproduktor, true, 255, 5},
           Case{N, 7990, 5, K::Reproduktor, false, 256, 5},
           Case{N, 1000, -0.6, K::Vzdalene, false, 32, -1},
       }) {
    int point = 0;
    int32_t value = 0;
    EXPECT_EQ(EditPointAt(c.device, c.x, c.y, c.kind, point, value), c.ok) << c.x << " " << c.y;
    // Point and value are filled in on a refusal too, so a caller has to look at the result before
    // using them as an index or a value.
    EXPECT_EQ(point, c.point) << c.x;
    EXPECT_EQ(value, c.value) << c.y;
  }
}

TEST_F(EditorTest, ShiftSetsPointsAndFillsWhatAFastDragSkips) {
  const auto F = DspDevice::LorvinFarel;
  farel.Redraw(s, K::Vzdalene);
  // 40000 is above what this curve takes, so the press writes nothing. ChangedHi stays -1, which
  // marks an empty range with nothing to redraw.
  farel.Press(s, K::Vzdalene, M::Shift, Hz(F, 40), 40000);
  EXPECT_EQ(s.Far[40], 0);
  EXPECT_EQ(farel.ChangedHi, -1);
  farel.Press(s, K::Vzdalene, M::Shift, Hz(F, 10), 500);
  // The mouse jumps from point 10 to 20 with no event between, and the points skipped must get the
  // value as well, otherwise a quick stroke would leave gaps. Both ends belong to the filled
  // range.
  farel.Move(s, K::Vzdalene, M::Shift, Hz(F, 20), 500);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(s.Far[size_t(i)], i >= 10 && i <= 20 ? 500 : 0) << i;
  EXPECT_EQ(farel.ChangedLo, 10);
  EXPECT_EQ(farel.Shown[15], 500);
  // Backwards too, from the last point.
  farel.Move(s, K::Vzdalene, M::Shift, Hz(F, 17), 300);
  // Going back from 20 to 17 overwrites the last point too, so 20 drops to 300 while 16, outside
  // the new stroke, keeps 500 from the earlier one.
  EXPECT_EQ(s.Far[17], 300);
  EXPECT_EQ(s.Far[20], 300);
  EXPECT_EQ(s.Far[16], 500);

  farel.Release(s, K::Mikrofon, M::Shift, 0, 0);
  // The microphone curve ends at 127 after rounding. 127.4 is stored as 127, while 127.6 at the
  // next point is refused outright and not clamped, so that point stays 0.
  farel.Press(s, K::Mikrofon, M::Shift, Hz(F, 3), 127.4);
  EXPECT_EQ(s.Mic[3], 127);
  farel.Press(s, K::Mikrofon, M::Shift, Hz(F, 4), 127.6);
  EXPECT_EQ(s.Mic[4], 0);
}

TEST_F(EditorTest, ShiftOnANearPointSetsItsFourWords) {
  for (const auto d : {DspDevice::LorvinFarel, DspDevice::NerdaRK14}) {
    DspSpectra n;
    SpectrumEditor e(d);
    e.Redraw(n, K::Blizke);
    e.Press(n, K::Blizke, M::Shift, Hz(d, 7), 1200);
    // A near point stands for four of the 1024 words. Counting the words equal to 1200 over the
    // whole spectrum proves that no other word was hit; the loop after it proves that the four are
    // the ones NearPointWords names.
    int set = 0;
    for (int32_t w : n.Near) set += w == 1200;
    EXPECT_EQ(set, 4);
    for (int w : NearPointWords(d, 7)) EXPECT_EQ(n.Near[size_t(w)], 1200);
    EXPECT_EQ(e.Shown[7], 1200);
  }
}

TEST_F(EditorTest, CtrlPullsABumpElevenPointsWide) {
  const auto F = DspDevice::LorvinFarel;
  // A sloped curve instead of a flat one shows that the bump is added to what each point already
  // holds and does not replace it.
  for (int i = 0; i < 256; ++i) s.Far[size_t(i)] = 1000 + i;
  const auto before = s.Far;
  farel.Redraw(s, K::Vzdalene);
  // The press fixes the point and the starting height, and later moves change the height alone.
  // Here the pull is 100 - 50 = 50, applied around point 100 although the mouse has gone on to
  // 130.
  farel.Press(s, K::Vzdalene, M::Ctrl, Hz(F, 100), 50);
  farel.Move(s, K::Vzdalene, M::Ctrl, Hz(F, 130), 100);  // the point does not follow
  EXPECT_EQ(s.Far, before);                              // a preview only
  EXPECT_EQ(farel.ChangedLo, 95);
  EXPECT_EQ(farel.ChangedHi, 105);
  EXPECT_DOUBLE_EQ(farel.Shown[100], 1100 + 50);
  farel.Release(s, K::Vzdalene, M::Ctrl, 0, -5);  // where it is let go does not matter
  // The pull of 50 is weighted 0 to 5 fifths up to the centre and back down, giving steps of 10.
  // The two outermost points, 95 and 105, lie in the changed range but have weight 0 and keep
  // their values.
  const int bump[] = {0, 10, 20, 30, 40, 50, 40, 30, 20, 10, 0};
  for (int i = 0; i < 256; ++i) {
    const int add = i >= 95 && i <= 105 ? bump[i - 95] : 0;
    EXPECT_EQ(s.Far[size_t(i)], before[size_t(i)] + add) << i;
  }
  EXPECT_DOUBLE_EQ(farel.Shown[100], 1150);  // the chart from the spectrum again
  EXPECT_FALSE(farel.HasLast());
}

TEST_F(EditorTest, TheBumpWindowAtTheLowEdge) {
  // Farel points 0..7, Nerda 1..7 (its point 0 is never edited so).
  for (const auto& [device, lo] :
       {std::pair{DspDevice::LorvinFarel, 0}, std::pair{DspDevice::NerdaRK14, 1}}) {
    DspSpectra t;
    SpectrumEditor e(device);
    e.Redraw(t, K::Reproduktor);
    e.Press(t, K::Reproduktor, M::Ctrl, Hz(device, 2), 10);
    // The pull is 60 - 10 = 50 at point 2, whose window of five points to each side would begin at
    // -3 and is cut at the low end. Point 2 still gets the full 50, although it is only one or two
    // steps from the edge. The right side is the usual slope, down to 10 at point 6 and 0 at point
    // 7.
    e.Move(t, K::Reproduktor, M::Ctrl, Hz(device, 2), 60);
    EXPECT_EQ(e.ChangedLo, lo);
    EXPECT_EQ(e.ChangedHi, 7);
    e.Release(t, K::Reproduktor, M::Ctrl, 0, 0);
    // Left of the point the weight counts from the clipped edge.
    EXPECT_EQ(t.Speaker[size_t(lo)], 0);
    EXPECT_EQ(t.Speaker[2], 50);
    EXPECT_EQ(t.Speaker[7], 0);
    EXPECT_EQ(t.Speaker[6], 10);
    EXPECT_EQ(t.Speaker[8], 0);
  }
}

TEST_F(EditorTest, NerdaPointZeroCountsAsNone) {
  const auto N = DspDevice::NerdaRK14;
  nerda.Redraw(s, K::Vzdalene);
  // The value is stored at point 0 as usual, but the editor does not remember that point as the
  // start of a stroke. The following move to 6 therefore has nothing to fill from, and points
  // between them stay 0.
  nerda.Press(s, K::Vzdalene, M::Shift, Hz(N, 0), 400);
  EXPECT_EQ(s.Far[0], 400);
  EXPECT_FALSE(nerda.HasLast());
  nerda.Move(s, K::Vzdalene, M::Shift, Hz(N, 6), 400);
  EXPECT_EQ(s.Far[3], 0);  // the drag starts over at point 6
  EXPECT_EQ(s.Far[6], 400);
}

TEST_F(EditorTest, ReleaseWithoutCtrlDropsThePreview) {
  const auto F = DspDevice::LorvinFarel;
  s.Mic.fill(20);
  farel.Redraw(s, K::Mikrofon);
  farel.Press(s, K::Mikrofon, M::Ctrl, Hz(F, 50), 20);
  farel.Move(s, K::Mikrofon, M::Ctrl, Hz(F, 50), 70);
  EXPECT_DOUBLE_EQ(farel.Shown[50], 70);
  // Letting go without Ctrl cancels the pull of 50: the spectrum was never touched by the preview,
  // and the chart is drawn from it again as a whole, hence ChangedHi is 255 and not the end of the
  // bump.
  farel.Release(s, K::Mikrofon, M::None, Hz(F, 50), 70);
  for (int32_t v : s.Mic) EXPECT_EQ(v, 20);
  EXPECT_DOUBLE_EQ(farel.Shown[50], 20);
  EXPECT_EQ(farel.ChangedHi, 255);
  // The next Ctrl release has no last point.
  farel.Release(s, K::Mikrofon, M::Ctrl, Hz(F, 50), 70);
  for (int32_t v : s.Mic) EXPECT_EQ(v, 20);
}

// On the near chart a pull multiplies instead of adding. Each value is scaled by 1 + 0.5 * weight
// * d / top, where top is the largest value shown at that moment, so a word keeps its sign and its
// proportion to the other words of its point.
TEST_F(EditorTest, NearBumpScalesItsWordsByTheLargestShownValue) {
  for (const auto d : {DspDevice::LorvinFarel, DspDevice::NerdaRK14}) {
    DspSpectra n;
    n.Near.fill(-100);  // signed words, shown as 100
    for (int w : NearPointWords(d, 255)) n.Near[size_t(w)] = 400;
    SpectrumEditor e(d);
    e.Redraw(n, K::Blizke);
    e.Press(n, K::Blizke, M::Ctrl, Hz(d, 255), 100);
    e.Move(n, K::Blizke, M::Ctrl, Hz(d, 255), 300);
    // d = 200, the largest shown 400: point 250 has weight 0, 255 weight 5.
    EXPECT_DOUBLE_EQ(e.Shown[250], 100);
    // Traced through: point 251 becomes 100 * 1.25 = 125 and point 255 becomes 400 * 2.25 = 900.
    // Since 255 is the last point, the window has no right half.
    EXPECT_DOUBLE_EQ(e.Shown[251], 100 * (1 + 0.5 * 1 * 200 / 400));
    EXPECT_DOUBLE_EQ(e.Shown[255], 400 * (1 + 0.5 * 5 * 200 / 400));
    EXPECT_EQ(e.ChangedLo, 250);
    EXPECT_EQ(e.ChangedHi, 255);
    const auto before = n.Near;
    // The release scales the original words again, but by the top of the chart as it now stands,
    // which is the previewed 900. The stored values are thus smaller than the previewed ones: the
    // words of 255 end at 622 and those of 251 at -111.
    e.Release(n, K::Blizke, M::Ctrl, Hz(d, 255), 300);
    // The largest shown at the release is the preview's 255: 400 * 2.25.
    const double top = 400 * (1 + 0.5 * 5 * 200 / 400.0);
    std::vector<int> touched;
    for (int p = 250; p <= 255; ++p)
      for (int w : NearPointWords(d, p)) touched.push_back(w);
    // Words outside the window must come through bit for bit. Those of points 250 to 255 are
    // skipped here, and one word each of 251 and 255 is checked below.
    for (int w = 0; w < int(kNearValues); ++w) {
      const bool in = std::find(touched.begin(), touched.end(), w) != touched.end();
      if (!in) {
        EXPECT_EQ(n.Near[size_t(w)], before[size_t(w)]) << w;
      }
    }
    const int w251 = NearPointWords(d, 251)[0];
    EXPECT_EQ(n.Near[size_t(w251)], RoundHalfEven32(-100 * (1 + 0.5 * 200 / top)));
    const int w255 = NearPointWords(d, 255)[3];
    EXPECT_EQ(n.Near[size_t(w255)], RoundHalfEven32(400 * (1 + 0.5 * 5 * 200 / top)));
  }
}

TEST_F(EditorTest, NearPreviewScalesByPointsItRedrewBefore) {
  const auto F = DspDevice::LorvinFarel;
  s.Near.fill(100);
  farel.Redraw(s, K::Blizke);
  farel.Press(s, K::Blizke, M::Ctrl, Hz(F, 255), 100);
  // The top starts at 100 and is read afresh for each point. Point 251 becomes 100 * (1 + 100 /
  // 100) = 200 and raises it, so 252 gets 100 * (1 + 200 / 200) = 200, then 253 gets 250 and 254
  // gets 100 * (1 + 400 / 250) = 260. Drawing the points in another order would give other
  // numbers.
  farel.Move(s, K::Blizke, M::Ctrl, Hz(F, 255), 300);
  // d = 200; the largest shown grows as the points are redrawn in order.
  const double shown[] = {100, 200, 200, 250, 260, 100 * (1 + 0.5 * 5 * 200 / 260)};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(farel.Shown[size_t(250 + i)], shown[i]) << i;
}

TEST_F(EditorTest, NearBumpOnAFlatZeroChartChangesNothing) {
  const auto F = DspDevice::LorvinFarel;
  farel.Redraw(s, K::Blizke);
  farel.Press(s, K::Blizke, M::Ctrl, Hz(F, 30), 0);
  // The pull is 900, but the largest shown value is 0 and would be the divisor. The result has to
  // be a plain 0, not a NaN on the chart or in the words.
  farel.Move(s, K::Blizke, M::Ctrl, Hz(F, 30), 900);
  EXPECT_DOUBLE_EQ(farel.Shown[30], 0);
  farel.Release(s, K::Blizke, M::Ctrl, Hz(F, 30), 900);
  for (int32_t w : s.Near) EXPECT_EQ(w, 0);
}

TEST_F(EditorTest, NearBumpStaysInsideTheSignedWord) {
  const auto F = DspDevice::LorvinFarel;
  for (int w : NearPointWords(F, 40)) s.Near[size_t(w)] = 30000;
  for (int w : NearPointWords(F, 41)) s.Near[size_t(w)] = -30000;
  farel.Redraw(s, K::Blizke);
  farel.Press(s, K::Blizke, M::Ctrl, Hz(F, 40), 0);
  // No move comes before this release, so the pull is taken from its own height, 32767 - 0. The
  // factor at point 40 is 1 + 2.5 * 32767 / 30000, about 3.7, which takes 30000 far past a 16-bit
  // word. The words stop at 32767 and -32768; wrapping round would flip their sign.
  farel.Release(s, K::Blizke, M::Ctrl, Hz(F, 40), 32767);
  EXPECT_EQ(s.Near[size_t(NearPointWords(F, 40)[0])], 32767);
  EXPECT_EQ(s.Near[size_t(NearPointWords(F, 41)[0])], -32768);
}

TEST(MicrophoneCurve, JoinPeaksFillsLowRunsBeforePoint30) {
  SpectrumCurve r{};
  r.fill(60);
  for (int i = 0; i < 9; ++i) r[size_t(i)] = 0;    // R[1..9]
  r[9] = 100;                                      // R[10]
  for (int i = 29; i < 40; ++i) r[size_t(i)] = 5;  // R[30..40]: a run ending after 30
  // The first run is bridged from R[1] = 0 to R[10] = 100 over 9 steps with integer division. The
  // first bridged point gets step 0 and the last step 7, so R[9] is 700 / 9 = 77 and the line
  // jumps to 100 from there. The run of 5s ends beyond point 30 and is not touched.
  JoinMicrophonePeaks(r);
  const int32_t joined[] = {0, 0, 11, 22, 33, 44, 55, 66, 77, 100};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(r[size_t(i)], joined[i]) << i + 1;
  for (int i = 29; i < 40; ++i) EXPECT_EQ(r[size_t(i)], 5) << i + 1;
  EXPECT_EQ(r[40], 60);

  // A run in the middle starts from the point before it.
  r.fill(60);
  r[10] = 200;  // R[11]
  r[11] = r[12] = r[13] = 0;
  r[14] = 80;  // R[15]
  // Four steps lead from R[11] = 200 to R[15] = 80, giving 200, 170 and 140 for the points
  // between. The peak and the end point themselves are not changed.
  JoinMicrophonePeaks(r);
  EXPECT_EQ(r[11], 200);  // R[12] = R[11] + 0
  EXPECT_EQ(r[12], 200 + 1 * (80 - 200) / 4);
  EXPECT_EQ(r[13], 200 + 2 * (80 - 200) / 4);

  SpectrumCurve low{};
  JoinMicrophonePeaks(low);  // no high point at all: left alone
  for (int32_t v : low) EXPECT_EQ(v, 0);
}

TEST(MicrophoneCurve, CorrectionValues) {
  SpectrumCurve r{};
  r[1] = 100;
  r[2] = 40;
  r[3] = 30000;
  r[4] = 8000;  // 10000 / 8000 = 1.25
  r[5] = 4000;  // 2.5 rounds to 2
  // Each value is the target divided by the curve, rounded half to even and capped at 127: 10000 /
  // 100 = 100, 10000 / 40 = 250 becomes 127, and 10000 / 30000 becomes 0. A curve value of 0 gives
  // 127 instead of a division by zero.
  const SpectrumCurve c = MicrophoneCorrection(r, 10000);
  EXPECT_EQ(c[0], 127);
  EXPECT_EQ(c[1], 100);
  EXPECT_EQ(c[2], 127);
  EXPECT_EQ(c[3], 0);
  EXPECT_EQ(c[4], 1);
  EXPECT_EQ(c[5], 2);
  // With a target of 0 the quotient is 0 wherever the curve has a value, but an empty point still
  // gives 127: the check for a zero curve value comes before the target matters.
  const SpectrumCurve zero = MicrophoneCorrection(r, 0);
  EXPECT_EQ(zero[0], 127);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(zero[size_t(i)], 0);
  for (int32_t v : MicrophoneCorrection(SpectrumCurve{}, 5000)) EXPECT_EQ(v, 127);
}

TEST(CurveCommands, InversionTexts) {
  struct Case {
    const char *max, *factor;
    bool ok;
  };
  // The maximum must be a plain decimal integer from 0 to 126, so 127, an empty text and the
  // hexadecimal form $10 are refused. The factor may be a fraction and runs from 0 to 100, both
  // ends included.
  for (const Case& c : {Case{"0", "1.0", true}, Case{"126", "100", true}, Case{"100", "0", true},
                        Case{"128", "1", false}, Case{"-1", "1", false}, Case{"12.5", "1", false},
                        Case{"", "1", false}, Case{"127", "1", false}, Case{"$10", "1", false},
                        Case{"0", "101", false}, Case{"0", "abc", false}, Case{"0", "", false},
                        Case{"0", "-0.5", false}}) {
    int32_t m = -7;
    double k = -7;
    EXPECT_EQ(ReadInversion(c.max, c.factor, m, k), c.ok) << c.max << " " << c.factor;
  }
}

TEST(CurveCommands, Inversion) {
  struct Case {
    int32_t m;
    double k;
    int32_t before, after;
  };
  // With maximum 0 and factor 1 a value v becomes 127 - v, so 64 gives 63. Results stay within 1
  // to 126, as 127 and 0 show. With maximum 100, the values 50 and 101 give the same 122, so what
  // lies below the maximum is treated alike. Factor 0 flattens the curve to 126.
  for (const Case& c : {Case{0, 1, 64, 63}, Case{0, 1, 127, 1}, Case{0, 1, 0, 126},
                        Case{100, 1, 50, 122}, Case{100, 1, 101, 122}, Case{100, 1, 127, 1},
                        Case{0, 0, 90, 126}, Case{26, 0, 90, 126}, Case{0, 2, 100, 1}}) {
    SpectrumCurve curve{};
    curve.fill(c.before);
    InvertCurve(curve, c.m, c.k);
    for (int32_t v : curve) ASSERT_EQ(v, c.after) << c.m << " " << c.k << " " << c.before;
  }
}

class ExpressionTest : public ::testing::Test {
 protected:
  testing::FakeUi ui;
  testing::FakeProgress progress;
  SpectrumCurve c{};
  TPrvek* tree = nullptr;

  void SetUp() override {
    // The evaluator keeps its variables and error text in shared state reached through
    // Expression(), so it is cleared before each test; otherwise an error left by one test could
    // show up in the next.
    ResetExpressionState();
    SetPorts({&ui, &progress, nullptr});
  }
  void TearDown() override {
    FreeExpression(tree);
    SetPorts({});
  }
  // The fixture owns the parsed tree: the previous one is freed before the next parse, and
  // TearDown frees the last. An empty evaluator leaves ApplyCurveExpression with its own, while a
  // test can pass one that fails on purpose.
  bool Run(const std::string& text, const CurveEvaluator& evaluate = {}) {
    FreeExpression(tree);
    EXPECT_EQ(ParseExpression(text, tree), 0) << Expression().ExprError;
    return ApplyCurveExpression(c, tree, evaluate);
  }
};

TEST_F(ExpressionTest, OperandsOfEveryPoint) {
  c[0] = 100;
  c[1] = 4;
  ASSERT_TRUE(Run("Y*2"));
  EXPECT_EQ(c[0], 200);
  EXPECT_EQ(c[1], 8);
  // Res is the result of the previous point and starts at 0, so the command counts up: 1, 2, 3 to
  // 256. The old curve plays no part.
  ASSERT_TRUE(Run("Res+1"));
  for (int j = 0; j < 256; ++j) EXPECT_EQ(c[size_t(j)], j + 1);
  // Data[] and the statistics see the curve before the command.
  ASSERT_TRUE(Run("Data[255-X]+MaxData*0+MinData-MeanData*0"));
  for (int j = 0; j < 256; ++j) EXPECT_EQ(c[size_t(j)], 256 - j + 1);
  ASSERT_TRUE(Run("MeanData"));
  EXPECT_EQ(c[0], 130);  // the mean of 257 - j is 129.5
  // Indexes outside the curve, and names with no meaning for a curve command, read as 0 and raise
  // no error. ExprData is null after the run, so the shared state keeps no pointer into a curve
  // that may be gone.
  ASSERT_TRUE(Run("Data[300]+Data[0-1]+Value+Msg[0]"));
  for (int32_t v : c) EXPECT_EQ(v, 0);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(Expression().ExprData, nullptr);
}

TEST_F(ExpressionTest, AnErrorAtPoint200LeavesTheCurve) {
  for (int j = 0; j < 256; ++j) c[size_t(j)] = j % 100;
  const SpectrumCurve before = c;
  // An evaluator reports failure by returning true, with the text in ExprError; the result itself
  // goes out through r. Failing at 200 means that 200 points have already been computed with
  // success.
  const CurveEvaluator failAt200 = [](const TPrvek* t, double& r, double value, double res) {
    if (Expression().ExprX == 200) {
      Expression().ExprError = "Neexistující prvek";
      return true;
    }
    return EvaluateExpression(t, r, TExprMessage{}, value, res);
  };
  EXPECT_FALSE(Run("X", failAt200));
  // The results are put into the curve only after the last point has succeeded. Without that,
  // points 0 to 199 would hold X by now and the user would be left with a half-changed curve.
  EXPECT_EQ(c, before);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[0].text, "Neexistující prvek");
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
}

}  // namespace
}  // namespace vemo
