// The road of the Bastra Lorvin (42) and Corsel Lorvin (43) phones on the
// demo bus, as a new user takes it: scan, open each, Přečíst with the
// password the phone asks for, edit, Zapsat, then Konfigurovat. With
// VEMO_SHOTS naming a folder every step is also grabbed there as a PNG.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabWidget>

#include "devices/phones/BastraLorvinUnit.h"
#include "devices/phones/CorselLorvinUnit.h"
#include "devices/phones/TelefonUnit.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/PowerSupply.h"
#include "sim/devices/Telefon.h"

namespace vemo {
namespace {

class LorvinPhonesRoadTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TBastraLorvinForm> bl;
  std::unique_ptr<TCorselLorvinForm> cl;
  testing::RoadShots shots;

  void SetUp() override {
    DeviceListFixture::SetUp();
    Hw().DevTypes.push_back({32, "Bastra Lorvin", "BL"});
    Hw().DevTypes.push_back({56, "Corsel Lorvin", "CL"});
    RegisterTelefonFamily();
    bl = std::make_unique<TBastraLorvinForm>();
    BastraLorvinForm = bl.get();
    cl = std::make_unique<TCorselLorvinForm>();
    CorselLorvinForm = cl.get();
  }
  void TearDown() override {
    BastraLorvinForm = nullptr;
    CorselLorvinForm = nullptr;
    bl.reset();
    cl.reset();
    DeviceListFixture::TearDown();
  }
};

TEST_F(LorvinPhonesRoadTest, ScanReadEditWriteAndConfigureBothPhones) {
  sim::AddPowerSupplyFactory(bus);
  sim::AddTelefonFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  form->resize(640, 480);
  form->show();
  ASSERT_TRUE(form->FastSearch(1, 254));
  const int i42 = testing::IndexOfId(42), i43 = testing::IndexOfId(43);
  ASSERT_GE(i42, 0);
  ASSERT_GE(i43, 0);
  auto* p42 = dynamic_cast<sim::Telefon*>(bus.Find(42));
  auto* p43 = dynamic_cast<sim::Telefon*>(bus.Find(43));
  ASSERT_TRUE(p42 && p43);
  shots.Grab(*form, "scan");

  // Type 32: the entry's password is not the phone's; the user types it.
  testing::OpenEntry(*form, i42);
  ASSERT_TRUE(bl->isVisible());
  ui.promptAnswers = {{true, "lorvin32"}};
  bl->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(bl->HesloCfgEdit->text(), "lorvin32");
  EXPECT_EQ(Devices()[size_t(i42)].HesloCfg, "lorvin32");
  EXPECT_EQ(bl->PopisEdit->text(), "Bastra Lorvin");  // the factory settings
  EXPECT_EQ(bl->HesloEdit->text(), "123456");
  shots.Grab(*bl, "bastra-read");
  bl->VyzvaneniEdit->setText("25");
  bl->PopisEdit->setText("Obývák");
  const size_t prompts = ui.prompts.size();
  bl->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(ui.prompts.size(), prompts);
  EXPECT_EQ(p42->eeprom[2], 25);
  EXPECT_EQ(Devices()[size_t(i42)].Popis, "Obývák");
  shots.Grab(*bl, "bastra-written");

  // Type 56: its password field opens it.
  testing::OpenEntry(*form, i43);
  ASSERT_TRUE(cl->isVisible());
  cl->HesloCfgEdit->setText("corsel56");
  cl->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(ui.prompts.size(), prompts);
  EXPECT_EQ(cl->PopisEdit->text(), "Corsel Lorvin");
  shots.Grab(*cl, "corsel-read");
  cl->DelkaHovoruEdit->setText("45");
  cl->PopisEdit->setText("Ložnice");
  cl->HesloCfgEdit->setText("nove56");
  cl->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(p43->ConfigPassword(), "nove56");
  EXPECT_EQ(p43->eeprom[3], 45);
  cl->PageControl1->setCurrentIndex(3);
  shots.Grab(*cl, "corsel-written");

  // Konfigurovat writes both again with the passwords they now have.
  Devices()[size_t(i42)].Zmena = 1;
  Devices()[size_t(i43)].Zmena = 1;
  ui.answers = {mbYes};
  ConfigureAll();
  EXPECT_EQ(Devices()[size_t(i42)].Zmena, 0) << ::testing::PrintToString(ui.Texts());
  EXPECT_EQ(Devices()[size_t(i43)].Zmena, 0);
  EXPECT_EQ(ui.prompts.size(), prompts);
  shots.Grab(*form, "configured");
}

}  // namespace
}  // namespace vemo
