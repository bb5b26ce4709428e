// All controls on one window; saved as a PNG when VEMO_SCREENSHOT_DIR is set.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "controls/EditsUnit.h"
#include "controls/GaugesUnit.h"

namespace vemo {
namespace {

TEST(ControlsScreenshotTest, EveryControlOnOneWindow) {
  QWidget form;
  form.resize(460, 330);
  form.setAutoFillBackground(true);

  auto* id = new TRangeInput(&form);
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
  over->SetProgress(150);

  auto* shaded = new TGauge3D(&form);
  shaded->setGeometry(235, 150, 215, 30);
  shaded->SetProgress(63);

  int x = 10;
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
  tiny->setGeometry(10, 250, 200, 7);
  tiny->SetCaption("malý");

  auto* tall = new TLEDLabel(&form);
  tall->setGeometry(10, 270, 200, 50);
  tall->SetCaption("Velká kontrolka");
  tall->SetOnColor(clAqua);
  tall->SetLit(true);

  const QImage img = form.grab().toImage();
  EXPECT_EQ(img.size(), QSize(460, 330));
  const QByteArray dir = qgetenv("VEMO_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    QDir().mkpath(QString::fromLocal8Bit(dir));
    EXPECT_TRUE(img.save(QString::fromLocal8Bit(dir) + "/controls.png"));
  }
}

}  // namespace
}  // namespace vemo
