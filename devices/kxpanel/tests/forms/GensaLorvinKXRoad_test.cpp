// The KX panel of the demo bus as a new user meets it: "Rychle prohledat a
// přečíst" lists it with the description its image holds; its form reads
// it, writes a changed ringing time, reads it back, and "Konfigurovat"
// writes it again.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QListView>
#include <QTabWidget>

#include "buslink/tests/forms/Screenshot.h"
#include "devices/kxpanel/GensaLorvinKX.h"
#include "devices/kxpanel/GensaLorvinKXCommands.h"
#include "devices/kxpanel/GensaLorvinKXFamily.h"
#include "devices/kxpanel/GensaLorvinKXUnit.h"
#include "mainwindow/ReadDevices.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "sim/devices/GensaLorvinKX.h"
#include "sim/devices/MemoryCard.h"

namespace vemo {
namespace {

class GensaLorvinKXRoadTest : public testing::DeviceListFixture {
 protected:
  void SetUp() override {
    DeviceListFixture::SetUp();
    RegisterGensaLorvinKXFamily();
    Hw().DevTypes.push_back({65, "Gensa Lorvin KX", "KX"});
  }
  void TearDown() override {
    GensaLorvinKXForm = nullptr;
    kx.reset();
    DeviceListFixture::TearDown();
  }
  std::unique_ptr<TGensaLorvinKXForm> kx;
};

TEST_F(GensaLorvinKXRoadTest, ScanAndReadListsVchodKX) {
  sim::AddGensaLorvinKXFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  form->resize(640, 480);
  form->show();
  ASSERT_TRUE(form->FastSearch(60, 64));  // the KX panels' IDs
  ASSERT_EQ(Devices().size(), 1u);
  ReadAll(false, ReadAllView{});
  const TZarizeni& e = Devices()[0];
  EXPECT_EQ(e.Zmena, 0) << (ui.messages.empty() ? "" : ui.Texts()[0]);
  EXPECT_EQ(e.Popis, "Vchod KX");
  ASSERT_NE(e.Record<TGensaLorvinKX>(), nullptr);
  EXPECT_EQ(e.Record<TGensaLorvinKX>()->BitConfig1, 0x5B9C0);
  const QModelIndex line = form->Vypis->model()->index(0, 0);
  EXPECT_NE(line.data().toString().indexOf("Gensa Lorvin KX"), -1)
      << line.data().toString().toStdString();
  EXPECT_NE(line.data().toString().indexOf("60"), -1);
  testing::GrabScreenshot(*form, "GensaLorvinKXRoad.png");
}

TEST_F(GensaLorvinKXRoadTest, ReadChangeWriteReadAgainAndConfigure) {
  sim::AddGensaLorvinKXFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  kx = std::make_unique<TGensaLorvinKXForm>();
  GensaLorvinKXForm = kx.get();
  form->show();
  ASSERT_TRUE(form->FastSearch(60, 64));
  ASSERT_EQ(Devices().size(), 1u);
  auto* panel = dynamic_cast<sim::GensaLorvinKX*>(bus.Find(60));
  ASSERT_NE(panel, nullptr);
  const size_t logBefore = panel->card->File(kKXAccessLogFile)->size();

  // Select the panel: the form shows a new entry's values.
  form->SetVypisItemIndex(0);
  form->VypisClick();
  ASSERT_TRUE(kx->isVisible());
  auto* ringing = static_cast<QLineEdit*>(kx->Control("CasVolaniEdit"));
  ringing->setText("1");

  // Přečíst with the panel's password typed into the form.
  kx->HesloCfgEdit->setText("trombix");
  kx->PrecistButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(ringing->text(), "120");
  EXPECT_EQ(kx->PopisEdit->text(), "Vchod KX");

  // A new ringing time written with Zapsat.
  ringing->setText("45");
  kx->ZapsatButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(panel->flash[23], 45);
  EXPECT_EQ(Devices()[0].Zmena, 0);
  EXPECT_EQ(Devices()[0].Popis, "Vchod KX");
  EXPECT_GT(panel->card->File(kKXAccessLogFile)->size(), logBefore);

  // Read again: the panel holds it.
  ringing->setText("1");
  kx->PrecistButtonClick();
  EXPECT_EQ(ringing->text(), "45");
  kx->resize(760, 720);
  kx->PageControl1->setCurrentIndex(1);
  testing::GrabScreenshot(*kx, "GensaLorvinKXForm.png");

  // Konfigurovat writes the entry's record once more.
  panel->flash[23] = 99;
  Devices()[0].Record<TGensaLorvinKX>()->MaxDelkaHovoru = 200;
  form->KonfigurovatButtonClick();
  // Only the question whether to configure everything.
  EXPECT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(panel->flash[23], 45);
  EXPECT_EQ(panel->flash[8], 200);
  EXPECT_EQ(Devices()[0].Zmena, 0);
}

}  // namespace
}  // namespace vemo
