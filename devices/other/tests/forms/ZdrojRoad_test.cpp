// The whole road of a power supply on the demo bus, as a new user takes it:
// scan, select, Přečíst, edit, Zapsat, read again, save and open the project,
// configure all. With VEMO_SHOTS naming a folder every step is also grabbed
// there as a PNG.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "buslink/tests/support/TestPaths.h"
#include "devices/other/ZdrojStavUnit.h"
#include "devices/other/ZdrojUnit.h"
#include "devices/other/tests/forms/ZdrojFixture.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/Project.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/PowerSupply.h"
#include "sim/devices/Telefon.h"

namespace vemo {
namespace {

class ZdrojRoadTest : public testing::ZdrojFixture {
 protected:
  testing::RoadShots shots;

  void Grab(QWidget& w, const std::string& name) { shots.Grab(w, name); }

  // The demo bus scanned with the window shown; the list rows of the
  // supplies 10 and 12.
  void ScanTheDemoBus(int& index, int& second) {
    sim::AddPowerSupplyFactory(bus);
    sim::AddTelefonFactory(bus);
    std::string err;
    ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
    form->resize(640, 480);
    form->show();
    ASSERT_TRUE(form->FastSearch(1, 254));
    index = second = -1;
    for (size_t i = 0; i < Devices().size(); ++i) {
      if (Devices()[i].ID == 10) index = int(i);
      if (Devices()[i].ID == 12) second = int(i);
    }
    ASSERT_GE(index, 0);
    ASSERT_GE(second, 0);
  }
};

TEST_F(ZdrojRoadTest, ScanReadEditWriteSaveOpenConfigure) {
  // Scan.
  int index = -1, second = -1;
  ASSERT_NO_FATAL_FAILURE(ScanTheDemoBus(index, second));
  auto* first = dynamic_cast<sim::PowerSupply*>(bus.Find(10));
  ASSERT_NE(first, nullptr);
  Grab(*form, "scan");

  // Select the supply: its form opens with the entry's values.
  form->SetVypisItemIndex(index);
  form->VypisClick();
  ASSERT_TRUE(zdroj->isVisible());
  Grab(*zdroj, "selected");

  // Přečíst.
  zdroj->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(zdroj->CasZkratuEdit->text(), "900");
  Grab(*zdroj, "read");

  // Change a field and write it.
  zdroj->MaxProudEdit->setText("2.5");
  zdroj->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(first->eeprom[4], 25);
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 0);
  Grab(*form, "written-list");

  // Read again: the device holds the change.
  zdroj->MaxProudEdit->setText("");
  zdroj->ReadButtonClick();
  EXPECT_EQ(zdroj->MaxProudEdit->text(), "2.5");
  Grab(*zdroj, "read-again");

  // Status window, a few ticks.
  ASSERT_TRUE(stav->Prepare(zdroj.get(), 10));
  stav->show();
  stav->Poller.Start();
  clock.RunFor(1500);
  EXPECT_EQ(stav->StavLabel->text(), "Stav: Zapnuto, napájení za sítě, nabíjení aku");
  Grab(*stav, "status");
  stav->BitBtn1Click();

  // Save the project and open it again.
  testing::TempFolder dir("zdroj_road");
  ASSERT_TRUE(testing::SaveAndReopenProject(progress, dir.Path("demo.rediredi")));
  ASSERT_GT(Devices().size(), size_t(index));
  EXPECT_EQ(Devices()[size_t(index)].Record<TZdroj>()->MaxProud, 25);
  form->SetVypisItemIndex(index);
  form->VypisClick();
  EXPECT_EQ(zdroj->MaxProudEdit->text(), "2.5");
  Grab(*form, "opened-project");

  // Configure all: the second supply gets its record too.
  Devices()[size_t(second)].Record<TZdroj>()->CasZkratu = 1500;
  ui.messages.clear();
  form->KonfigurovatButtonClick();
  auto* other = dynamic_cast<sim::PowerSupply*>(bus.Find(12));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->eeprom[1], 1500 >> 8);
  EXPECT_EQ(other->eeprom[2], 1500 & 0xFF);
  EXPECT_EQ(Devices()[size_t(second)].Zmena, 0);
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 0);
  EXPECT_EQ(first->eeprom[4], 25);
  Grab(*form, "configured");
}

// Scan, open ID 10 with a click, right-click ID 12 (and below the last line),
// press Změnit: the right button selects nothing, so the open form and the
// list's selection stay on ID 10 and Změnit changes that entry.
TEST_F(ZdrojRoadTest, ARightClickLeavesTheSelectionAndTheOpenFormTogether) {
  int index = -1, second = -1;
  ASSERT_NO_FATAL_FAILURE(ScanTheDemoBus(index, second));
  const TZdroj before12 = *Devices()[size_t(second)].Record<TZdroj>();
  QWidget* viewport = form->Vypis->viewport();
  const auto centre = [&](int row) {
    return form->Vypis->visualRect(form->VypisModel->index(row)).center();
  };

  QTest::mouseClick(viewport, Qt::LeftButton, {}, centre(index));
  ASSERT_EQ(form->VypisItemIndex(), index);
  ASSERT_TRUE(zdroj->isVisible());
  ASSERT_EQ(zdroj->IDEdit->text(), "10");

  QTest::mouseClick(viewport, Qt::RightButton, {}, centre(second));
  EXPECT_EQ(form->VypisItemIndex(), index);
  // Room below the last line: the rows after both supplies are hidden.
  const int lastRow = std::max(index, second);
  for (int row = lastRow + 1; row < int(Devices().size()); ++row) form->Vypis->setRowHidden(row, true);
  const QRect last = form->Vypis->visualRect(form->VypisModel->index(lastRow));
  const QPoint below(last.center().x(), last.bottom() + 10);
  ASSERT_TRUE(viewport->rect().contains(below));
  QTest::mouseClick(viewport, Qt::RightButton, {}, below);
  EXPECT_EQ(form->VypisItemIndex(), index);
  EXPECT_TRUE(zdroj->isVisible());
  EXPECT_EQ(zdroj->IDEdit->text(), "10");

  zdroj->CasZkratuEdit->setText("1200");
  zdroj->ZmenitButton->click();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts().front();
  EXPECT_EQ(Devices()[size_t(index)].ID, 10);
  EXPECT_EQ(Devices()[size_t(index)].Record<TZdroj>()->CasZkratu, 1200);
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 1);
  EXPECT_EQ(Devices()[size_t(second)].ID, 12);
  EXPECT_EQ(*Devices()[size_t(second)].Record<TZdroj>(), before12);
}

}  // namespace
}  // namespace vemo
