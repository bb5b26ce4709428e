// The door panels' production tests on the demo bus as a new user runs
// them: twice in a row every step passes; the simulated visitor holds a hand
// to the proximity sensor and presses the button the test asks for.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabWidget>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "buslink/PanelData.h"
#include "devices/panels/Gensa6PServisUnit.h"
#include "devices/panels/Gensa7YServisUnit.h"
#include "devices/panels/GensaBixServis.h"
#include "devices/panels/GensaBixServisUnit.h"
#include "devices/panels/GensaBixVovuServisUnit.h"
#include "devices/panels/GensaLorvinServisUnit.h"
#include "mainwindow/tests/forms/DemoBusFixture.h"

namespace vemo {
namespace {

class DemoBusPanelTest : public testing::DemoBusFixture {
 protected:
  void SetUp() override {
    ResetDoorPanels();
    DemoBusFixture::SetUp();
    DeviceList().DefaultPassword = "trombix";
  }
  void TearDown() override {
    ResetDoorPanels();
    DemoBusFixture::TearDown();
  }
};

TEST_F(DemoBusPanelTest, BixAndDiruTwice) {
  TGensaBixServisForm bix;
  GensaBixServisForm = &bix;
  TGensaBixVovuServisForm diru;
  GensaBixVovuServisForm = &diru;
  for (auto [id, form] : {std::pair<int, TBixServisForm*>{1, &bix}, {54, &diru}}) {
    SCOPED_TRACE(id);
    form->ID = id;
    form->show();
    form->PageControl1->setCurrentIndex(bpTestBix);
    TwiceAllPass(
        *form, *form->Vysledky, [&] { form->TestBtn->click(); }, 20,
        "bix" + std::to_string(id));
    form->hide();
  }
  GensaBixVovuServisForm = nullptr;
  GensaBixServisForm = nullptr;
}

TEST_F(DemoBusPanelTest, GensaLorvinTwice) {
  TGensaLorvinServisForm servis;
  GensaLorvinServisForm = &servis;
  servis.DeviceID = 50;
  servis.DevicePassword = "trombix";
  servis.show();
  servis.PageControl1->setCurrentIndex(lpTest);
  TwiceAllPass(
      servis, *servis.Vysledky, [&] { servis.TestBtn->click(); }, 20, "lorvin50");
  GensaLorvinServisForm = nullptr;
}

TEST_F(DemoBusPanelTest, Gensa6PAnd7YTwice) {
  TGensa6PServisForm six;
  Gensa6PServisForm = &six;
  TGensa7YServisForm seven;
  Gensa7YServisForm = &seven;
  for (auto [id, form] : {std::pair<int, TGensaServisForm*>{52, &six}, {53, &seven}}) {
    SCOPED_TRACE(id);
    form->ID = id;
    form->show();
    form->PageControl1->setCurrentIndex(gpTest);
    TwiceAllPass(
        *form, *form->Vysledky, [&] { form->BitBtn2->click(); }, 10,
        "gensa" + std::to_string(id));
    form->hide();
  }
  Gensa7YServisForm = nullptr;
  Gensa6PServisForm = nullptr;
}

}  // namespace
}  // namespace vemo
