// The door panels of the demo bus as a new user meets them: scan and read
// the list, the three panels come in with their memory, the project saves
// and opens with the same records.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdlib>

#include "buslink/tests/forms/Screenshot.h"
#include "buslink/tests/support/TestPaths.h"
#include "devices/panels/Dvere.h"
#include "mainwindow/Project.h"
#include "mainwindow/ReadDevices.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "sim/devices/DoorPanel.h"

namespace vemo {
namespace {

class PanelsRoadTest : public testing::DeviceListFixture {
 protected:
  void SetUp() override {
    DeviceListFixture::SetUp();
    RegisterDvereFamily();
    Hw().DevTypes.push_back({10, "Dveře", "Dv"});
    Hw().DevTypes.push_back({18, "Gensa 6P", "6P"});
    Hw().DevTypes.push_back({34, "Gensa 7Y", "7Y"});
  }
  int IndexOf(int id) {
    for (size_t i = 0; i < Devices().size(); ++i)
      if (Devices()[i].ID == id) return int(i);
    return -1;
  }
};

TEST_F(PanelsRoadTest, ScanReadSaveOpen) {
  sim::AddDoorPanelFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  form->resize(640, 480);
  form->show();
  ASSERT_TRUE(form->FastSearch(51, 53));
  ASSERT_EQ(Devices().size(), 3u);
  ReadAllView view;
  ReadAll(false, view);
  for (int id : {51, 52, 53}) {
    const int i = IndexOf(id);
    ASSERT_GE(i, 0) << id;
    EXPECT_EQ(Devices()[size_t(i)].Zmena, 0) << id << (ui.messages.empty() ? "" : ui.Texts()[0]);
  }
  const TDvere unit = *Devices()[size_t(IndexOf(51))].Record<TDvere>();
  const TDvere six = *Devices()[size_t(IndexOf(52))].Record<TDvere>();
  const TDvere seven = *Devices()[size_t(IndexOf(53))].Record<TDvere>();
  EXPECT_EQ(unit.Kody.size(), 2u);
  EXPECT_EQ(six.Kody.size(), 3u);
  EXPECT_EQ(six.Akce[0], (TActionRow{1, 3, 1, 5, 0, 0, 0, 0}));
  EXPECT_EQ(seven.MaxJas, 24);
  EXPECT_EQ(seven.Tlacitka[100], 100);

  // Clicking an entry stages its tables in the dialogs.
  form->SetVypisItemIndex(IndexOf(52));
  form->VypisClick();
  EXPECT_EQ(DoorPanels().iButtonList, six.Kody);
  EXPECT_EQ(DoorPanels().Actions, six.Akce);

  testing::TempFolder dir("panels_road");
  const std::string path = dir.Path("demo.rediredi");
  progress.Show("");
  ASSERT_EQ(SaveProjectFile(path), SaveResult::Saved);
  progress.Hide();
  ClearDevices();
  ASSERT_TRUE(OpenProjectFile(path));
  ASSERT_EQ(Devices().size(), 3u);
  EXPECT_EQ(*Devices()[size_t(IndexOf(51))].Record<TDvere>(), unit);
  // The project keeps of each type the fields its key set names.
  TDvere sixBack = six;
  sixBack.MaxJas = sixBack.VolaniDoSkupinyMin = sixBack.VolaniDoSkupinyMax = 0;
  EXPECT_EQ(*Devices()[size_t(IndexOf(52))].Record<TDvere>(), sixBack);
  TDvere sevenBack = seven;
  sevenBack.DobaSvetla = sevenBack.MinNumber = sevenBack.MaxNumber = 0;
  EXPECT_EQ(*Devices()[size_t(IndexOf(53))].Record<TDvere>(), sevenBack);
  form->RefreshDeviceList();
  testing::GrabScreenshot(*form, "PanelsRoad.png");
}

}  // namespace
}  // namespace vemo
