// The KX panel of the demo bus as a new user meets it: "Rychle prohledat a
// přečíst" lists it with the description its image holds.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QListView>

#include "buslink/tests/forms/Screenshot.h"
#include "devices/kxpanel/GensaLorvinKX.h"
#include "devices/kxpanel/GensaLorvinKXFamily.h"
#include "mainwindow/ReadDevices.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "sim/devices/GensaLorvinKX.h"

namespace vemo {
namespace {

class GensaLorvinKXRoadTest : public testing::DeviceListFixture {
 protected:
  void SetUp() override {
    DeviceListFixture::SetUp();
    RegisterGensaLorvinKXFamily();
    Hw().DevTypes.push_back({65, "Gensa Lorvin KX", "KX"});
  }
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

}  // namespace
}  // namespace vemo
