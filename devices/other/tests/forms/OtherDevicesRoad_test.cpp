// The road of the camera switch, the gate and the time source on the demo
// bus, as a new user takes it: scan, open the device, Přečíst, change a field,
// Zapsat, read again; the clock buttons; the project and configure all. With
// VEMO_SHOTS naming a folder every step is also grabbed there as a PNG.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "devices/common/PanelClock.h"
#include "devices/other/tests/forms/OtherFormsFixture.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/CameraSwitch.h"
#include "sim/devices/Gate.h"
#include "sim/devices/PowerSupply.h"
#include "sim/devices/TimeSource.h"

namespace vemo {
namespace {

class OtherDevicesRoadTest : public testing::OtherFormsFixture {
 protected:
  testing::RoadShots shots;

  void SetUp() override {
    OtherFormsFixture::SetUp();
    sim::AddPowerSupplyFactory(bus);
    sim::AddCameraSwitchFactory(bus);
    sim::AddGateFactory(bus);
    sim::AddTimeSourceFactory(bus);
    std::string err;
    ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
    form->resize(640, 480);
    form->show();
    ASSERT_TRUE(form->FastSearch(1, 254));
    shots.Grab(*form, "scan");
  }

  // Opens the entry of `id` from the list; its index.
  int Open(int id) {
    const int index = testing::IndexOfId(id);
    EXPECT_GE(index, 0) << id;
    if (index >= 0) testing::OpenEntry(*form, index);
    return index;
  }
};

TEST_F(OtherDevicesRoadTest, CameraSwitchBehindItsPassword) {
  auto* camera = dynamic_cast<sim::CameraSwitch*>(bus.Find(80));
  ASSERT_NE(camera, nullptr);
  const int index = Open(80);
  ASSERT_GE(index, 0);
  ASSERT_TRUE(kamera->isVisible());
  EXPECT_EQ(kamera->IDEdit->text(), "80");

  // The form holds no password yet: the device asks for its own.
  ui.promptAnswers = {{true, "kamera80"}};
  kamera->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(ui.prompts.size(), 1u);
  EXPECT_EQ(kamera->CasKameryEdit->text(), "120");
  EXPECT_EQ(kamera->HesloCfgEdit->text(), "kamera80");
  shots.Grab(*kamera, "camera-read");

  kamera->CasKameryEdit->setText("45");
  kamera->KamEdits[0]->setText("81");
  kamera->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(ui.prompts.size(), 1u);  // the form's password opened it
  EXPECT_EQ(camera->eeprom[1], 45);
  EXPECT_EQ(camera->eeprom[8], 81);
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 0);

  kamera->CasKameryEdit->setText("");
  kamera->ReadButtonClick();
  EXPECT_EQ(kamera->CasKameryEdit->text(), "45");
  shots.Grab(*kamera, "camera-read-again");
}

TEST_F(OtherDevicesRoadTest, GateWithANewCode) {
  auto* gate = dynamic_cast<sim::Gate*>(bus.Find(20));
  ASSERT_NE(gate, nullptr);
  const int index = Open(20);
  ASSERT_GE(index, 0);
  ASSERT_TRUE(brana->isVisible());
  brana->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(brana->HesloEdit->text(), "123456");
  EXPECT_EQ(brana->CasReleEdit->text(), "0.5");
  shots.Grab(*brana, "gate-read");

  brana->HesloEdit->setText("654321");
  brana->PovolenaIDEdit->setText("50, 51");
  brana->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(gate->eeprom[8], 6);
  EXPECT_EQ(gate->eeprom[17], 51);

  brana->HesloEdit->setText("");
  brana->ReadButtonClick();
  EXPECT_EQ(brana->HesloEdit->text(), "654321");
  EXPECT_EQ(brana->PovolenaIDEdit->text(), "50,51,0,0,0,0,0,0");
  shots.Grab(*brana, "gate-read-again");
}

TEST_F(OtherDevicesRoadTest, TimeSourceClockAndConfigureAll) {
  auto* source = dynamic_cast<sim::TimeSource*>(bus.Find(30));
  ASSERT_NE(source, nullptr);
  const auto pcClock = PanelPcClock();
  PanelPcClock() = [] { return PanelDateTime{2026, 12, 17, 9, 30, 0}; };
  const int index = Open(30);
  ASSERT_GE(index, 0);
  ASSERT_TRUE(zdrojCasu->isVisible());
  zdrojCasu->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(zdrojCasu->VysilaniCasuEdit->text(), "60");

  zdrojCasu->BitBtn1Click();
  EXPECT_EQ(zdrojCasu->CasLabel->text().left(18), QString::fromUtf8("Chybné nastavení: "));
  zdrojCasu->BitBtn2Click();
  zdrojCasu->BitBtn1Click();
  EXPECT_EQ(zdrojCasu->CasLabel->text(), QString::fromUtf8("17.12. 2026   9:30:00 Čtvrtek"));
  shots.Grab(*zdrojCasu, "clock");
  PanelPcClock() = pcClock;

  zdrojCasu->VysilaniCasuEdit->setText("5");
  zdrojCasu->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(source->eeprom[1], 5);

  // The project keeps the three families; configure all writes each entry's
  // image under its ID.
  testing::TempFolder dir("other_road");
  ASSERT_TRUE(testing::SaveAndReopenProject(progress, dir.Path("demo.rediredi")));
  const int t = testing::IndexOfId(30), g = testing::IndexOfId(20), c = testing::IndexOfId(80);
  ASSERT_GE(t, 0);
  ASSERT_GE(g, 0);
  ASSERT_GE(c, 0);
  EXPECT_EQ(Devices()[size_t(t)].Record<TZdrojCasu>()->VysilaniCasu, 5);
  Devices()[size_t(t)].Record<TZdrojCasu>()->VysilaniCasu = 7;
  Devices()[size_t(g)].Record<TBrana>()->CasLED = 33;
  Devices()[size_t(c)].Record<TKamera>()->Group = 4;
  for (int i : {t, g, c}) Devices()[size_t(i)].Zmena = 1;
  ui.promptAnswers = {{true, "kamera80"}};
  ui.messages.clear();
  form->KonfigurovatButtonClick();
  EXPECT_EQ(source->eeprom, (sim::Bytes{30, 7, 1, 0, 0, 0, 0, 0}));
  auto* gate = dynamic_cast<sim::Gate*>(bus.Find(20));
  auto* camera = dynamic_cast<sim::CameraSwitch*>(bus.Find(80));
  ASSERT_NE(gate, nullptr);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(gate->eeprom[0], 20);
  EXPECT_EQ(gate->eeprom[3], 33);
  EXPECT_EQ(camera->eeprom[0], 80);
  EXPECT_EQ(camera->eeprom[5], 4);
  for (int i : {t, g, c}) EXPECT_EQ(Devices()[size_t(i)].Zmena, 0) << i;
  shots.Grab(*form, "configured");
}

}  // namespace
}  // namespace vemo
