/*
 * Checks the picture, lever and push-pull switch widgets from outside: tests set properties or
 * send mouse, key and enter or leave events, then compare state, change counts and grabbed pixels.
 * Pixels are read through one helper that renders the widget anew, so each colour check sees the
 * state set just before it. The lever tests share a fixture whose clock stands still until a test
 * moves it, which makes the animation steps repeatable. Where a size change matters, the tests
 * process events before reading the scaled measures.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "controls/QtGraphics.h"
#include "controls/SwitchesUnit.h"

namespace vemo {
namespace {

// grab() renders the widget on the spot, so this also works for one that was never shown. The
// coordinates are pixels of the grabbed image, which match widget coordinates at a device pixel
// ratio of 1.
QColor At(QWidget& w, int x, int y) {
  return w.grab().toImage().pixelColor(x, y);
}

QPixmap Filled(int w, int h, Qt::GlobalColor c) {
  QPixmap p(w, h);
  p.fill(c);
  return p;
}

// The bevel is sampled at its innermost pixels: (2, 2) is the third from the top left, and (17,
// 37) the third from the bottom right of a 20 x 40 control. Light and dark trade places when the
// switch turns on.
TEST(ImageSwitchTest, BevelWithoutPictures) {
  TImageSwitch sw;
  EXPECT_EQ(sw.geometry(), QRect(0, 0, 20, 40));
  EXPECT_FALSE(sw.SwitchState());
  const QColor light = sw.palette().color(QPalette::Light).toRgb();
  // QColor compares 16-bit channels, while a grabbed pixel has 8 bits for each. Going through
  // rgb() rounds the palette colour the same way, so that equal colours compare equal.
  const QColor dark = QColor(sw.palette().color(QPalette::Dark).rgb());
  // Off: raised, 3 pixels wide.
  EXPECT_EQ(At(sw, 2, 2), light);
  EXPECT_EQ(At(sw, 17, 37), dark);
  EXPECT_EQ(At(sw, 10, 20), sw.palette().color(QPalette::Button));
  sw.SetSwitchState(true);
  EXPECT_EQ(At(sw, 2, 2), dark);
  EXPECT_EQ(At(sw, 17, 37), light);
}

// Each picture has its own colour, so the centre pixel tells which one was chosen from the state
// and the mouse position. The first picture also gives the control its size.
TEST(ImageSwitchTest, PicturesBySateAndMouse) {
  TImageSwitch sw;
  sw.SetOnImage(Filled(30, 50, Qt::red));
  EXPECT_EQ(sw.size(), QSize(30, 50));
  sw.SetOffImage(Filled(30, 50, Qt::blue));
  sw.SetOnMouseImage(Filled(30, 50, Qt::green));
  EXPECT_EQ(At(sw, 15, 25), QColor(Qt::blue));
  sw.SetSwitchState(true);
  EXPECT_EQ(At(sw, 15, 25), QColor(Qt::red));
  // Sent directly to the widget, the event is handled before sendEvent returns and does not depend
  // on where the real pointer is.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&sw, &enter);
  EXPECT_TRUE(sw.MouseInside());
  EXPECT_EQ(At(sw, 15, 25), QColor(Qt::green));
  sw.SetSwitchState(false);  // no off-with-mouse picture: the bevel
  EXPECT_EQ(At(sw, 1, 1), sw.palette().color(QPalette::Light));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&sw, &leave);
  EXPECT_EQ(At(sw, 15, 25), QColor(Qt::blue));
}

// An area lists its x range, then its y range. A click in the area of the present state changes
// nothing and reports nothing, and setting the state from code does not call OnChange either.
TEST(ImageSwitchTest, ClicksInTheAreas) {
  TImageSwitch sw;
  sw.resize(10, 40);
  sw.show();
  sw.OnArea() = {0, 10, 0, 20};
  sw.OffArea() = {0, 10, 20, 40};
  int changes = 0;
  sw.OnChange = [&] { ++changes; };
  QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(5, 30));
  EXPECT_FALSE(sw.SwitchState());
  EXPECT_EQ(changes, 0);
  QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(sw.SwitchState());
  QTest::mouseClick(&sw, Qt::RightButton, {}, QPoint(5, 30));  // any button
  EXPECT_FALSE(sw.SwitchState());
  EXPECT_EQ(changes, 2);
  sw.SetSwitchState(true);
  EXPECT_EQ(changes, 2);
  // Space toggles the switch and counts as the third change; Return leaves both state and count
  // alone.
  QTest::keyClick(&sw, Qt::Key_Space);
  EXPECT_FALSE(sw.SwitchState());
  QTest::keyClick(&sw, Qt::Key_Return);
  EXPECT_EQ(changes, 3);
  // Overlapping areas: on and back off, two changes.
  sw.OffArea() = {0, 10, 10, 40};
  // The point y = 15 lies in the on area (0 to 20) and in the widened off area (10 to 40), so the
  // count goes from 3 to 5 although the switch ends where it began.
  QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(5, 15));
  EXPECT_FALSE(sw.SwitchState());
  EXPECT_EQ(changes, 5);
  // The areas follow the size.
  sw.resize(20, 80);
  QApplication::processEvents();
  EXPECT_EQ(sw.OnArea(), (TArea{0, 20, 0, 40}));
  // After doubling, the on area reaches y = 40 and the off area starts at y = 20, so (15, 15) hits
  // the on area alone. Before the resize x = 15 lay outside both.
  QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(15, 15));
  EXPECT_TRUE(sw.SwitchState());
  // A smaller request is raised to 5 x 5.
  sw.resize(2, 2);
  EXPECT_EQ(sw.size(), QSize(5, 5));
}

// A lever switch on a clock the test moves.
struct LeverFixture : ::testing::Test {
  TLeverSwitch sw;
  // The tick source reads this field at each call, so assigning it moves the switch's time without
  // waiting.
  int64_t now = 1000;
  int changes = 0;
  void SetUp() override {
    sw.SetTickSource([this] { return now; });
    sw.OnChange = [this] { ++changes; };
    sw.show();
  }
};

using LeverSwitchTest = LeverFixture;

TEST_F(LeverSwitchTest, ConstructedState) {
  EXPECT_EQ(sw.size(), QSize(20, 56));
  EXPECT_EQ(sw.Lever(), clRed);
  EXPECT_EQ(sw.Pipe(), clWhite);
  EXPECT_EQ(sw.Interior(), clGray);
  EXPECT_EQ(sw.Front(), clAqua);
  EXPECT_EQ(sw.Screw(), clBlack);
  EXPECT_EQ(sw.LeverHeight(), 20);
  EXPECT_EQ(sw.LeverWidth(), 10);
  EXPECT_EQ(sw.PipeHeight(), 10);
  EXPECT_EQ(sw.PipeWidth(), 5);
  EXPECT_EQ(sw.ScrewSize(), 3);
  EXPECT_EQ(sw.Steps(), 6);
  EXPECT_EQ(sw.Interval(), 50);
  EXPECT_EQ(sw.Timer().interval(), 50);
  EXPECT_FALSE(sw.Timer().isActive());
  EXPECT_TRUE(sw.TabStop());
  EXPECT_EQ(sw.Orientation(), udVertical);
}

// The lever runs from the off end to -3, the on end for 6 steps. The click takes the first step at
// once; the ticks at 1050 and 1100 bring it past the middle to -1 with the state still off. Only
// the tick at 1150, which reaches the end, turns the state, stops the timer and reports one
// change.
TEST_F(LeverSwitchTest, ClickAnimatesOnTheTimer) {
  QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(sw.Model().Step(), 2);
  EXPECT_TRUE(sw.Timer().isActive());
  for (int64_t t : {1050, 1100}) {
    now = t;
    sw.TimerTick();
  }
  EXPECT_EQ(sw.Model().Step(), -1);
  EXPECT_FALSE(sw.SwitchState());
  now = 1150;
  sw.TimerTick();
  EXPECT_EQ(sw.Model().Step(), -3);
  EXPECT_TRUE(sw.SwitchState());
  EXPECT_FALSE(sw.Timer().isActive());
  EXPECT_EQ(changes, 1);
  // An interval of 0 still gives the timer 1 ms.
  sw.SetInterval(0);
  EXPECT_EQ(sw.Timer().interval(), 1);
  // One step: the space bar switches at once.
  sw.SetSteps(1);
  QTest::keyClick(&sw, Qt::Key_Space);
  EXPECT_FALSE(sw.SwitchState());
  EXPECT_FALSE(sw.Timer().isActive());
  EXPECT_EQ(changes, 2);
}

// Doubling the control from 20 x 56 to 40 x 112 doubles the lever from 10 x 20 to 20 x 40 and the
// screw from 3 to 6. Turning it swaps the control's sides without counting as such a scaling.
TEST_F(LeverSwitchTest, OrientationAndSizes) {
  sw.resize(40, 112);
  QApplication::processEvents();
  EXPECT_EQ(sw.LeverWidth(), 20);
  EXPECT_EQ(sw.LeverHeight(), 40);
  EXPECT_EQ(sw.ScrewSize(), 6);
  sw.resize(20, 56);
  QApplication::processEvents();
  sw.SetOrientation(udHorizontal);
  QApplication::processEvents();
  EXPECT_EQ(sw.size(), QSize(56, 20));
  EXPECT_EQ(sw.LeverWidth(), 10);  // the exchange keeps the sizes
  EXPECT_EQ(sw.LeverHeight(), 20);
  sw.resize(112, 40);
  QApplication::processEvents();
  EXPECT_EQ(sw.LeverWidth(), 20);
  EXPECT_EQ(sw.LeverHeight(), 40);
  sw.SetOrientation(udHorizontal);  // unchanged: nothing exchanged
  EXPECT_EQ(sw.size(), QSize(112, 40));
}

TEST_F(LeverSwitchTest, PaintsTheLeverAtItsEnd) {
  // Without a screw, the sampled pixels show just the lever or the background.
  sw.SetScrewSize(0);
  // Off: the lever sits below the middle, on: above.
  EXPECT_EQ(At(sw, 10, 50), QColor(Qt::red));
  EXPECT_EQ(At(sw, 10, 6), sw.palette().color(QPalette::Button));
  // Setting the state moves the lever to its other end without a timer tick.
  sw.SetSwitchState(true);
  EXPECT_EQ(At(sw, 10, 6), QColor(Qt::red));
}

// The resize event that arrives with show() must not be taken for a scaling from 20 x 56 to 56 x
// 20, which would distort the lever.
TEST(LeverSwitchHiddenTest, ATurnBeforeShowingKeepsTheSizes) {
  TLeverSwitch sw;  // a hidden widget gets its resize event when shown
  sw.SetOrientation(udHorizontal);
  sw.show();
  QApplication::processEvents();
  EXPECT_EQ(sw.size(), QSize(56, 20));
  EXPECT_EQ(sw.LeverWidth(), 10);
  EXPECT_EQ(sw.LeverHeight(), 20);
}

TEST(PushPullSwitchTest, ConstructedStateAndFaces) {
  TPushPullSwitch sw;
  sw.show();
  EXPECT_EQ(sw.size(), QSize(34, 64));
  EXPECT_EQ(sw.BottomColor(), 0xFF9F9Fu);
  EXPECT_EQ(sw.TopColor(), 0xFF0000u);
  EXPECT_EQ(sw.TopSideColor(), 0xFFDDDDu);
  EXPECT_EQ(sw.BottomSideColor(), 0x550000u);
  EXPECT_EQ(sw.SideColor(), 0x808080u);
  EXPECT_EQ(sw.BoardColor(), 0xFFFFFFu);
  EXPECT_EQ(sw.PushHeight(), 5);
  EXPECT_EQ(sw.PullHeight(), 12);
  EXPECT_EQ(sw.BoardWidth(), 4);
  EXPECT_EQ(sw.TopWidth(), 2);
  EXPECT_EQ(sw.BottomWidth(), 0);
  for (bool on : {false, true}) {
    sw.SetSwitchState(on);
    // Laying out the faces with the widget's own size, look and step gives the corners to sample,
    // so the test needs no fixed pixel positions.
    const PushPullDrawing d =
        LayoutPushPull(sw.Look(), 34, 64, sw.Model().Step(), sw.Model().HalfSteps(), udVertical);
    // The middle of the lower face.
    QPoint mid;
    // The mean of the corners lies inside a convex face, away from its edges.
    for (const Point& p : d.faces[1].points) mid += QPoint(p.x, p.y);
    mid /= int(d.faces[1].points.size());
    EXPECT_EQ(FromQColor(At(sw, mid.x(), mid.y())), on ? sw.BottomColor() : sw.TopColor()) << on;
  }
}

}  // namespace
}  // namespace vemo
