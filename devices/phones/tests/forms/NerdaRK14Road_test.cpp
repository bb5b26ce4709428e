// The road of the Nerda RK14 handset on the demo bus, as a new user takes it:
// scan, open handset 49, Přečíst with its password typed, change it, Zapsat,
// read it back without being asked, save and open the project. With
// VEMO_SHOTS naming a folder every step is also grabbed there as a PNG.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

#include "devices/phones/NerdaRK14Unit.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/NerdaRK14.h"

namespace vemo {
namespace {

class NerdaRK14RoadTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TNerdaRK14Form> rk;
  testing::RoadShots shots;

  void SetUp() override {
    DeviceListFixture::SetUp();
    Hw().DevTypes.push_back({72, "Nerda RK14", "NerdaRK14"});
    RegisterNerdaRK14Family();
    rk = std::make_unique<TNerdaRK14Form>();
    NerdaRK14Form = rk.get();
  }
  void TearDown() override {
    NerdaRK14Form = nullptr;
    rk.reset();
    DeviceListFixture::TearDown();
  }
};

TEST_F(NerdaRK14RoadTest, ScanReadChangeWriteReadBackSaveAndOpen) {
  sim::AddNerdaRK14Factory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  form->resize(640, 480);
  form->show();
  ASSERT_TRUE(form->FastSearch(1, 254));
  const int index = testing::IndexOfId(49);
  ASSERT_GE(index, 0);
  auto* handset = dynamic_cast<sim::NerdaRK14*>(bus.Find(49));
  ASSERT_NE(handset, nullptr);
  shots.Grab(*form, "scan");

  testing::OpenEntry(*form, index);
  ASSERT_TRUE(rk->isVisible());
  EXPECT_EQ(rk->IDEdit->text(), "49");
  // The entry's password is not the handset's: the user types it.
  ui.promptAnswers = {{true, "rk14servis"}};
  rk->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(rk->DobaHovoruEdit->text(), "90");
  EXPECT_EQ(rk->StavAlarmuCB->currentText(), "Alarm");
  EXPECT_EQ(rk->SeznamSG->item(1, 1)->text(), "Byt 40");
  EXPECT_EQ(rk->KonfiguracniHesloEdit->text(), "rk14servis");
  shots.Grab(*rk, "read");

  rk->HesloEdit->setText("246810");
  rk->MaxTeplotaEdit->setText("55");
  rk->TextPozaruEdit->setText("Oheň");
  rk->PageControl1->setCurrentIndex(6);
  rk->SeznamSG->item(2, 0)->setText("41");
  rk->SeznamSG->item(2, 1)->setText("Vrátnice");
  shots.Grab(*rk, "changed");
  // The typed password served Přečíst only.
  ui.promptAnswers = {{true, "rk14servis"}};
  rk->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(handset->flash[54], 55);
  EXPECT_EQ(std::string(handset->flash.begin() + 356, handset->flash.begin() + 361), "Oheň");
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 0);
  EXPECT_EQ(Devices()[size_t(index)].HesloCfg, "rk14servis");

  const size_t prompts = ui.prompts.size();
  rk->SeznamSG->item(2, 1)->setText("");
  rk->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(ui.prompts.size(), prompts);
  EXPECT_EQ(rk->SeznamSG->item(2, 1)->text(), "Vrátnice");
  shots.Grab(*rk, "read-again");

  testing::TempFolder dir("nerdark14_road");
  ASSERT_TRUE(testing::SaveAndReopenProject(progress, dir.Path("demo.rediredi")));
  const int reopened = testing::IndexOfId(49);
  ASSERT_GE(reopened, 0);
  const TNerdaRK14* r = Devices()[size_t(reopened)].Record<TNerdaRK14>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->TextPozaru, "Oheň");
  EXPECT_EQ(r->HesloCfg, "rk14servis");
  EXPECT_EQ(r->Seznam[1], (TSeznamVolani{41, "Vrátnice"}));
  EXPECT_EQ(Devices()[size_t(reopened)].Popis, "Nerda RK14");
}

}  // namespace
}  // namespace vemo
