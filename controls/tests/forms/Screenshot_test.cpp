// All controls on one window; saved as a PNG when VEMO_SCREENSHOT_DIR is set.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include "controls/EditsUnit.h"
#include "controls/GaugesUnit.h"
#include "controls/MetersUnit.h"
#include "controls/SwitchesUnit.h"

namespace vemo {
namespace {

// Places the controls in states worth seeing side by side, including values outside the range and
// unusual sizes. Just the picture's size is checked.
TEST(ControlsScreenshotTest, EveryControlOnOneWindow) {
  QWidget form;
  form.resize(460, 330);
  form.setAutoFillBackground(true);

  auto* id = new TRangeInput(&form);
  // Passing the control's own height back keeps its default, so only position and width are chosen
  // here.
  id->setGeometry(10, 10, 140, id->height());
  id->SetCaption("Číslo zařízení");
  id->SetMinRange(1);
  id->SetMaxRange(254);
  id->SetValue(12);

  auto* addr = new TRangeInput(&form);
  addr->setGeometry(160, 10, 140, addr->height());
  addr->SetCaption("Adresa (hex)");
  addr->SetIsHex(true);
  addr->SetHexDigits(4);
  // The value needs five hex digits where the field has four, and the limit, set afterwards, lies
  // below it.
  addr->SetValue(0x1FFFF);
  addr->SetMaxRange(0xFFFF);

  auto* voltage = new TFloatRangeInput(&form);
  voltage->setGeometry(310, 10, 140, voltage->height());
  voltage->SetCaption("Napětí [V]");
  voltage->SetText("12,5");

  auto* plain = new TRangeEdit(&form);
  plain->setGeometry(10, 70, 140, plain->sizeHint().height());
  plain->SetText("1 000");

  auto* gain = new TFloatRangeInput(&form);
  gain->setGeometry(160, 70, 290, gain->height());
  gain->SetCaption("Zisk");
  gain->SetLabelPosition(lpLeft);
  gain->SetEditWidth(120);
  gain->SetIntValue(255);

  auto* gauge = new TGauge(&form);
  gauge->setGeometry(10, 110, 440, 30);
  gauge->SetProgress(42);

  auto* over = new TGauge(&form);
  over->setGeometry(10, 150, 215, 30);
  over->SetForeColor(clNavy);
  over->SetBackColor(clSilver);
  // Against the default maximum of 100 this gives a full bar with the text 150%.
  over->SetProgress(150);

  auto* shaded = new TGauge3D(&form);
  shaded->setGeometry(235, 150, 215, 30);
  shaded->SetProgress(63);

  int x = 10;
  // Two lamps at x 10 and 40; x ends at 70, where the big one goes.
  for (bool lit : {false, true}) {
    auto* led = new TLED(&form);
    led->move(x, 195);
    led->SetLit(lit);
    x += 30;
  }
  auto* big = new TLED(&form);
  big->setGeometry(x, 190, 40, 40);
  big->SetOnColor(clRed);
  big->SetLit(true);

  int y = 190;
  for (TLabelPosition pos : {lpRight, lpLeft}) {
    auto* ll = new TLEDLabel(&form);
    ll->move(130, y);
    ll->SetCaption(pos == lpRight ? "Zvonění" : "Hovor");
    // A new label already stands at lpRight, and writing the same position does not resize it.
    // Going through lpAbove makes the next write a real change.
    ll->SetLabelPosition(lpAbove);  // fit the size to the caption first
    ll->SetLabelPosition(pos);
    ll->SetLit(pos == lpLeft);
    y += 25;
  }
  auto* above = new TLEDLabel(&form);
  above->move(260, 190);
  above->SetCaption("Vstup 1");
  above->SetLabelPosition(lpAbove);
  above->SetLit(true);
  auto* below = new TLEDLabel(&form);
  below->move(340, 190);
  below->SetCaption("Výstup 2");
  below->SetLabelPosition(lpBelow);
  below->SetOnColor(clYellow);
  below->SetLit(true);
  auto* tiny = new TLEDLabel(&form);
  // At 7 pixels high the lamp is left out and just the caption is drawn.
  tiny->setGeometry(10, 250, 200, 7);
  tiny->SetCaption("malý");

  auto* tall = new TLEDLabel(&form);
  tall->setGeometry(10, 270, 200, 50);
  tall->SetCaption("Velká kontrolka");
  tall->SetOnColor(clAqua);
  tall->SetLit(true);

  // grab renders a window that was never shown, so this test needs neither show nor the event
  // loop.
  const QImage img = form.grab().toImage();
  EXPECT_EQ(img.size(), QSize(460, 330));
  const QByteArray dir = qgetenv("VEMO_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    QDir().mkpath(QString::fromLocal8Bit(dir));
    EXPECT_TRUE(img.save(QString::fromLocal8Bit(dir) + "/controls.png"));
  }
}

// Renders the form, checks that the picture has the form's size and saves it if
// VEMO_SCREENSHOT_DIR is set. The directory is created when needed, and a failed save fails the
// test.
void SaveShot(QWidget& form, const char* name) {
  const QImage img = form.grab().toImage();
  EXPECT_EQ(img.size(), form.size());
  const QByteArray dir = qgetenv("VEMO_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(QString::fromLocal8Bit(dir));
  EXPECT_TRUE(img.save(QString::fromLocal8Bit(dir) + "/" + name));
}

// Makes a stand-alone picture for one switch state: a filled face, a black border and centred
// text. The border is drawn as 29 x 49 because a one-pixel outline covers one more column and row
// than its given size, which fills the 30 x 50 picture exactly.
QPixmap SwitchPicture(const QColor& face, const QString& text) {
  QPixmap p(30, 50);
  p.fill(face);
  QPainter painter(&p);
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, 29, 49);
  painter.drawText(p.rect(), Qt::AlignCenter, text);
  return p;
}

TEST(ControlsScreenshotTest, MeterAndSwitchesOnOneWindow) {
  QWidget form;
  form.resize(620, 330);
  form.setAutoFillBackground(true);

  auto* meter = new TAnalogMeter(&form);
  meter->move(10, 10);
  meter->SetMin(0);
  // The scale is set before the position, so 35 is judged against 0 to 100 and not the default
  // range.
  meter->SetMax(100);
  meter->SetAngle(120);
  meter->SetCaption("Přeslech");
  meter->SetPosition(35);

  auto* big = new TAnalogMeter(&form);
  big->setGeometry(270, 10, 340, 150);
  big->SetMax(10);
  big->SetAngle(240);
  big->SetBevelWidth(3);
  big->SetCaption("Napětí [V]");
  big->SetPosition(7.5);

  int x = 10;
  for (bool on : {false, true}) {
    auto* sw = new TImageSwitch(&form);
    sw->move(x, 180);
    sw->SetSwitchState(on);
    x += 30;
  }
  auto* pictured = new TImageSwitch(&form);
  pictured->move(x, 180);
  pictured->SetOnImage(SwitchPicture(Qt::green, "ZAP"));
  pictured->SetOffImage(SwitchPicture(Qt::lightGray, "VYP"));
  pictured->SetSwitchState(true);
  x += 45;

  // Lever switches: off, on, turned, and one caught mid-way.
  int64_t now = 0;
  // The switches read the time from this variable, so the test moves their clock by assigning to
  // it and the pictures do not depend on the machine's speed.
  auto clock = [&now] { return now; };
  TAniSwitch* moving[2] = {};
  for (int i = 0; i < 4; ++i) {
    auto* lever = new TLeverSwitch(&form);
    lever->move(x, 180);
    lever->SetTickSource(clock);
    if (i == 1) lever->SetSwitchState(true);
    if (i == 2) lever->SetOrientation(udHorizontal);
    if (i == 3) {
      lever->resize(40, 112);
      moving[0] = lever;
    }
    // The width is read after any resize or turn, so the next switch starts 12 pixels clear of
    // this one.
    x += lever->width() + 12;
  }
  // Rockers: off, on, mid-way, and turned.
  for (int i = 0; i < 4; ++i) {
    auto* rocker = new TPushPullSwitch(&form);
    rocker->move(x, 180);
    rocker->SetTickSource(clock);
    if (i == 1) rocker->SetSwitchState(true);
    if (i == 2) moving[1] = rocker;
    if (i == 3) rocker->SetOrientation(udHorizontal);
    x += rocker->width() + 12;
  }
  form.show();
  // Caught on the way to on: one step at the click, one at the first tick.
  for (TAniSwitch* sw : moving) QTest::mouseClick(sw, Qt::LeftButton);
  now = 50;
  for (TAniSwitch* sw : moving) {
    // The tick is called by hand rather than left to a timer, so each switch stands at step 1 when
    // the picture is taken. SwitchState still reads false, since the lever or rocker is on its way
    // and has not arrived.
    sw->TimerTick();
    EXPECT_EQ(sw->Model().Step(), 1);
    EXPECT_FALSE(sw->SwitchState());
  }
  SaveShot(form, "meter_switches.png");
}

}  // namespace
}  // namespace vemo
