/*
 * Checks the logic of clickable switches apart from a window: which clicks and keys change the
 * state, how the animation runs and where the shapes lie. The two stateful models are driven by
 * calls with coordinates or tick counts, and their OnChange handler counts the changes. The lever
 * and push-pull layouts are free functions of sizes, step and orientation, checked on plain
 * values. The step links the two halves: it runs from plus half the number of steps when off to
 * minus that half when on, and the layouts take this step and half as arguments.
 */
#include "controls/SwitchesModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vemo {
namespace {

TEST(AreaTest, EmptyAndInside) {
  EXPECT_TRUE(TArea{}.Empty());
  EXPECT_TRUE((TArea{5, 5, 0, 10}.Empty()));
  EXPECT_TRUE((TArea{0, 10, 7, 7}.Empty()));
  // The order is left, right, top, bottom, unlike Rect, which has left, top, right, bottom. The
  // right and bottom edges lie outside, so (9, 19) is the last point inside.
  const TArea a{0, 10, 0, 20};
  EXPECT_FALSE(a.Empty());
  EXPECT_TRUE(a.Contains(0, 0));
  EXPECT_TRUE(a.Contains(9, 19));
  EXPECT_FALSE(a.Contains(10, 5));
  EXPECT_FALSE(a.Contains(5, 20));
}

struct ImageSwitchTest : ::testing::Test {
  ImageSwitchModel sw;
  int changes = 0;
  void SetUp() override {
    sw.OnChange = [this] { ++changes; };
  }
};

TEST_F(ImageSwitchTest, WithoutAreasAnyClickToggles) {
  // Both areas start out empty, and while either is empty a click anywhere toggles. So the point
  // (5, 30), outside the one area set below, still switches off.
  EXPECT_TRUE(sw.MouseDown(3, 3));
  EXPECT_TRUE(sw.SwitchState());
  sw.OnArea() = {0, 10, 0, 20};  // one area alone still toggles
  EXPECT_TRUE(sw.MouseDown(5, 30));
  EXPECT_FALSE(sw.SwitchState());
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(sw.MouseMove(5, 5, true));  // drags need both areas
  sw.SetSwitchState(true);                 // no OnChange
  EXPECT_EQ(changes, 2);
  // KeyDown toggles just when its argument is true. SetSwitchState left the switch on, so the
  // toggle ends at off.
  EXPECT_FALSE(sw.KeyDown(false));
  EXPECT_TRUE(sw.KeyDown(true));
  EXPECT_FALSE(sw.SwitchState());
  EXPECT_EQ(changes, 3);
}

TEST_F(ImageSwitchTest, UpperHalfSwitchesOnLowerHalfOff) {
  // Resize comes before the areas are set, because it would scale areas already there.
  sw.Resize(10, 40);
  sw.OnArea() = {0, 10, 0, 20};
  sw.OffArea() = {0, 10, 20, 40};
  // The result tells whether a change took place: an off click on a switch that is off gives false
  // and no OnChange.
  EXPECT_FALSE(sw.MouseDown(5, 30));  // off already
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(sw.MouseDown(5, 5));
  EXPECT_TRUE(sw.SwitchState());
  EXPECT_FALSE(sw.MouseDown(5, 5));
  EXPECT_FALSE(sw.MouseMove(5, 30, false));  // no button held
  EXPECT_TRUE(sw.MouseMove(5, 30, true));
  EXPECT_FALSE(sw.SwitchState());
  EXPECT_EQ(changes, 2);
}

TEST_F(ImageSwitchTest, APointInBothAreasSwitchesOnAndBackOff) {
  sw.OnArea() = {0, 20, 0, 30};
  sw.OffArea() = {0, 20, 10, 40};
  // The on area is looked at first and switches on, then the off area switches back. The click
  // returns true although the state ends as it began.
  EXPECT_TRUE(sw.MouseDown(5, 15));
  EXPECT_FALSE(sw.SwitchState());
  EXPECT_EQ(changes, 2);
}

TEST_F(ImageSwitchTest, AreasScaleWithTheSize) {
  sw.OnArea() = {0, 20, 0, 20};
  sw.OffArea() = {3, 17, 20, 40};
  // The areas refer to a starting size of 20 by 40, so the factors are 40 / 20 = 2 across and 120
  // / 40 = 3 down: 3 and 17 become 6 and 34, 20 and 40 become 60 and 120.
  EXPECT_EQ(sw.Resize(40, 120), (Size{40, 120}));
  EXPECT_EQ(sw.OnArea(), (TArea{0, 40, 0, 60}));
  EXPECT_EQ(sw.OffArea(), (TArea{6, 34, 60, 120}));
  // The scaling uses the size after the limit, 5 by 5, not the requested 2 by 3. Then 34 * 5 / 40
  // = 4.25 gives 4 and 60 * 5 / 120 = 2.5 gives 2.
  EXPECT_EQ(sw.Resize(2, 3), (Size{5, 5}));      // 5 pixels at least
  EXPECT_EQ(sw.OffArea(), (TArea{0, 4, 2, 5}));  // truncated
  EXPECT_EQ(sw.RefWidth(), 5);
  EXPECT_EQ(sw.RefHeight(), 5);
}

TEST(SwitchLookTest, HotPicturesWhenMouseOverOrFocused) {
  EXPECT_EQ(LookOf(true, false), SwitchLook::OnImage);
  EXPECT_EQ(LookOf(true, true), SwitchLook::OnMouseImage);
  EXPECT_EQ(LookOf(false, false), SwitchLook::OffImage);
  EXPECT_EQ(LookOf(false, true), SwitchLook::OffMouseImage);
}

struct AniSwitchTest : ::testing::Test {
  AniSwitchModel sw;
  int changes = 0;
  void SetUp() override {
    sw.OnChange = [this] { ++changes; };
  }
};

TEST_F(AniSwitchTest, Steps) {
  EXPECT_EQ(sw.Steps(), 6);
  EXPECT_EQ(sw.Step(), 3);
  EXPECT_EQ(sw.Interval(), 50);
  EXPECT_EQ(sw.Orientation(), udVertical);
  // The number is held to 10 at most and stored as its half: 7 gives 3 and reads back as 6, 99
  // gives 5 and reads as 10. Below 2 the half is 0 and the number reads as 1.
  struct Case {
    int written, half, reads;
  } const cases[] = {{7, 3, 6}, {1, 0, 1},   {0, 0, 1},  {-5, 0, 1},
                     {2, 1, 2}, {10, 5, 10}, {99, 5, 10}};
  for (const Case& c : cases) {
    sw.SetSteps(c.written);
    EXPECT_EQ(sw.HalfSteps(), c.half) << c.written;
    EXPECT_EQ(sw.Steps(), c.reads) << c.written;
  }
  sw.SetSteps(7);
  // The resting step follows both the state and the number of steps. With a half of 0 the ends are
  // 1 and -1, so the sign still tells off from on.
  sw.SetSwitchState(true);
  EXPECT_EQ(sw.Step(), -3);
  sw.SetSteps(1);
  EXPECT_EQ(sw.Step(), -1);
  sw.SetSwitchState(false);
  EXPECT_EQ(sw.Step(), 1);
  EXPECT_EQ(changes, 0);
  sw.SetInterval(0);
  EXPECT_EQ(sw.Interval(), 1);
}

TEST_F(AniSwitchTest, WithoutStepsTheSwitchJumps) {
  // Half of 1 is 0, which leaves nothing to animate: Toggle itself changes the state and calls
  // OnChange, and the timer stays off.
  sw.SetSteps(1);
  sw.Toggle(100);
  EXPECT_TRUE(sw.SwitchState());
  EXPECT_EQ(sw.Step(), -1);
  EXPECT_FALSE(sw.TimerEnabled());
  EXPECT_EQ(changes, 1);
  sw.Toggle(200);
  EXPECT_FALSE(sw.SwitchState());
  EXPECT_EQ(sw.Step(), 1);
  EXPECT_EQ(changes, 2);
}

TEST_F(AniSwitchTest, TheAnimationAcceleratesAndSwitchesAtTheEnd) {
  sw.Toggle(1000);
  EXPECT_EQ(sw.Step(), 2);  // one unit at once
  EXPECT_TRUE(sw.TimerEnabled());
  EXPECT_FALSE(sw.SwitchState());
  // A tick moves by the whole intervals since Toggle, at least one: 50 ms give 1 unit, 100 ms give
  // 2 (from 1 to -1), 150 ms give 3. The state and OnChange wait until the end is reached.
  sw.Tick(1050);
  EXPECT_EQ(sw.Step(), 1);
  sw.Tick(1100);
  EXPECT_EQ(sw.Step(), -1);
  EXPECT_EQ(changes, 0);
  sw.Tick(1150);  // 3 units, held at the end
  EXPECT_EQ(sw.Step(), -3);
  EXPECT_TRUE(sw.SwitchState());
  EXPECT_FALSE(sw.TimerEnabled());
  EXPECT_EQ(changes, 1);
  // Back, with a late first tick and a tick count that wraps.
  sw.Toggle(0xFFFFFFF0u);
  EXPECT_EQ(sw.Step(), -2);
  sw.Tick(0xFFFFFFF5u);  // less than an interval: still one unit
  EXPECT_EQ(sw.Step(), -1);
  // The time runs from Toggle at 0xFFFFFFF0, not from the tick before, and unsigned 32-bit
  // subtraction carries it across the wrap.
  sw.Tick(0x00000060u);  // 0x70 = 112 ms: two intervals
  EXPECT_EQ(sw.Step(), 1);
  // 128 ms are still two intervals, and 1 + 2 lands exactly on the end.
  sw.Tick(0x00000070u);
  EXPECT_EQ(sw.Step(), 3);
  EXPECT_FALSE(sw.SwitchState());
  EXPECT_EQ(changes, 2);
}

TEST_F(AniSwitchTest, OrientationExchangesASizeThatMatchedTheOldOne) {
  // A returned size is the one to take on; nullopt means the size can stay. 20 by 56 is upright
  // like the old orientation, so it is exchanged. The orientation is stored even when nullopt
  // comes back, as the upright case below shows.
  EXPECT_EQ(sw.SetOrientation(udHorizontal, 20, 56), (Size{56, 20}));
  EXPECT_EQ(sw.Orientation(), udHorizontal);
  EXPECT_EQ(sw.SetOrientation(udHorizontal, 56, 20), std::nullopt);  // unchanged
  EXPECT_EQ(sw.SetOrientation(udVertical, 20, 56), std::nullopt);    // already upright
  EXPECT_EQ(sw.Orientation(), udVertical);
  EXPECT_EQ(sw.SetOrientation(udHorizontal, 30, 30), std::nullopt);  // square
}

TEST(LeverSwitchTest, Offsets) {
  const LeverSizes s;  // lever 10 x 20, pipe 5 x 10
  // The offsets count from the middle along the travel, o1 and o2 for the pipe, o3 and o4 for the
  // lever. The on side is the off side with its signs turned: step 1 of 3 gives -2, 5, -1, 11 and
  // step -1 gives 2, -5, 1, -11.
  struct Case {
    int step, half;
    LeverOffsets want;
  } const cases[] = {
      // Off: pipe and lever below the middle.
      {3, 3, {0, 10, 8, 28}},
      // A third of the way: Q = (5 - 1) / 2, R = (10 - 3) / 2, 8 / 3 = 2.
      {1, 3, {-2, 3 + 2, 2 - 3, 2 + 6 + 3}},
      {0, 3, {-2, 2, -5, 5}},
      // On: Q = (-5 + 5) / 2 = 0; R = 0.
      {-3, 3, {0, -10, -8, -28}},
      {-1, 3, {(-1 + 5) / 2, -3 - 2, -2 + 3, -2 - 6 - 3}},
      // No steps.
      {1, 0, {0, 10, 8, 28}},
      {-1, 0, {0, -10, -8, -28}},
  };
  for (const Case& c : cases) {
    const LeverOffsets o = LeverOffsetsAt(s, c.step, c.half);
    EXPECT_EQ(o, c.want) << c.step << "/" << c.half << ": " << o.o1 << " " << o.o2 << " " << o.o3
                         << " " << o.o4;
  }
}

TEST(LeverSwitchTest, ShapesUprightAndTurned) {
  const LeverSizes s;
  // The middle of 56 is 28. The off offsets 0 and 10 put the pipe at 28 to 38, and 8 and 28 put
  // the lever at 36 to 56.
  const LeverDrawing v = LayoutLever(s, 20, 56, 3, 3, udVertical);
  EXPECT_EQ(v.plate, (Rect{1, 19, 19, 37}));
  EXPECT_EQ(v.slot, (Rect{7, 21, 13, 35}));
  EXPECT_EQ(v.pipe, (Rect{8, 28, 12, 38}));
  EXPECT_EQ(v.pipeRadiusX, 2);
  EXPECT_EQ(v.pipeRadiusY, 5);
  EXPECT_EQ(v.lever, (Rect{5, 36, 15, 56}));
  // Turned, width and height are passed the other way round and x and y change places: the lever's
  // (5, 36, 15, 56) becomes (36, 5, 56, 15).
  const LeverDrawing h = LayoutLever(s, 56, 20, 3, 3, udHorizontal);
  EXPECT_EQ(h.plate, (Rect{19, 1, 37, 19}));
  EXPECT_EQ(h.lever, (Rect{36, 5, 56, 15}));
  EXPECT_EQ(h.pipeRadiusX, 5);
  EXPECT_EQ(h.pipeRadiusY, 2);
}

TEST(LeverSwitchTest, SizesScaleAcrossAndAlongTheTravel) {
  const LeverSizes s;
  // Both sides double, and so do the measures 10, 20, 5, 10 and 3. In the horizontal case across
  // grows by 30 / 20 = 1.5 and along by 2, truncated: 5 * 1.5 = 7.5 gives 7 and 3 * 1.5 = 4.5
  // gives 4.
  EXPECT_EQ(ScaleLever(s, 20, 56, 40, 112, udVertical), (LeverSizes{20, 40, 10, 20, 6}));
  // Horizontal: across is the height.
  EXPECT_EQ(ScaleLever(s, 56, 20, 112, 30, udHorizontal), (LeverSizes{15, 40, 7, 20, 4}));
}

TEST(PushPullSwitchTest, FaceColours) {
  PushPullLook l;
  l.topColor = RGBToColor(200, 100, 0);
  l.bottomColor = RGBToColor(10, 20, 250);
  EXPECT_EQ(PushPullLowerFace(l, -3, 3), l.bottomColor);  // on
  EXPECT_EQ(PushPullLowerFace(l, 3, 3), l.topColor);      // off
  // Halfway, each channel is the mean of both colours: (200 + 10) / 2 = 105, (100 + 20) / 2 = 60,
  // (0 + 250) / 2 = 125.
  EXPECT_EQ(PushPullLowerFace(l, 0, 3), RGBToColor(105, 60, 125));
  EXPECT_EQ(PushPullUpperFace(l, -3, 3), l.topColor);
  // At the off end the upper face is the top colour at half brightness.
  EXPECT_EQ(PushPullUpperFace(l, 3, 3), RGBToColor(100, 50, 0));
  EXPECT_EQ(PushPullUpperFace(l, 1, 0), RGBToColor(100, 50, 0));  // no steps: N is 1
  // White on white stays white part of the way.
  l.topColor = clWhite;
  l.bottomColor = clWhite;
  // Mixing two equal colours must give the same colour back; shares truncated one by one could
  // fall short of 255.
  EXPECT_EQ(PushPullLowerFace(l, 1, 3), clWhite);
}

TEST(PushPullSwitchTest, PullOfZeroOrMoreMirrorsEveryX) {
  PushPullLook l;
  l.pullHeight = -12;
  const PushPullDrawing left = LayoutPushPull(l, 34, 64, 3, 3, udVertical);
  // Off: T1 = 0, so the lower face's corner is at (BW + PH, H/2 + R1).
  ASSERT_EQ(left.faces.size(), 5u);
  EXPECT_EQ(left.faces[0].color, l.sideColor);
  EXPECT_EQ(left.faces[0].points[2], (Point{9, 32 + 28}));
  EXPECT_EQ(left.faces[1].color, l.topColor);
  EXPECT_EQ(left.board, (Rect{2, 2, 34 - 2 - 12 - 5, 62}));
  l.pullHeight = 12;
  const PushPullDrawing right = LayoutPushPull(l, 34, 64, 3, 3, udVertical);
  for (size_t f = 0; f < 5; ++f) {
    // The counts must agree before the inner loop uses one index for both lists.
    ASSERT_EQ(right.faces[f].points.size(), left.faces[f].points.size());
    for (size_t i = 0; i < left.faces[f].points.size(); ++i)
      EXPECT_EQ(right.faces[f].points[i],
                (Point{34 - left.faces[f].points[i].x, left.faces[f].points[i].y}));
  }
  // Mirroring makes the board's edges change places: 2 to 15 on the left becomes 34 - 15 = 19 to
  // 34 - 2 = 32.
  EXPECT_EQ(right.board, (Rect{34 - 15, 2, 34 - 2, 62}));
  // Turned: the same figure with x and y exchanged.
  const PushPullDrawing turned = LayoutPushPull(l, 64, 34, 3, 3, udHorizontal);
  for (size_t f = 0; f < 5; ++f)
    for (size_t i = 0; i < right.faces[f].points.size(); ++i)
      EXPECT_EQ(turned.faces[f].points[i],
                (Point{right.faces[f].points[i].y, right.faces[f].points[i].x}));
  // A board of width 0 is left out altogether, so the optional rectangle is empty.
  l.boardWidth = 0;
  EXPECT_FALSE(LayoutPushPull(l, 34, 64, 0, 3, udVertical).board);
}

TEST(PushPullSwitchTest, OnTheUpperFaceTiltsFully) {
  PushPullLook l;
  l.pullHeight = -12;
  // On (S = -N): T1 = A1 with R1 = 28, T2 = 0 with R2 = 26.
  const PushPullDrawing d = LayoutPushPull(l, 34, 64, -3, 3, udVertical);
  // At the angle asin(12 / 28) an edge of 28 reaches 12 sideways, so d1 is 12. cos(2 * a1) = 1 - 2
  // * (12 / 28)^2 = 0.633 gives 17.7, rounded to 18 for e1. The corner expected below is therefore
  // (34, 50).
  const double a1 = std::asin(12.0 / 28);
  const int d1 = int(std::lround(std::sin(a1) * 28)), e1 = int(std::lround(std::cos(2 * a1) * 28));
  EXPECT_EQ(d.faces[1].points[3], (Point{34 - 12 + d1, 32 + e1}));
  EXPECT_EQ(d.faces[2].points[2], (Point{9, 32 - 26}));
  EXPECT_EQ(d.faces[1].color, l.bottomColor);
}

}  // namespace
}  // namespace vemo
