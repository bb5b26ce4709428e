/*
 * Tests the analog meter through its model and its picture. The model supplies the geometry, such
 * as tick points, needle angles and number positions, and the tests look up the picture's pixels
 * at those points. Property writes redraw the picture at once, so it can be read right after a
 * write without waiting for a paint event.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "controls/MetersUnit.h"
#include "controls/QtGraphics.h"

namespace vemo {
namespace {

TColor PixelOf(const QImage& img, Point p) {
  return FromQColor(img.pixelColor(p.x, p.y));
}

TEST(AnalogMeterTest, ConstructedState) {
  TAnalogMeter m;
  EXPECT_EQ(m.geometry(), QRect(0, 0, 241, 105));
  EXPECT_EQ(m.font().family(), "Arial");
  EXPECT_EQ(m.font().pointSize(), 8);
  EXPECT_EQ(m.FontColor(), clWhite);
  EXPECT_EQ(m.BevelWidth(), 5);
  EXPECT_EQ(m.Model().InnerRect(), (Rect{6, 6, 236, 100}));
  m.resize(20, 105);
  // The width cannot fall below two bevels of 5 plus the face of 20.
  EXPECT_EQ(m.width(), 30);  // the frame and a 20-pixel face
  m.SetBevelWidth(200);
  // The bevel is limited by the same rule from the other side: a width of 30 leaves (30 - 20) / 2
  // = 5, whatever was asked.
  EXPECT_EQ(m.BevelWidth(), (30 - 20) / 2);
}

TEST(AnalogMeterTest, WritesPaintAtOnceAndKeepTheNumbersAsDrawn) {
  TAnalogMeter m;
  m.show();
  const AnalogMeterModel& model = m.Model();
  // A deep copy, so that the drawing before the colour change can be compared with the one after
  // it.
  const QImage before = m.Picture().copy();
  // The middle tick stands straight up from the arc.
  const Point tick = model.PointAt(model.Radius() + 2, model.TickAngle(25));
  EXPECT_EQ(PixelOf(before, tick), clLime);
  EXPECT_EQ(PixelOf(before, {10, 10}), clBlack);  // the face

  m.SetColor1(clBlue);  // no paint event needed
  const QImage after = m.Picture();
  EXPECT_EQ(PixelOf(after, tick), clBlue);
  // Metrics taken for the image itself give text sizes at its resolution.
  const QFontMetrics fm(m.font(), &after);
  // Steps over the big ticks, where the numbers stand, and demands that each number's box is
  // unchanged by the new tick colour.
  for (int i = 0; i < model.Ticks(); i += model.BigTicksDiv()) {
    const QString text = QString::fromStdString(model.NumberText(i));
    const Point at = model.NumberPos(i, fm.horizontalAdvance(text), fm.height());
    const QRect box(at.x, at.y, fm.horizontalAdvance(text), fm.height());
    EXPECT_EQ(before.copy(box), after.copy(box)) << i;
  }

  // The window shows the picture inside its bevels.
  const QImage shown = m.grab().toImage();
  EXPECT_EQ(FromQColor(shown.pixelColor(tick.x, tick.y)), clBlue);
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(m.palette().color(QPalette::Light).rgb()));
  EXPECT_EQ(shown.pixelColor(240, 104), QColor(m.palette().color(QPalette::Dark).rgb()));
  EXPECT_EQ(shown.pixelColor(5, 5),
            QColor(m.palette().color(QPalette::Dark).rgb()));  // lowered inner bevel
}

TEST(AnalogMeterTest, PositionMovesTheNeedle) {
  TAnalogMeter m;
  m.show();
  const AnalogMeterModel& model = m.Model();
  auto along = [&](double position, int d) {
    return model.PointAt(d, model.NeedleAngle(position));
  };
  const Point oldNeedle = along(0, 40);
  EXPECT_EQ(PixelOf(m.Picture(), oldNeedle), clWhite);
  m.SetPosition(7);
  // 7 is held to 5, the end of the default scale, and the needle is drawn there.
  EXPECT_EQ(m.Position(), 5.0);
  EXPECT_EQ(PixelOf(m.Picture(), oldNeedle), clBlack);  // erased
  EXPECT_EQ(PixelOf(m.Picture(), along(5, 40)), clWhite);
}

}  // namespace
}  // namespace vemo
