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
#include "mainwindow/tests/forms/DemoBus.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/EveryFamily.h"

namespace vemo {
namespace {

// Verdicts of a step that failed, as the self-tests write them.
const char* const kFailures[] = {
    "[Selhalo]", "[Vysoké]",   "[Nízké]",   "[Nevypnuto]", "[Nenalezeno]", "[Nulová]",
    "[Chyba",    "[Zkrat",     "[Nelze",    "[Nejde",      "[Porucha",     "[Nesepnuto]",
    "[Pokles",   "[Odpojeno]", "[Zbytkové", "neodpovídá",  "Nepodařilo"};

std::vector<std::string> LogLines(const TLogView& log) {
  std::vector<std::string> out;
  for (size_t i = 0; i < log.LineCount(); ++i) out.push_back(log.Line(i));
  return out;
}

class DemoBusSelfTest : public testing::DeviceListFixture {
 protected:
  void SetUp() override {
    DeviceListFixture::SetUp();
    Hw().DevTypes.push_back({32, "Bastra Lorvin", "BL"});
    Hw().DevTypes.push_back({56, "Corsel Lorvin", "CL"});
    Hw().DevTypes.push_back({26, "Lorvin Farel", "LF"});
    Hw().DevTypes.push_back({72, "Nerda RK14", "NerdaRK14"});
    sim::AddEveryFamily(bus);
    std::string err;
    ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  }
  testing::RoadShots shots;
  // Runs a self-test twice, the questions answered yes; each run's lines
  // hold no failed step and end with the reset.
  void TwiceAllPass(QWidget& window, const TLogView& log, const std::function<void()>& run,
                    size_t minLines, const std::string& shot) {
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      ui.messages.clear();
      ui.answers = std::deque<MsgButton>(20, mbYes);
      run();
      const std::vector<std::string> lines = LogLines(log);
      EXPECT_GE(lines.size(), minLines);
      for (const std::string& line : lines)
        for (const char* failure : kFailures)
          EXPECT_EQ(line.find(failure), std::string::npos) << line;
      // Only the questions to the user, no error or warning box.
      for (const testing::ShownMessage& m : ui.messages)
        EXPECT_TRUE(m.kind != MsgKind::Error && m.kind != MsgKind::Warning) << m.text;
      shots.Grab(window, shot + "-" + std::to_string(round));
      clock.RunFor(1000);
    }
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
  struct Case {
    const char* name;
    int page;
    QPushButton* button;
  } cases[] = {{"first", npTest, nullptr},
               {"spektrum", 3, servis.ZmeritSpektrumBtn},
               {"frekvence", 4, servis.ZmeritFrekvenciBtn},
               {"okolni", 4, servis.ZmeritOkolniSpektraBtn},
               {"ziskat", 5, servis.ZiskatBtn}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    servis.PageControl1->setCurrentIndex(c.page);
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
