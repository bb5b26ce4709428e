// The road of a type-9 phone on the demo bus, as a new user takes it: scan,
// open phone 40, Přečíst, change the ringing time, Zapsat, read it back, save
// and open the project, then give the phone with the lifted handset a new ID.
// With VEMO_SHOTS naming a folder every step is also grabbed there as a PNG.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabWidget>

#include "devices/phones/TelefonUnit.h"
#include "mainwindow/Project.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/PowerSupply.h"
#include "sim/devices/Telefon.h"

namespace vemo {
namespace {

class TelefonRoadTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TTelefonForm> telefon;
  testing::RoadShots shots;

  void SetUp() override {
    DeviceListFixture::SetUp();
    RegisterTelefonFamily();
    telefon = std::make_unique<TTelefonForm>();
    TelefonForm = telefon.get();
  }
  void TearDown() override {
    TelefonForm = nullptr;
    telefon.reset();
    DeviceListFixture::TearDown();
  }
  int IndexOf(int32_t id) const { return testing::IndexOfId(id); }
  void Open(int index) { testing::OpenEntry(*form, index); }
};

TEST_F(TelefonRoadTest, ScanReadEditWriteReadBackSaveOpenAndHwId) {
  sim::AddPowerSupplyFactory(bus);
  sim::AddTelefonFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  form->resize(640, 480);
  form->show();
  ASSERT_TRUE(form->FastSearch(1, 254));
  const int index = IndexOf(40);
  ASSERT_GE(index, 0);
  ASSERT_GE(IndexOf(41), 0);
  auto* phone = dynamic_cast<sim::Telefon*>(bus.Find(40));
  ASSERT_NE(phone, nullptr);
  shots.Grab(*form, "scan");

  Open(index);
  ASSERT_TRUE(telefon->isVisible());
  EXPECT_EQ(telefon->IDEdit->text(), "40");
  shots.Grab(*telefon, "opened");

  telefon->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(telefon->VyzvaneniEdit->text(), "30");
  EXPECT_EQ(telefon->HesloEdit->text(), "123456");
  EXPECT_EQ(telefon->CasDoVolbyEdit->text(), "2.0");
  shots.Grab(*telefon, "read");

  telefon->VyzvaneniEdit->setText("45");
  telefon->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(phone->eeprom[2], 45);
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 0);
  shots.Grab(*form, "written");

  telefon->VyzvaneniEdit->setText("");
  telefon->ReadButtonClick();
  EXPECT_EQ(telefon->VyzvaneniEdit->text(), "45");
  telefon->PageControl1->setCurrentIndex(2);
  shots.Grab(*telefon, "read-again-tunes");
  telefon->PageControl1->setCurrentIndex(0);

  testing::TempFolder dir("telefon_road");
  ASSERT_TRUE(testing::SaveAndReopenProject(progress, dir.Path("demo.rediredi")));
  const int reopened = IndexOf(40);
  ASSERT_GE(reopened, 0);
  EXPECT_EQ(Devices()[size_t(reopened)].Record<TTelefon>()->DobaVyzvaneni, 45);
  telefon->VyzvaneniEdit->setText("");
  Open(reopened);
  EXPECT_EQ(telefon->VyzvaneniEdit->text(), "45");
  shots.Grab(*form, "reopened");

  // HW-ID from phone 40: the phone whose handset is lifted (41) takes 39,
  // a free ID (the phones' range is full).
  telefon->IDEdit->setText("39");
  ui.answers = {mbYes};
  telefon->HWIDButtonClick();
  EXPECT_EQ(bus.Find(41), nullptr);
  ASSERT_NE(bus.Find(39), nullptr);
  const int added = IndexOf(39);
  ASSERT_GE(added, 0);
  EXPECT_EQ(Devices()[size_t(added)].Typ, 9);
  EXPECT_EQ(Devices()[size_t(added)].Record<TTelefon>()->DobaVyzvaneni, 45);
  EXPECT_EQ(Devices()[size_t(added)].Zmena, 1);
  shots.Grab(*form, "hw-id");
}

}  // namespace
}  // namespace vemo
