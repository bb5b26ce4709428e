/*
 * Checks the gauges, the lamp and the labelled lamp by setting properties and then reading single
 * pixels of the rendered widget. Rendering matters beyond the picture: painting runs the OnPaint
 * hook and can change the stored range, so the order of writes, grabs and reads is part of each
 * test. Expected places come from the default sizes or from font metrics, which keeps the tests
 * independent of the installed font.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include "controls/GaugesUnit.h"
#include "controls/QtGraphics.h"

namespace vemo {
namespace {

// Renders the whole widget anew for each call, so a test that counts paints must take one grab and
// read its pixels from that.
QColor At(QWidget& w, int x, int y) {
  return w.grab().toImage().pixelColor(x, y);
}

TEST(GaugeTest, ConstructedState) {
  TGauge g;
  EXPECT_EQ(g.geometry(), QRect(0, 0, 200, 40));
  EXPECT_EQ(g.ForeColor(), clBlue);
  EXPECT_EQ(g.BackColor(), clRed);
  EXPECT_EQ(g.Color(), clBlack);
  EXPECT_EQ(g.Progress(), 0);
  EXPECT_EQ(g.MinValue(), 0);
  EXPECT_EQ(g.MaxValue(), 100);
  EXPECT_TRUE(g.TextVisible());
}

TEST(GaugeTest, EmptyRangeIsWidenedWhenPainted) {
  TGauge g;
  g.SetMinValue(10);
  g.SetMaxValue(10);
  g.SetProgress(10);
  EXPECT_EQ(g.MaxValue(), 10);  // a write stores the value as given
  // The image is dropped; the grab is here because painting raises the maximum from 10 to 11.
  // Progress 10 is then 0 of 1, hence "0%".
  g.grab();
  EXPECT_EQ(g.MaxValue(), 11);
  EXPECT_EQ(g.PercentText(), "0%");
  EXPECT_EQ(At(g, 5, 5), QColor(Qt::red));  // empty bar
}

TEST(GaugeTest, OutOfRangeProgress) {
  TGauge g;
  // The text keeps the true ratio while the bar stops at the frame: column 198 is the last inside
  // a width of 200.
  g.SetProgress(150);
  EXPECT_EQ(g.PercentText(), "150%");
  EXPECT_EQ(At(g, 198, 5), QColor(Qt::blue));  // full to the last inner column
  EXPECT_EQ(At(g, 0, 5), QColor(Qt::black));   // frame
  g.SetProgress(-5);
  EXPECT_EQ(g.PercentText(), "-5%");
  EXPECT_EQ(At(g, 1, 5), QColor(Qt::red));
}

TEST(GaugeTest, OnPaintRunsFirstAndTextBoxIsOpaque) {
  TGauge g;
  int calls = 0;
  g.OnPaint = [&](QPainter&) { ++calls; };
  g.SetProgress(50);
  const QImage img = g.grab().toImage();
  EXPECT_EQ(calls, 1);
  // The text box is the inverse of the black frame: white.
  const QFontMetrics fm = g.fontMetrics();
  const Point at = CenteredText(200, 40, fm.horizontalAdvance("50%"), fm.height());
  EXPECT_EQ(img.pixelColor(at.x, at.y), QColor(Qt::white));
  // The box is centred on the bar's 50% boundary, near column 100, so its left neighbour still
  // lies in the filled half.
  EXPECT_EQ(img.pixelColor(at.x - 1, at.y), QColor(Qt::blue));
  g.SetTextVisible(false);
  EXPECT_EQ(At(g, 90, 20), QColor(Qt::blue));
  EXPECT_EQ(At(g, 110, 20), QColor(Qt::red));
}

TEST(Gauge3DTest, PaintsItsGradients) {
  TGauge3D g;
  g.SetProgress(50);
  g.SetTextVisible(false);
  const QImage img = g.grab().toImage();
  // First row of the bar is the fore colour, first row of the rest the back colour.
  EXPECT_EQ(img.pixelColor(10, 1), QColor(Qt::blue));
  EXPECT_EQ(img.pixelColor(150, 1), QColor(Qt::red));
  EXPECT_EQ(FromQColor(img.pixelColor(10, 20)), Lighter(clBlue, 50));
}

TEST(LedTest, ConstructedStateAndLitColour) {
  TLED led;
  EXPECT_EQ(led.geometry(), QRect(0, 0, 20, 20));
  EXPECT_FALSE(led.Lit());
  EXPECT_EQ(led.OnColor(), clLime);
  EXPECT_EQ(led.OffColor(), clGreen);
  EXPECT_EQ(At(led, 13, 13), QColor(0, 128, 0));
  led.SetLit(true);
  EXPECT_EQ(At(led, 13, 13), QColor(0, 255, 0));
  int clicks = 0;
  led.OnClick = [&] { ++clicks; };
  QTest::mouseClick(&led, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

TEST(LedLabelTest, SizeFollowsOnlyPositionChanges) {
  TLEDLabel led;
  EXPECT_EQ(led.size(), QSize(100, 20));
  EXPECT_EQ(led.LabelPosition(), lpRight);
  EXPECT_FALSE(led.Transparent());
  EXPECT_TRUE(led.Caption().empty());

  led.SetCaption("Zvonění");
  EXPECT_EQ(led.size(), QSize(100, 20));
  // The caption has changed since construction, yet writing the same position must not fit the
  // size to it.
  led.SetLabelPosition(lpRight);  // same value: no resize
  EXPECT_EQ(led.size(), QSize(100, 20));

  const QFontMetrics fm = led.fontMetrics();
  const int tw = fm.horizontalAdvance(QString::fromUtf8("Zvonění")), th = fm.height();
  led.SetLabelPosition(lpAbove);
  // One text height for the lamp, 5 pixels of gap and one for the caption: with th 16 and tw 50
  // that is 50 x 37.
  EXPECT_EQ(led.size(), QSize(tw, 2 * th + 5));
  led.SetLabelPosition(lpLeft);
  EXPECT_EQ(led.size(), QSize(th + tw + 5, th));
  led.SetCaption("Hovor probíhá");
  // The width still belongs to the earlier caption.
  EXPECT_EQ(led.size(), QSize(th + tw + 5, th));
}

TEST(LedLabelTest, SevenPixelsHighShowsOnlyTheCaption) {
  TLEDLabel led;
  led.SetCaption("Vstup 1");
  led.SetColor(clWhite);
  led.resize(100, 7);
  QImage img = led.grab().toImage();
  // Where the lamp would stand, only the background.
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 7; ++y) EXPECT_EQ(img.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
  // Somewhere the caption was written.
  bool ink = false;
  for (int x = 12; x < 100 && !ink; ++x)
    for (int y = 0; y < 7; ++y) ink = ink || img.pixelColor(x, y) != QColor(Qt::white);
  EXPECT_TRUE(ink);

  led.resize(100, 20);
  img = led.grab().toImage();
  EXPECT_EQ(img.pixelColor(13, 13), QColor(0, 128, 0));  // the dark lamp
}

}  // namespace
}  // namespace vemo
