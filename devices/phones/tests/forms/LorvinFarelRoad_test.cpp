// The road of a Lorvin Farel phone on the demo bus, as a new user takes it:
// scan, open phone 47, Přečíst, fill a contact and a camera, Zapsat, read it
// back, save and open the project, then give phone 48, whose button 4 is
// held, a new ID. With VEMO_SHOTS naming a folder every step is also grabbed
// there as a PNG.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>

#include "controls/GaugesUnit.h"
#include "devices/phones/LorvinFarelServisUnit.h"
#include "devices/phones/LorvinFarelUnit.h"
#include "devices/phones/TelefonUnit.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/LorvinFarel.h"
#include "sim/devices/PowerSupply.h"
#include "sim/devices/Telefon.h"

namespace vemo {
namespace {

// Walks the phone form and its service window through whole user sessions on a bus loaded from the
// demo file instead of a single hand-made phone. Entries come from a real scan, so tests look up
// their index by ID. Each step of the first test builds on the one before: what is written is read
// back, then saved, reopened and finally used for a second phone. The service window test runs its
// checks from a timer while the window is open.
class LorvinFarelRoadTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TLorvinFarelForm> lf;
  testing::RoadShots shots;

  void SetUp() override {
    DeviceListFixture::SetUp();
    Hw().DevTypes.push_back({26, "Lorvin Farel", "LF"});
    // The demo bus also carries phones of the Telefon family, so both families are registered
    // before the scan meets them.
    RegisterTelefonFamily();
    RegisterLorvinFarelFamily();
    lf = std::make_unique<TLorvinFarelForm>();
    LorvinFarelForm = lf.get();
  }
  void TearDown() override {
    LorvinFarelForm = nullptr;
    lf.reset();
    DeviceListFixture::TearDown();
  }
  int IndexOf(int32_t id) const { return testing::IndexOfId(id); }
  void Open(int index) { testing::OpenEntry(*form, index); }
};

TEST_F(LorvinFarelRoadTest, ScanReadFillWriteReadBackSaveOpenAndHwId) {
  // The factories must be on the bus before LoadBusFile, which needs them to build the devices
  // named in the file.
  sim::AddPowerSupplyFactory(bus);
  sim::AddTelefonFactory(bus);
  sim::AddLorvinFarelFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  form->resize(640, 480);
  form->show();
  ASSERT_TRUE(form->FastSearch(1, 254));
  const int index = IndexOf(47);
  // A negative index means the scan found no such phone; using it further down would read outside
  // the list.
  ASSERT_GE(index, 0);
  ASSERT_GE(IndexOf(48), 0);
  auto* phone = dynamic_cast<sim::LorvinFarel*>(bus.Find(47));
  ASSERT_NE(phone, nullptr);
  shots.Grab(*form, "scan");

  Open(index);
  ASSERT_TRUE(lf->isVisible());
  EXPECT_EQ(lf->IDEdit->text(), "47");
  shots.Grab(*lf, "opened");

  lf->PrecistButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(lf->HesloEdit->text(), "123456");
  EXPECT_EQ(lf->PopisEdit->text(), "Lorvin Farel");
  shots.Grab(*lf, "read");

  lf->PageControl1->setCurrentIndex(6);
  lf->SeznamSG->item(1, 0)->setText("40");
  lf->SeznamSG->item(1, 1)->setText("Vrátnice");
  lf->PageControl1->setCurrentIndex(7);
  lf->KamerySG->item(1, 0)->setText("50");
  lf->KamerySG->item(1, 1)->setText("Vchod");
  // The form asks about an empty service password, and this test has no answer prepared for it.
  lf->HesloServisEdit->setText("2468");
  shots.Grab(*lf, "camera-filled");
  lf->ZapsatButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The contacts start at 64 and the cameras at 192, each with the number in its first byte.
  EXPECT_EQ(phone->eeprom[64], 40);
  EXPECT_EQ(phone->eeprom[192], 50);
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 0);
  shots.Grab(*form, "written");

  // Both names are blanked first, so the text checked after the read can only have come from the
  // phone.
  lf->SeznamSG->item(1, 1)->setText("");
  lf->KamerySG->item(1, 1)->setText("");
  lf->PrecistButtonClick();
  EXPECT_EQ(lf->SeznamSG->item(1, 1)->text(), "Vrátnice");
  EXPECT_EQ(lf->KamerySG->item(1, 1)->text(), "Vchod");
  lf->PageControl1->setCurrentIndex(6);
  shots.Grab(*lf, "read-again-contacts");

  testing::TempFolder dir("lorvinfarel_road");
  ASSERT_TRUE(testing::SaveAndReopenProject(progress, dir.Path("demo.rediredi")));
  // Reopening rebuilds the device list, so the entry is looked up again and the record is fetched
  // from the new list.
  const int reopened = IndexOf(47);
  ASSERT_GE(reopened, 0);
  const TLorvinFarel* r = Devices()[size_t(reopened)].Record<TLorvinFarel>();
  ASSERT_NE(r, nullptr);
  // Změnit was never clicked before saving, so these values show that Zapsat also stores the form
  // into the entry.
  EXPECT_EQ(r->Kamery[0], (TSeznamVolani{50, "Vchod"}));
  EXPECT_EQ(r->HesloServis, "2468");

  // HW-ID from phone 47: 48, whose button 4 is held, takes 39, a free ID
  // (the phones' range is full).
  dynamic_cast<sim::HandsetDevice*>(bus.Find(41))->handsetLifted = false;
  // The simulated phone uses its lifted-handset flag for the held button. Phone 41 is put down
  // just before, leaving 48 as the one meant to answer.
  dynamic_cast<sim::LorvinFarel*>(bus.Find(48))->handsetLifted = true;
  Open(reopened);
  // The form still shows phone 47's settings; only the ID is replaced by the free one. The
  // prepared Yes answers the question the button asks.
  lf->IDEdit->setText("39");
  ui.answers = {mbYes};
  lf->HWIDButtonClick();
  // The same device must now answer under the new ID: nothing is left at 48.
  EXPECT_EQ(bus.Find(48), nullptr);
  ASSERT_NE(bus.Find(39), nullptr);
  const int added = IndexOf(39);
  ASSERT_GE(added, 0);
  EXPECT_EQ(Devices()[size_t(added)].Typ, 26);
  // Změnit stored the form into the new entry.
  EXPECT_EQ(Devices()[size_t(added)].Popis, "Lorvin Farel");
  EXPECT_EQ(Devices()[size_t(added)].Record<TLorvinFarel>()->Kamery[0].Popis, "Vchod");
  // Only the ID has reached the phone so far; the copied settings are still waiting to be written.
  EXPECT_EQ(Devices()[size_t(added)].Zmena, 1);
  shots.Grab(*form, "hw-id");
}

TEST_F(LorvinFarelRoadTest, ServisWindowFollowsTheInputsAndReadsTheSpeakerSpectrum) {
  sim::AddLorvinFarelFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  TLorvinFarelServisForm servis;
  // The window is a local variable, so the pointer is cleared at the end of the test before the
  // window goes out of scope.
  LorvinFarelServisForm = &servis;
  form->resize(640, 480);
  form->show();
  ASSERT_TRUE(form->FastSearch(1, 254));
  Open(IndexOf(47));
  auto* phone = dynamic_cast<sim::LorvinFarel*>(bus.Find(47));
  ASSERT_NE(phone, nullptr);
  bool ran = false;
  // The click on ServisBtn returns only after the window closes, so the checks are queued
  // beforehand and run inside it. Time passes only through clock.RunFor.
  QTimer::singleShot(0, &servis, [&] {
    ran = true;
    EXPECT_EQ(servis.ID, 47);
    clock.RunFor(300);
    EXPECT_EQ(servis.TlacLabel->text(), "Tlačítko = ");
    EXPECT_TRUE(servis.U3V3LED->Lit());
    phone->inputs[2] |= 0x20;  // button 2 pressed
    clock.RunFor(250);
    EXPECT_EQ(servis.TlacLabel->text(), "Tlačítko = 2");
    shots.Grab(servis, "servis-vstupy");
    servis.PageControl1->setCurrentIndex(lfpNapeti);
    clock.RunFor(1100);
    EXPECT_EQ(servis.VoltageLabels[6]->text(), "Linka D = 4.90 V");
    shots.Grab(servis, "servis-napeti");
    servis.PageControl1->setCurrentIndex(lfpOnLine);
    servis.OnLineReproBtn->click();
    EXPECT_EQ(servis.ROnLine->count(), 256);
    shots.Grab(servis, "servis-online");
    // Closes the window and lets the click below return; without it the test would never end.
    servis.KonecBtn->click();
  });
  lf->ServisBtn->click();
  // If the timer had not fired, none of the checks inside it would have run and the test would
  // still pass.
  EXPECT_TRUE(ran);
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(phone->overlapping, 0);
  LorvinFarelServisForm = nullptr;
}

}  // namespace
}  // namespace vemo
