// The door panels' production tests on the demo bus as a new user runs
// them: twice in a row every step passes; the simulated visitor holds a hand
// to the proximity sensor and presses the button the test asks for.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "buslink/PanelData.h"
#include "devices/panels/Gensa6PServisUnit.h"
#include "devices/panels/Gensa7YServisUnit.h"
#include "devices/panels/GensaBixServis.h"
#include "devices/panels/GensaBixServisUnit.h"
#include "devices/panels/GensaBixUnit.h"
#include "devices/panels/GensaBixVovuServisUnit.h"
#include "devices/panels/GensaLorvinServisUnit.h"
#include "devices/panels/GensaLorvinUnit.h"
#include "devices/panels/NastavitI2CTlacitkaUnit.h"
#include "devices/phones/tests/forms/CloseDuringTest.h"
#include "mainwindow/tests/forms/DemoBusFixture.h"

namespace vemo {
namespace {

class DemoBusPanelTest : public testing::DemoBusFixture {
 protected:
  // The service windows of the Gensa Bix, the Diru and the Gensa Lorvin, the
  // program's own while they live.
  struct PanelWindows {
    TGensaBixServisForm bix;
    TGensaBixVovuServisForm diru;
    TGensaLorvinServisForm lorvin;
    PanelWindows() {
      GensaBixServisForm = &bix;
      GensaBixVovuServisForm = &diru;
      GensaLorvinServisForm = &lorvin;
    }
    ~PanelWindows() {
      GensaLorvinServisForm = nullptr;
      GensaBixVovuServisForm = nullptr;
      GensaBixServisForm = nullptr;
    }
  };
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
        *form, *form->Vysledky, [&] { form->TestBtn->click(); }, 20, "bix" + std::to_string(id));
    form->hide();
  }
  GensaBixVovuServisForm = nullptr;
  GensaBixServisForm = nullptr;
}

TEST_F(DemoBusPanelTest, ProductionTestsFindTheBoardsOfTheReadRecord) {
  // Read through the main window as "Rychle prohledat a přečíst" reads it,
  // each panel's record names the two boards behind it, and its production
  // test finds both at the addresses "Konfigurovat I2C tlačítka" gives.
  RegisterGensaBixFamily();
  RegisterGensaLorvinFamily();
  PanelWindows windows;
  TGensaBixServisForm& bix = windows.bix;
  TGensaBixVovuServisForm& diru = windows.diru;
  TGensaLorvinServisForm& lorvin = windows.lorvin;
  struct Case {
    int id, type;
    QDialog* window;
    std::function<void(const TZarizeni&)> start;
    const TLogView* log;
  };
  auto bixStart = [](TBixServisForm& w, int id) {
    return [&w, id](const TZarizeni& e) {
      w.ID = id;
      w.Record = e.Record<TGensaBix>();
      w.show();
      w.PageControl1->setCurrentIndex(bpTestBix);
      w.TestBtn->click();
    };
  };
  const std::vector<Case> cases = {
      {1, 6, &bix, bixStart(bix, 1), bix.Vysledky},
      {54, 51, &diru, bixStart(diru, 54), diru.Vysledky},
      {50, 41, &lorvin,
       [&lorvin](const TZarizeni& e) {
         lorvin.DeviceID = 50;
         lorvin.DevicePassword = "trombix";
         lorvin.DeviceRecord = e.Record<TGensaLorvin>();
         lorvin.show();
         lorvin.PageControl1->setCurrentIndex(lpTest);
         lorvin.TestBtn->click();
       },
       lorvin.Vysledky},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ClearDevices();
    ui.messages.clear();
    form->AddDevice(c.id, c.type);
    form->ReadAll(false);
    ASSERT_EQ(ui.Texts(), std::vector<std::string>{});
    ASSERT_EQ(Devices().size(), 1u);
    const TZarizeni& entry = Devices()[0];
    ASSERT_EQ(entry.Zmena, 0);
    ui.messages.clear();
    ui.answers = std::deque<MsgButton>(30, mbYes);
    c.start(entry);
    std::vector<std::string> lines;
    for (size_t i = 0; i < c.log->LineCount(); ++i) lines.push_back(c.log->Line(i));
    const auto at = std::find(lines.begin(), lines.end(), "Test I2C rozšíření");
    ASSERT_NE(at, lines.end());
    ASSERT_GE(lines.end() - at, 3);
    EXPECT_NE(at[1].find("[0x20 nalezeno] Typ=10"), std::string::npos) << at[1];
    EXPECT_NE(at[2].find("[0x22 nalezeno] Typ=10"), std::string::npos) << at[2];
    EXPECT_EQ(testing::FailedLines(*c.log), std::vector<std::string>{});
    shots.Grab(*c.window, "i2c-boards-" + std::to_string(c.id));
    c.window->hide();
    clock.RunFor(1000);
  }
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
        *form, *form->Vysledky, [&] { form->BitBtn2->click(); }, 10, "gensa" + std::to_string(id));
    form->hide();
  }
  Gensa7YServisForm = nullptr;
  Gensa6PServisForm = nullptr;
}

TEST_F(DemoBusPanelTest, AWindowClosedMidTestStaysUntilItsTestHasEnded) {
  // The panels' tests have no stop: closed by the title bar or Escape while
  // one runs, the window stays until it has ended and asks nothing after.
  PanelWindows windows;
  TGensaBixServisForm& bix = windows.bix;
  TGensaBixVovuServisForm& diru = windows.diru;
  TGensaLorvinServisForm& lorvin = windows.lorvin;
  lorvin.DeviceID = 50;
  lorvin.DevicePassword = "trombix";
  auto bixStart = [](TBixServisForm& w, int id) {
    return [&w, id] {
      w.ID = id;
      w.show();
      w.PageControl1->setCurrentIndex(bpTestBix);
      w.TestBtn->click();
    };
  };
  auto lorvinStart = [&lorvin](QPushButton* button) {
    return [&lorvin, button] {
      lorvin.show();
      lorvin.PageControl1->setCurrentIndex(lpTest);
      button->click();
    };
  };
  struct Case {
    const char* name;
    QDialog* window;
    std::function<void()> start;
    std::function<bool()> running;
    const TLogView* log;
    bool atBox = false;  // its waits pass no window messages on the demo bus
  };
  const std::vector<Case> cases = {
      {"Gensa Bix", &bix, bixStart(bix, 1), [&] { return bix.TestRunning(); }, bix.Vysledky},
      {"Gensa Bix Diru", &diru, bixStart(diru, 54), [&] { return diru.TestRunning(); },
       diru.Vysledky},
      {"Gensa Lorvin", &lorvin, lorvinStart(lorvin.TestBtn), [&] { return lorvin.TestRunning(); },
       lorvin.Vysledky},
      {"Gensa Lorvin zkrat", &lorvin, lorvinStart(lorvin.TestZkratuBtn),
       [&] { return lorvin.TestRunning(); }, lorvin.Vysledky, true},
  };
  for (const Case& c : cases)
    for (const bool escape : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (escape ? " Escape" : " title bar"));
      ui.messages.clear();
      ui.answers = std::deque<MsgButton>(30, mbYes);
      testing::CloseDuringTest watch;
      watch.atBox = c.atBox;
      if (escape) watch.closeIt = [&c] { c.window->reject(); };
      watch.Run(ui, clock, *c.window, c.running, c.start);
      // It ran to its end, every step passed.
      EXPECT_GE(c.log->LineCount(), 3u);
      EXPECT_EQ(testing::FailedLines(*c.log), std::vector<std::string>{});
      clock.RunFor(1000);
    }
}

TEST_F(DemoBusPanelTest, EveryPanelsI2CButtonBoardsTakeTheirAddresses) {
  // "Konfigurovat I2C tlačítka" of each panel on the demo bus: each
  // "Pokračovat" sets the board whose buttons the technician holds; past the
  // last board nobody answers. The service window has opened configuration
  // mode with the panel's password before.
  TI2CTlacitkaForm i2c;
  I2CTlacitkaForm = &i2c;
  struct Case {
    int id;
    const char* password;
    int boards;
  } cases[] = {{1, "", 2}, {54, "", 2}, {55, "1234", 2}, {50, "trombix", 2}, {52, "", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_EQ(OpenConfigSessionPassword(c.id, c.password), stOk);
    i2c.Prepare(c.id, "20");
    for (int b = 0; b < c.boards; ++b) {
      i2c.BitBtn2->click();
      clock.RunFor(100);
    }
    const std::string log = i2c.Memo1->toPlainText().toStdString();
    EXPECT_NE(log.find("Nastavena adresa 0x20, TL1=1"), std::string::npos) << log;
    EXPECT_NE(log.find("Nastavena adresa 0x" + std::to_string(18 + 2 * c.boards)),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Došlo k chybě"), std::string::npos) << log;
    i2c.BitBtn2->click();
    EXPECT_NE(i2c.Memo1->toPlainText().toStdString().find("Došlo k chybě, opakujte akci"),
              std::string::npos);
  }
  I2CTlacitkaForm = nullptr;
}

}  // namespace
}  // namespace vemo
