// The whole road of the OpenTherm gateway on the demo bus, as a new user
// takes it: scan, select, Přečíst, add a command picked from the list,
// Zapsat, read again, save and open the project, configure all. With
// VEMO_SHOTS naming a folder every step is also grabbed there as a PNG.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

#include "devices/other/OpenThermUnit.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/OpenThermGateway.h"

namespace vemo {
namespace {

class OpenThermRoadTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TOpenThermForm> ot;
  testing::RoadShots shots;

  void SetUp() override {
    DeviceListFixture::SetUp();
    Hw().DevTypes.push_back({kOpenThermType, "OpenTherm", "OpenTherm"});
    RegisterOpenThermFamily();
    ot = std::make_unique<TOpenThermForm>();
    OpenThermForm = ot.get();
  }
  void TearDown() override {
    OpenThermForm = nullptr;
    ot.reset();
    DeviceListFixture::TearDown();
  }
};

TEST_F(OpenThermRoadTest, ScanReadPickWriteReadSaveOpenConfigure) {
  sim::AddOpenThermFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  auto* gateway = dynamic_cast<sim::OpenThermGateway*>(bus.Find(85));
  ASSERT_NE(gateway, nullptr);
  form->resize(640, 480);
  form->show();
  ASSERT_TRUE(form->FastSearch(80, 90));
  const int index = testing::IndexOfId(85);
  ASSERT_GE(index, 0);
  // Reading the list fetches the three commands of the demo gateway.
  form->ReadAll(false);
  // (The GSM gateway beside it warns of its old firmware.)
  ui.messages.clear();
  ASSERT_EQ(Devices()[size_t(index)].Record<TOpenTherm>()->Data.size(), 3u)
      << ::testing::PrintToString(ui.Texts());
  shots.Grab(*form, "scan");

  testing::OpenEntry(*form, index);
  ASSERT_TRUE(ot->isVisible());
  EXPECT_EQ(ot->IDEdit->text(), "85");
  ASSERT_EQ(ot->PrikazySG->rowCount(), 4);

  ot->PrikazySG->setRowCount(1);
  ot->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  ASSERT_EQ(ot->PrikazySG->rowCount(), 4);
  EXPECT_EQ(ot->Cell(kOTColPrikaz, 1), "Nastavená teplota vody");
  EXPECT_EQ(ot->Cell(kOTColHodnota, 1), "45.000");
  EXPECT_EQ(ot->Cell(kOTColHodnota, 3), "60,40");
  shots.Grab(*ot, "read");

  // Add a row and pick its command from the list, as the user does.
  QTest::mouseClick(ot->AddButton, Qt::LeftButton);
  ASSERT_EQ(ot->PrikazySG->rowCount(), 5);
  ot->PrikazySG->setCurrentCell(4, kOTColPrikaz);
  ot->PrikazySG->editItem(ot->PrikazySG->item(4, kOTColPrikaz));
  auto* pick = ot->PrikazySG->findChild<QComboBox*>("PickList");
  ASSERT_NE(pick, nullptr);
  ASSERT_EQ(pick->count(), 54);
  const int vnejsi = pick->findText(QString::fromUtf8("Vnější teplota °C"));
  ASSERT_GE(vnejsi, 0);
  pick->setCurrentIndex(vnejsi);
  emit pick->activated(vnejsi);
  EXPECT_EQ(ot->Cell(kOTColPrikaz, 4), QString::fromUtf8("Vnější teplota °C"));
  EXPECT_EQ(ot->NapovedaKHodnote->text(), "Float (-128...127)");
  ot->SetCell(kOTColHodnota, 4, "-5.25");
  ot->PrikazySGCellClick(4, kOTColOdeslat);
  shots.Grab(*ot, "picked");

  QTest::mouseClick(ot->WriteButton, Qt::LeftButton);
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 0);
  EXPECT_EQ(std::vector<uint8_t>(gateway->eeprom.begin() + 20, gateway->eeprom.begin() + 28),
            (std::vector<uint8_t>{27, 0x23, 0xFA, 0xC0, 255, 255, 255, 255}));

  ot->PrikazySG->setRowCount(1);
  QTest::mouseClick(ot->ReadButton, Qt::LeftButton);
  ASSERT_EQ(ot->PrikazySG->rowCount(), 5);
  EXPECT_EQ(ot->Cell(kOTColHodnota, 4), "-5.250");
  EXPECT_EQ(ot->Cell(kOTColOdeslat, 4), "1");
  shots.Grab(*ot, "read-again");

  // Save the project and open it again: the list comes back whole.
  const TOpenTherm written = *Devices()[size_t(index)].Record<TOpenTherm>();
  testing::TempFolder dir("opentherm_road");
  ASSERT_TRUE(testing::SaveAndReopenProject(progress, dir.Path("demo.rediredi")));
  const int reopened = testing::IndexOfId(85);
  ASSERT_GE(reopened, 0);
  EXPECT_EQ(*Devices()[size_t(reopened)].Record<TOpenTherm>(), written);

  // Configure all writes the list of the reopened entry, under its ID.
  Devices()[size_t(reopened)].Record<TOpenTherm>()->Data.resize(1);
  std::fill(gateway->eeprom.begin(), gateway->eeprom.begin() + 8, uint8_t(7));
  ui.messages.clear();
  form->KonfigurovatButtonClick();
  EXPECT_EQ(gateway->eeprom[0], 85);
  EXPECT_EQ(gateway->eeprom[1], 0);
  EXPECT_EQ(gateway->eeprom[12], 255);
  EXPECT_EQ(Devices()[size_t(reopened)].Zmena, 0);
  shots.Grab(*form, "configured");
}

}  // namespace
}  // namespace vemo
