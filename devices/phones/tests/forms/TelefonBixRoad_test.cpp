// The road of the two-wire handsets (44 type 7, 45 type 70) and the
// additional ringer (46) on the demo bus, as a new user takes it: scan, open
// each, Přečíst, change, Zapsat, play a tune on the ringer, Konfigurovat,
// save and open the project. With VEMO_SHOTS naming a folder every step is
// also grabbed there as a PNG.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

#include "controls/EditsUnit.h"
#include "controls/GroupsUnit.h"
#include "devices/phones/NB4Unit.h"
#include "devices/phones/TelefonBixUnit23.h"
#include "mainwindow/Calls.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/NB4.h"
#include "sim/devices/PowerSupply.h"
#include "sim/devices/TelefonBix.h"

namespace vemo {
namespace {

// Takes two handsets and a ringer through scan, read, change, write, configure-all and a project
// reload in one long test, and gives a ringer a new ID in a second. The simulated devices come
// from a bus file, not from SetUp, which just registers the families and publishes the three forms
// through global pointers. Steps of the long test build on what the earlier ones left in the
// devices and the list, so their order matters. TearDown clears the pointers before it destroys
// the forms.
class TelefonBixRoadTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TBastraBixForm> bix;
  std::unique_ptr<TTelefonBixForm23> bix23;
  std::unique_ptr<TNB4Form> nb;
  testing::RoadShots shots;

  void SetUp() override {
    DeviceListFixture::SetUp();
    Hw().DevTypes.push_back({7, "Bastra Bix", "BastraBix"});
    Hw().DevTypes.push_back({70, "Bastra Bix+", "BastraBix23"});
    Hw().DevTypes.push_back({67, "NB4", "NB4"});
    RegisterTelefonBixFamily();
    RegisterNB4Family();
    bix = std::make_unique<TBastraBixForm>();
    BastraBixForm = bix.get();
    bix23 = std::make_unique<TTelefonBixForm23>();
    TelefonBixForm23 = bix23.get();
    nb = std::make_unique<TNB4Form>();
    NB4Form = nb.get();
  }
  void TearDown() override {
    BastraBixForm = nullptr;
    TelefonBixForm23 = nullptr;
    NB4Form = nullptr;
    bix.reset();
    bix23.reset();
    nb.reset();
    DeviceListFixture::TearDown();
  }
};

TEST_F(TelefonBixRoadTest, ScanReadWriteBothHandsetsAndTheRinger) {
  // The factories go in before LoadBusFile, which needs them to build devices of the types the
  // file names.
  sim::AddPowerSupplyFactory(bus);
  sim::AddTelefonBixFactory(bus);
  sim::AddNB4Factory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  form->resize(640, 480);
  form->show();
  ASSERT_TRUE(form->FastSearch(1, 254));
  // Entries are looked up by ID, so the test does not depend on the order in which the scan lists
  // them.
  const int i44 = testing::IndexOfId(44), i45 = testing::IndexOfId(45),
            i46 = testing::IndexOfId(46);
  ASSERT_TRUE(i44 >= 0 && i45 >= 0 && i46 >= 0);
  // The cast gives null both for a missing device and for one of another type, so the single
  // assert below covers both.
  auto* h44 = dynamic_cast<sim::TelefonBix*>(bus.Find(44));
  auto* h45 = dynamic_cast<sim::TelefonBix*>(bus.Find(45));
  auto* r46 = dynamic_cast<sim::NB4*>(bus.Find(46));
  ASSERT_TRUE(h44 && h45 && r46);
  shots.Grab(*form, "scan");

  testing::OpenEntry(*form, i44);
  ASSERT_TRUE(bix->isVisible());
  bix->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(bix->HesloEdit->text(), "123456--");
  shots.Grab(*bix, "bix-read");
  bix->HesloEdit->setText("4321");
  bix->HlasitostHovoruEdit->setValue(6);
  bix->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // Byte 1 is the call volume. The password starts at byte 8, so the last digit of 4321 lands in
  // byte 11.
  EXPECT_EQ(h44->eeprom[1], 6);
  EXPECT_EQ(h44->eeprom[11], 1);

  testing::OpenEntry(*form, i45);
  ASSERT_TRUE(bix23->isVisible());
  bix23->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(bix23->PopisEdit->text(), "Bastra Bix+");
  EXPECT_EQ(bix23->HlasitostVyzvaneniEdit->value(), 250);
  // Eight digits fill the whole password, leaving no empty position; the same eight are expected
  // after the project is reopened.
  bix23->HesloEdit->setText("24682468");
  bix23->PopisEdit->setText("Kuchyň");
  bix23->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // Six letters but seven bytes, since ň takes two: 16 to 22.
  EXPECT_EQ(std::string(h45->eeprom.begin() + 16, h45->eeprom.begin() + 23), "Kuchyň");
  shots.Grab(*bix23, "bix23-written");

  testing::OpenEntry(*form, i46);
  ASSERT_TRUE(nb->isVisible());
  nb->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(nb->PopisEdit->text(), "NB4");
  EXPECT_EQ(nb->CodeEdit->text(), "123456");
  nb->PopisEdit->setText("Byt 40");
  nb->IDEdits[0]->SetText("40");
  nb->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // Byte 4 holds the first of the IDs set in the form, which is not the ringer's own address; the
  // ringer is still found at 46 below.
  EXPECT_EQ(r46->eeprom[4], 40);
  nb->PageControl1->setCurrentIndex(1);
  nb->PlayButton1Click();
  EXPECT_EQ(r46->plays, (std::vector<sim::NB4::Play>{{1, 250, 1}}));
  // The context menu event of the play button is what ends the tune.
  nb->PlayButton1ContextPopup();
  EXPECT_FALSE(r46->playing);
  shots.Grab(*nb, "nb4-ringing");

  // Zapsat has already written these entries, so they are marked as changed by hand to give
  // ConfigureAll something to do; the queued yes answers its question.
  for (int i : {i44, i45, i46}) Devices()[size_t(i)].Zmena = 1;
  ui.answers = {mbYes};
  ConfigureAll();
  for (int i : {i44, i45, i46})
    EXPECT_EQ(Devices()[size_t(i)].Zmena, 0) << ::testing::PrintToString(ui.Texts());

  testing::TempFolder dir("bix_road");
  ASSERT_TRUE(testing::SaveAndReopenProject(progress, dir.Path("demo.rediredi")));
  // The list was rebuilt from the file, so the entry is looked up again by ID and the old index is
  // not reused.
  const TTelefonBix* b = Devices()[size_t(testing::IndexOfId(45))].Record<TTelefonBix>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Popis, "Kuchyň");
  EXPECT_EQ(b->Heslo, (std::array<uint8_t, 8>{2, 4, 6, 8, 2, 4, 6, 8}));
  const TNB4* n = Devices()[size_t(testing::IndexOfId(46))].Record<TNB4>();
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->ID[0], 40);
  // The test never set this field; it checks that a value nobody touched comes through the reload.
  EXPECT_EQ(n->PeriodaBlikani, 20);
}

// Two ringers are on the bus, but the list knows just 46. The new ID 47 must go to the one at 200,
// whose stop button is held, and a yes to the question adds it as a second entry.
TEST_F(TelefonBixRoadTest, HwIdGivesTheRingerWithStopHeldANewId) {
  sim::AddNB4Factory(bus);
  testing::TempFolder dir("nb4_hwid");
  const std::string path = dir.Path("bus.ini");
  // The stream is a temporary, destroyed at the end of this statement, so the file is complete and
  // closed before LoadBusFile opens it.
  std::ofstream(path) << "[Device1]\nID=46\nType=67\n[Device2]\nID=200\nType=67\nStopPressed=1\n";
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(path, err)) << err;
  form->SetVypisItemIndex(form->AddDevice(46, 67));
  Devices()[0].HesloCfg = "";
  form->VypisClick();
  nb->IDEdit->SetText("47");
  ui.answers = {mbYes};
  nb->HWIDButtonClick();
  // Only the last message is compared, as others may come before the question.
  EXPECT_EQ(ui.Texts().back(), kNewIdAddQuestion);
  EXPECT_NE(bus.Find(47), nullptr);
  EXPECT_EQ(bus.Find(47)->type, 67);
  // An assert, because the lines below index the second entry.
  ASSERT_EQ(Devices().size(), 2u);
  EXPECT_EQ(Devices()[1].Typ, 67);
  EXPECT_EQ(Devices()[1].ID, 47);
}

}  // namespace
}  // namespace vemo
