// The first-generation GSM gateway of the demo bus as a new user meets it:
// found and opened, Přečíst, the PIN and a number of the list changed,
// Zapsat, read again, the project saved and opened, configure all. With
// VEMO_SHOTS naming a folder the steps are grabbed there.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include "buslink/tests/support/TestPaths.h"
#include "devices/other/GSMUnit.h"
#include "devices/other/SeznamGSMUnit.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/ReadDevices.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/GsmGateway.h"

namespace vemo {
namespace {

constexpr int kRoadGsmId = 82;

class GSMRoadTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TGSMForm> gsm;
  std::unique_ptr<TSeznamGSMForm> seznam;
  testing::RoadShots shots;

  void SetUp() override {
    DeviceListFixture::SetUp();
    ResetDefaultPIN();
    RegisterGSMFormFamily();
    Hw().DevTypes.push_back({8, "GSM modul", "GSM"});
    gsm = std::make_unique<TGSMForm>();
    GSMForm = gsm.get();
    seznam = std::make_unique<TSeznamGSMForm>();
    SeznamGSMForm = seznam.get();
  }
  void TearDown() override {
    SeznamGSMForm = nullptr;
    seznam.reset();
    GSMForm = nullptr;
    gsm.reset();
    DeviceListFixture::TearDown();
  }
};

TEST_F(GSMRoadTest, ReadEditWriteReadSaveOpenConfigure) {
  sim::AddGsmGatewayFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  auto* gw = dynamic_cast<sim::GsmGateway1*>(bus.Find(kRoadGsmId));
  ASSERT_NE(gw, nullptr);
  form->resize(640, 480);
  form->show();
  ASSERT_TRUE(form->FastSearch(kRoadGsmId, kRoadGsmId + 1));
  ASSERT_EQ(testing::IndexOfId(kRoadGsmId), 0);
  // The alarm module at 83 plays no part here.
  while (Devices().size() > 1) RemoveDevice(1);
  testing::OpenEntry(*form, 0);
  ASSERT_TRUE(gsm->isVisible());
  EXPECT_EQ(gsm->IDEdit->text().toStdString(), "82");
  EXPECT_EQ(gsm->PINEdit->text().toStdString(), "8059") << "a new entry's PIN";

  const int zmena = Devices()[0].Zmena;
  gsm->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(gsm->NeznameHovoryEdit->text().toStdString(), "40");
  EXPECT_EQ(gsm->CisloHovoruEdit->text().toStdString(), "+420777000111");
  EXPECT_EQ(gsm->PINEdit->text().toStdString(), "0000");
  ASSERT_EQ(gsm->Seznam, (TGSMList{{40, 0x06, "420123456", 0, 0}, {41, 0x0F, "777654321", 0, 0}}));
  EXPECT_EQ(Devices()[0].Zmena, zmena) << "Přečíst only fills the form";
  shots.Grab(*gsm, "gsm-prectene");

  gsm->PINEdit->setText("4321");
  QTimer::singleShot(0, [&] {
    seznam->SeznamSG->item(2, 1)->setText("777 111 222");
    shots.Grab(*seznam, "gsm-seznam");
    seznam->OKBtnClick();
  });
  gsm->PrirazeniBtnClick();
  EXPECT_EQ(gsm->Seznam[1].Number, "777111222");
  gsm->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Devices()[0].Zmena, 0);
  EXPECT_EQ(std::string(gw->eeprom.begin() + 80, gw->eeprom.begin() + 88), "4321    ");
  EXPECT_EQ(std::vector<uint8_t>(gw->flash.begin() + 8, gw->flash.begin() + 16),
            (std::vector<uint8_t>{41, 0x0F, 0x77, 0x71, 0x11, 0x22, 0x2F, 0xFF}));

  // Read again: the form shows what the gateway now holds.
  gsm->ShowRecord(GSMNewDefaults());
  gsm->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(gsm->PINEdit->text().toStdString(), "4321");
  EXPECT_EQ(gsm->Seznam[1].Number, "777111222");
  shots.Grab(*gsm, "gsm-zapsane");

  // The project keeps the record.
  gsm->ZmenitButtonClick();
  const TGSM record = *Devices()[0].Record<TGSM>();
  testing::TempFolder dir("gsm_road");
  ASSERT_TRUE(testing::SaveAndReopenProject(progress, dir.Path("demo.rediredi")));
  ASSERT_EQ(Devices().size(), 1u);
  EXPECT_EQ(Devices()[0].Typ, kGSMType);
  EXPECT_EQ(*Devices()[0].Record<TGSM>(), record);

  // Configure all sends it back unchanged, with a bulk read to follow.
  gw->eeprom[7] = 99;
  Devices()[0].Zmena = 1;
  ui.answers.push_back(mbYes);  // "Nechtěli jste náhodou kliknout na tlačítko [Prohledat] ?"
  ConfigureAll();
  EXPECT_EQ(Devices()[0].Zmena, 0) << (ui.messages.empty() ? "" : ui.Texts().back());
  EXPECT_EQ(gw->eeprom[7], 0);
  Devices()[0].Record<TGSM>()->Skupina = 5;
  ReadAll(false, ReadAllView{});
  EXPECT_EQ(*Devices()[0].Record<TGSM>(), record);
}

}  // namespace
}  // namespace vemo
