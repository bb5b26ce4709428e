// The GSM gateway of the demo bus as a new user meets it: scan and read the
// list, its numbers come in, the project saves and opens with the same
// record, a changed number list goes back to the gateway by configure all.
#include <gtest/gtest.h>

#include "buslink/tests/support/TestPaths.h"
#include "devices/other/GSM2.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/Project.h"
#include "mainwindow/ReadDevices.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/GsmGateway.h"

namespace vemo {
namespace {

class GSM2RoadTest : public testing::DeviceListFixture {
 protected:
  void SetUp() override {
    DeviceListFixture::SetUp();
    RegisterGSM2Family();
    Hw().DevTypes.push_back({15, "GSM modul verze 2", "GSM2"});
  }
};

TEST_F(GSM2RoadTest, ScanReadSaveOpenConfigure) {
  sim::AddGsmGatewayFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  auto* gw = dynamic_cast<sim::GsmGateway*>(bus.Find(81));
  ASSERT_NE(gw, nullptr);
  form->resize(640, 480);
  form->show();
  ASSERT_TRUE(form->FastSearch(81, 82));
  // The first-generation gateway at 82 has a road of its own.
  if (const int first = testing::IndexOfId(82); first >= 0) RemoveDevice(first);
  ASSERT_EQ(Devices().size(), 1u);
  ReadAll(false, ReadAllView{});
  ASSERT_EQ(Devices()[0].Zmena, 0) << (ui.messages.empty() ? "" : ui.Texts()[0]);
  const TGSM2 read = *Devices()[0].Record<TGSM2>();
  ASSERT_EQ(read.Seznam.size(), 3u);
  EXPECT_EQ(read.Seznam[2], (TGSMNumber{50, 0x41, "777123456", 0, 0}));
  EXPECT_EQ(read.PIN, "0000");

  testing::TempFolder dir("gsm2_road");
  const std::string path = dir.Path("demo.rediredi");
  progress.Show("");
  ASSERT_EQ(SaveProjectFile(path), SaveResult::Saved);
  progress.Hide();
  ClearDevices();
  ASSERT_TRUE(OpenProjectFile(path));
  ASSERT_EQ(Devices().size(), 1u);
  EXPECT_EQ(*Devices()[0].Record<TGSM2>(), read);

  // One more number, then configure all.
  TGSM2& r = *Devices()[0].Record<TGSM2>();
  r.Seznam.push_back({60, 0x0102, "97531", 7, 8});
  Devices()[0].Zmena = 1;
  ui.answers.push_back(mbYes);  // "Nechtěli jste náhodou kliknout na tlačítko [Prohledat] ?"
  ConfigureAll();
  EXPECT_EQ(Devices()[0].Zmena, 0) << (ui.messages.empty() ? "" : ui.Texts().back());
  const std::vector<uint8_t> fourth(gw->flash.begin() + 48, gw->flash.begin() + 64);
  EXPECT_EQ(fourth, (std::vector<uint8_t>{60, 0x02, 0x01, 0, 0x97, 0x53, 0x1F, 0xFF, 0xFF, 0xFF, 7,
                                          8, 0, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(gw->flash.begin() + 64, gw->flash.begin() + 80),
            std::vector<uint8_t>(16, 0xFF));
  EXPECT_EQ(gw->eeprom[0], 81);
  EXPECT_EQ(gw->eeprom[112], '0');
}

}  // namespace
}  // namespace vemo
