// The road of the camera switch, the gate, the time source, the two-relay
// switch and the GXL bridge on the demo bus, as a new user takes it: scan,
// open the device, Přečíst, change a field, Zapsat, read again; the clock
// buttons and the tune editor; the project and configure all. With VEMO_SHOTS
// naming a folder every step is also grabbed there as a PNG.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "buslink/NotaUnit.h"
#include "devices/common/PanelClock.h"
#include "devices/other/tests/forms/OtherFormsFixture.h"
#include "mainwindow/ReadDevices.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/CameraSwitch.h"
#include "sim/devices/Gate.h"
#include "sim/devices/GxlBridge.h"
#include "sim/devices/PowerSupply.h"
#include "sim/devices/RelaySwitch.h"
#include "sim/devices/TimeSource.h"

namespace vemo {
namespace {

// Drives the five device forms against the simulated demo bus from end to end. SetUp fills the bus
// and the device list by a real scan, and each test then opens one entry, reads, edits, writes and
// compares raw EEPROM or FLASH bytes in the simulated device. Fields are blanked before the second
// read, so a value seen afterwards must have come over the bus. Prompt answers are queued in `ui`
// before the click that needs them, and `ui.messages` must stay empty after a good read or write.
// Two tests go on to alter list records directly and send them with configure all.
class OtherDevicesRoadTest : public testing::OtherFormsFixture {
 protected:
  testing::RoadShots shots;

  // The order matters: the simulator factories are added before the bus file is loaded, and the
  // scan comes last because it can only find devices that are already on the bus. A failed ASSERT
  // here makes GoogleTest skip the test body, so no test runs on a half-built bus.
  void SetUp() override {
    OtherFormsFixture::SetUp();
    sim::AddPowerSupplyFactory(bus);
    sim::AddCameraSwitchFactory(bus);
    sim::AddGateFactory(bus);
    sim::AddTimeSourceFactory(bus);
    sim::AddRelaySwitchFactory(bus);
    sim::AddGxlBridgeFactory(bus);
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
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns int. A missing ID therefore comes back as a negative index, and the
    // callers stop on it with ASSERT_GE before they index Devices().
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
  // The answer typed into the prompt ends up in the form's password field, which is why the write
  // below needs no second prompt.
  EXPECT_EQ(kamera->HesloCfgEdit->text(), "kamera80");
  shots.Grab(*kamera, "camera-read");

  kamera->CasKameryEdit->setText("45");
  // The first camera field lands in EEPROM byte 8, checked below together with the time in byte 1.
  kamera->KamEdits[0]->setText("81");
  kamera->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(ui.prompts.size(), 1u);  // the form's password opened it
  EXPECT_EQ(camera->eeprom[1], 45);
  EXPECT_EQ(camera->eeprom[8], 81);
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 0);

  // Emptied so that the 45 seen after the read can only come from the device.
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
  // The space after the comma is accepted on input. The list is stored one ID per byte, so the
  // second entry, 51, is found in byte 17.
  brana->PovolenaIDEdit->setText("50, 51");
  brana->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The code is kept one digit per byte from byte 8, so 654321 puts 6 there.
  EXPECT_EQ(gate->eeprom[8], 6);
  EXPECT_EQ(gate->eeprom[17], 51);

  brana->HesloEdit->setText("");
  brana->ReadButtonClick();
  EXPECT_EQ(brana->HesloEdit->text(), "654321");
  // The read shows all eight places, with unused ones as 0 and without the typed space.
  EXPECT_EQ(brana->PovolenaIDEdit->text(), "50,51,0,0,0,0,0,0");
  shots.Grab(*brana, "gate-read-again");
}

TEST_F(OtherDevicesRoadTest, TimeSourceClockAndConfigureAll) {
  auto* source = dynamic_cast<sim::TimeSource*>(bus.Find(30));
  ASSERT_NE(source, nullptr);
  const auto pcClock = PanelPcClock();
  // PanelPcClock() returns a reference to a replaceable clock function. A fixed time makes the
  // label text below predictable, and the saved function is put back once the clock checks are
  // done.
  PanelPcClock() = [] { return PanelDateTime{2026, 12, 17, 9, 30, 0}; };
  const int index = Open(30);
  ASSERT_GE(index, 0);
  ASSERT_TRUE(zdrojCasu->isVisible());
  zdrojCasu->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(zdrojCasu->VysilaniCasuEdit->text(), "60");

  zdrojCasu->BitBtn1Click();
  // Until its clock is set the device gives no valid time. Only the first 18 characters, the fixed
  // prefix, are compared, because what follows depends on the device's state.
  EXPECT_EQ(zdrojCasu->CasLabel->text().left(18), QString::fromUtf8("Chybné nastavení: "));
  // BitBtn2 sends the PC time to the device and BitBtn1 reads it back, so the label proves both
  // directions.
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
  // Positions are looked up again by ID because reopening the project rebuilds the list, so the
  // old index may no longer hold.
  const int t = testing::IndexOfId(30), g = testing::IndexOfId(20), c = testing::IndexOfId(80);
  ASSERT_GE(t, 0);
  ASSERT_GE(g, 0);
  ASSERT_GE(c, 0);
  EXPECT_EQ(Devices()[size_t(t)].Record<TZdrojCasu>()->VysilaniCasu, 5);
  // These values go straight into the records and past the forms, so they can reach the devices
  // only through configure all.
  Devices()[size_t(t)].Record<TZdrojCasu>()->VysilaniCasu = 7;
  Devices()[size_t(g)].Record<TBrana>()->CasLED = 33;
  Devices()[size_t(c)].Record<TKamera>()->Group = 4;
  for (int i : {t, g, c}) Devices()[size_t(i)].Zmena = 1;
  // Queued for the camera, which may ask for its password again during configure all.
  ui.promptAnswers = {{true, "kamera80"}};
  ui.messages.clear();
  form->KonfigurovatButtonClick();
  // The whole image is compared: byte 0 carries the entry's ID, 30, and byte 1 the new interval,
  // 7.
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

TEST_F(OtherDevicesRoadTest, RelaySwitchWithANewTune) {
  auto* relay = dynamic_cast<sim::RelaySwitch*>(bus.Find(86));
  ASSERT_NE(relay, nullptr);
  const int index = Open(86);
  ASSERT_GE(index, 0);
  ASSERT_TRUE(ru5->isVisible());
  ru5->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(ru5->HesloEdit->text(), "123456");
  EXPECT_EQ(ru5->ReleTelefonuEdit->text(), "03");
  shots.Grab(*ru5, "ru5-read");

  // The first note of the tune becomes a rest of 0.3 s.
  TNotaForm editor;
  NotaForm = &editor;
  // The timer is queued before the click because the click returns only when the editor closes.
  // The lambda runs inside the editor's own event loop, fills row 1 and closes it with the OK
  // button.
  QTimer::singleShot(0, &editor, [&] {
    editor.SetCells(1, 2, "0.3");
    editor.SetCells(1, 3, "0");
    editor.BitBtn2->click();
  });
  ru5->MelodieStdBtn->click();
  NotaForm = nullptr;
  ru5->DIDSG1->item(0, 0)->setText("120");
  ru5->DIDSG1->item(0, 1)->setText("1001");
  ru5->DIDSG1->item(0, 2)->setText("1");
  ru5->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(relay->eeprom[24], 0);
  // Lengths are stored in hundredths of a second, so 0.3 s becomes 30. The 0 in the byte before it
  // makes the note a rest.
  EXPECT_EQ(relay->eeprom[25], 30);
  EXPECT_EQ(relay->eeprom[104], 120);
  // 1001 is 0x03E9 and is stored high byte first, so byte 113 holds the low half, 0xE9.
  EXPECT_EQ(relay->eeprom[113], 0xE9);
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 0);

  // Replaces everything shown with an empty record, so the values checked next must come from the
  // read.
  ru5->ShowRecord(TRU5{});
  ru5->ReadButtonClick();
  EXPECT_EQ(ru5->MelodieStd[1], 30);
  EXPECT_EQ(ru5->DIDSG1->item(0, 1)->text(), "1001");
  EXPECT_EQ(ru5->HesloEdit->text(), "123456");
  shots.Grab(*ru5, "ru5-read-again");
}

TEST_F(OtherDevicesRoadTest, GxlBridgeWithANewBitRateAndID) {
  auto* bridge = dynamic_cast<sim::GxlBridge*>(bus.Find(87));
  ASSERT_NE(bridge, nullptr);
  const int index = Open(87);
  ASSERT_GE(index, 0);
  ASSERT_TRUE(gxl->isVisible());
  gxl->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(gxl->PopisEdit->text(), "GXL");
  EXPECT_EQ(gxl->RychlostEdit[1]->text(), "19200");
  gxl->PageControl1->setCurrentIndex(2);
  shots.Grab(*gxl, "gxl-read");

  gxl->RychlostEdit[1]->setText("57600");
  gxl->TypCB[1]->setCurrentIndex(1);
  // Changing the ID in the same write checks that the device and the list entry both move to 88.
  // The later reads rely on that, since they address the bridge by its new ID.
  gxl->IDEdit->setText("88");
  gxl->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(bridge->id, 88);
  // The rate is stored in hundreds, low byte first: 57600 / 100 = 576 = 0x0240, which gives 0x40
  // and then 0x02.
  EXPECT_EQ(bridge->flash[4], 0x40);
  EXPECT_EQ(bridge->flash[5], 0x02);
  EXPECT_EQ(bridge->flash[9], 1);
  EXPECT_EQ(Devices()[size_t(index)].ID, 88);

  gxl->RychlostEdit[1]->setText("");
  gxl->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(gxl->RychlostEdit[1]->text(), "57600");
  EXPECT_EQ(gxl->TimeoutLabel[1]->text(), QString::fromUtf8("Počet bytů do konce"));
  shots.Grab(*gxl, "gxl-read-again");

  // The main window's read takes the FLASH and the description; configure
  // all writes and commits it under the entry's ID.
  progress.Show("");  // the read's cancel flag
  ASSERT_TRUE(ReadDevice(index, 88, kGXLType));
  progress.Hide();
  EXPECT_EQ(Devices()[size_t(index)].Popis, "GXL");
  EXPECT_EQ(Devices()[size_t(index)].Record<TGXL>()->Rychlost[1], 57600);
  // Clears every change mark so that the bridge is the only entry marked as changed when configure
  // all runs.
  for (TZarizeni& e : Devices()) e.Zmena = 0;
  Devices()[size_t(index)].Record<TGXL>()->CasZakmitu = 77;
  Devices()[size_t(index)].Zmena = 1;
  // Taken just before configure all, so commits made by the earlier write do not count and the
  // test can demand exactly one more.
  const int commits = bridge->flashCommits;
  form->KonfigurovatButtonClick();
  EXPECT_EQ(bridge->flash[26], 77);
  EXPECT_EQ(bridge->flashCommits, commits + 1);
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 0);
}

}  // namespace
}  // namespace vemo
