// The phones' self-tests on the demo bus as a new user runs them: twice in a
// row, and the Nerda RK14's after a measurement, every step passes; the
// simulated user presses the keys the tests ask for.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabWidget>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "controls/LogViewUnit.h"
#include "devices/phones/BastraLorvinServisUnit.h"
#include "devices/phones/CorselLorvinServisUnit.h"
#include "devices/phones/LorvinFarelServisUnit.h"
#include "devices/phones/NerdaRK14ServisUnit.h"
#include "mainwindow/tests/forms/DemoBusFixture.h"

namespace vemo {
namespace {

// Drives four phone service windows through their self-tests on the demo bus. Each test opens a
// window, points the matching global form pointer at it, selects the test page and gives
// TwiceAllPass the window, its results log and a lambda that clicks the start button. The global
// is cleared before the window, a local object, is destroyed. The fixture adds the four device
// types before any window is built.
class DemoBusSelfTest : public testing::DemoBusFixture {
 protected:
  void SetUp() override {
    DemoBusFixture::SetUp();
    Hw().DevTypes.push_back({32, "Bastra Lorvin", "BL"});
    Hw().DevTypes.push_back({56, "Corsel Lorvin", "CL"});
    Hw().DevTypes.push_back({26, "Lorvin Farel", "LF"});
    Hw().DevTypes.push_back({72, "Nerda RK14", "NerdaRK14"});
  }
};

TEST_F(DemoBusSelfTest, BastraLorvinTwice) {
  TBastraLorvinServisForm servis;
  BastraLorvinServisForm = &servis;
  servis.SetDevice(42, "lorvin32");
  servis.show();
  servis.PageControl1->setCurrentIndex(bpTest);
  TwiceAllPass(
      servis, *servis.Vysledky, [&] { servis.SpustitButton->click(); }, 15, "bastra42");
  BastraLorvinServisForm = nullptr;
}

TEST_F(DemoBusSelfTest, CorselLorvinTwice) {
  TCorselLorvinServisForm servis;
  CorselLorvinServisForm = &servis;
  servis.PageControl1->setCurrentIndex(cpTest);
  servis.SetDevice(43, "corsel56");
  servis.show();
  TwiceAllPass(
      servis, *servis.Vysledky, [&] { servis.SpustitTestBtn->click(); }, 25, "corsel43");
  CorselLorvinServisForm = nullptr;
}

TEST_F(DemoBusSelfTest, LorvinFarelTwice) {
  for (int id : {47, 48}) {
    SCOPED_TRACE(id);
    // Each id gets a window of its own, so nothing shown for 47 is left over when 48 starts.
    TLorvinFarelServisForm servis;
    LorvinFarelServisForm = &servis;
    servis.ID = id;
    servis.show();
    servis.PageControl1->setCurrentIndex(lfpTest);
    TwiceAllPass(
        servis, *servis.Vysledky, [&] { servis.TestButton->click(); }, 40,
        "farel" + std::to_string(id));
    LorvinFarelServisForm = nullptr;
  }
}

TEST_F(DemoBusSelfTest, NerdaRK14TwiceAndAfterEachMeasurement) {
  TNerdaRK14ServisForm servis;
  NerdaRK14ServisForm = &servis;
  servis.SetDevice(49, "rk14servis");
  servis.show();
  // A page to open and the button that starts a measurement there. In the first row the button is
  // null, so that self-test runs with no measurement before it.
  struct Case {
    const char* name;
    int page;
    QPushButton* button;
  } cases[] = {{"first", npTest, nullptr},
               {"spektrum", 3, servis.ZmeritSpektrumBtn},
               {"frekvence", 4, servis.ZmeritFrekvenciBtn},
               {"okolni", 4, servis.ZmeritOkolniSpektraBtn},
               {"ziskat", 5, servis.ZiskatBtn}};
  // One window serves all five rows, so each later self-test also meets whatever the earlier
  // measurements and tests left behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    servis.PageControl1->setCurrentIndex(c.page);
    // Refilled for each row, so answers left unused by one row do not add up in the next.
    ui.answers = std::deque<MsgButton>(5, mbOK);
    if (c.button) c.button->click();
    clock.RunFor(500);
    servis.PageControl1->setCurrentIndex(npTest);
    TwiceAllPass(
        servis, *servis.Vysledky, [&] { servis.TestBtn->click(); }, 20,
        std::string("nerda49-") + c.name);
  }
  NerdaRK14ServisForm = nullptr;
}

}  // namespace
}  // namespace vemo
