// The readers' self-test, service and debug windows opened from their
// reader forms on the demo bus: what a new user sees, the help of a clicked
// result line and of the pages, and the help pages the windows name. With
// VEMO_SHOTS naming a folder the windows are grabbed there as PNGs.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "buslink/tests/support/WorkingFolder.h"
#include "buslink/tests/support/qt/HelpPages.h"
#include "controls/GaugesUnit.h"
#include "controls/LogViewUnit.h"
#include "devices/access/CteckaBTServisUnit.h"
#include "devices/access/CteckaBTUnit.h"
#include "devices/access/CteckaMifareKXServisUnit.h"
#include "devices/access/CteckaMifareKXUnit.h"
#include "devices/access/CteckaRFIDKXServisUnit.h"
#include "devices/access/CteckaRFIDKXUnit.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/BTReader.h"
#include "sim/devices/CardReader.h"
#include "sim/devices/ModuleDevice.h"
#include "sim/devices/RfidKXReader.h"

namespace vemo {
namespace reader_servis_forms {

// The fixture owns four reader forms and their four service windows and publishes them through the
// global form pointers. A test first calls Open, which selects a list entry and brings up its
// reader form, and then Servis, which runs the test's lambda while the service window is shown.
class ReaderServisFormsTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TCteckaRFIDKXForm> rfid;
  std::unique_ptr<TCteckaPN512Form> pn;
  std::unique_ptr<TCteckaMifareKXForm> mkx;
  std::unique_ptr<TCteckaBTForm> bt;
  std::unique_ptr<TCteckaRFIDKXServisForm> rfidServis;
  std::unique_ptr<TCteckaPN512ServisForm> pnServis;
  std::unique_ptr<TCteckaMifareKXServisForm> mkxServis;
  std::unique_ptr<TCteckaBTServisForm> btServis;
  testing::RoadShots shots;

  // The order counts: the base fixture comes first, the device types and families are entered
  // before the forms are built, and the reader factory is on the bus before the bus file with its
  // devices is loaded.
  void SetUp() override {
    DeviceListFixture::SetUp();
    ResetCipher();
    Cipher().DefaultPassword = Cipher().AccessPassword = "trombix";
    Hw().DevTypes.push_back({68, "Čtečka RFID KX", "Čtečka RFID KX"});
    Hw().DevTypes.push_back({57, "Čtečka PN512", "Čtečka PN512"});
    Hw().DevTypes.push_back({69, "Čtečka Mifare KX", "Čtečka Mifare KX"});
    Hw().DevTypes.push_back({58, "Čtečka BT", "Čtečka BT"});
    RegisterCteckaRFIDFamily();
    RegisterCteckaPN512Family();
    RegisterCteckaBTFamily();
    rfid = std::make_unique<TCteckaRFIDKXForm>();
    pn = std::make_unique<TCteckaPN512Form>();
    mkx = std::make_unique<TCteckaMifareKXForm>();
    bt = std::make_unique<TCteckaBTForm>();
    rfidServis = std::make_unique<TCteckaRFIDKXServisForm>();
    pnServis = std::make_unique<TCteckaPN512ServisForm>();
    mkxServis = std::make_unique<TCteckaMifareKXServisForm>();
    btServis = std::make_unique<TCteckaBTServisForm>();
    // The globals own nothing, the unique_ptrs do. A form added to this fixture needs both, and a
    // line in TearDown that clears its global.
    CteckaRFIDKXForm = rfid.get();
    CteckaPN512Form = pn.get();
    CteckaMifareKXForm = mkx.get();
    CteckaBTForm = bt.get();
    CteckaRFIDKXServisForm = rfidServis.get();
    CteckaPN512ServisForm = pnServis.get();
    CteckaMifareKXServisForm = mkxServis.get();
    CteckaBTServisForm = btServis.get();
    sim::AddRfidReaderFactory(bus);
    std::string err;
    // A fatal failure in SetUp makes gtest skip the test body but still run TearDown.
    ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  }
  // The globals become null before the first object is freed, so that nothing run by a destructor
  // reaches a dead form through them. The windows are then freed in the reverse order of their
  // making, service windows before reader forms.
  void TearDown() override {
    CteckaRFIDKXServisForm = nullptr;
    CteckaPN512ServisForm = nullptr;
    CteckaMifareKXServisForm = nullptr;
    CteckaBTServisForm = nullptr;
    CteckaRFIDKXForm = nullptr;
    CteckaPN512Form = nullptr;
    CteckaMifareKXForm = nullptr;
    CteckaBTForm = nullptr;
    btServis.reset();
    mkxServis.reset();
    pnServis.reset();
    rfidServis.reset();
    bt.reset();
    mkx.reset();
    pn.reset();
    rfid.reset();
    ResetCipher();
    DeviceListFixture::TearDown();
  }
  // Looks the row up by ID after adding the entry instead of assuming where it landed. The loop
  // does not stop at the first hit, so with two entries of one ID the later one is opened.
  void Open(int32_t id, int32_t type) {
    AddDevice(id, type);
    for (size_t i = 0; i < Devices().size(); ++i)
      if (Devices()[i].ID == id) form->SetVypisItemIndex(int(i));
    form->VypisClick();
  }
  // Presses the reader form's Servis; `inside` runs while its window is
  // shown, then the window closes.
  void Servis(QWidget& readerForm, QDialog& window, const std::function<void()>& inside) {
    auto* b = readerForm.findChild<QPushButton*>("ServisBtn");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isEnabled());
    bool ran = false;
    // The click below returns only after the service window has closed, so the work must be queued
    // before it. The zero timer fires as soon as the window's event loop runs, and reject ends
    // that loop. With the window as context the timer is dropped if the window is destroyed first.
    QTimer::singleShot(0, &window, [&] {
      ran = true;
      EXPECT_TRUE(window.isVisible());
      window.resize(720, 560);
      inside();
      window.reject();
    });
    b->click();
    // Catches a click that opened no window; without it the expectations in the lambda would be
    // skipped unnoticed.
    EXPECT_TRUE(ran);
  }
  // Goes up two levels from the bus file: a path a/b/c gives a.
  std::filesystem::path DataDir() const {
    return std::filesystem::path(testing::DemoBusFile()).parent_path().parent_path();
  }
  static std::vector<std::string> LogLines(const TLogView& log) {
    std::vector<std::string> out;
    for (size_t i = 0; i < log.LineCount(); ++i) out.push_back(log.Line(i));
    return out;
  }
};

TEST_F(ReaderServisFormsTest, SelfTestOfTheKXReaderAndHelpFromItsLines) {
  testing::WorkingFolder cwd;
  Open(72, 68);
  Servis(*rfid, *rfidServis, [&] {
    EXPECT_EQ(rfidServis->windowTitle(), "CteckaRFIDKXServisForm");
    rfidServis->TestBtn->click();
    shots.Grab(*rfidServis, "rfidkx-servis");
  });
  // The log is read after the window has closed. That works because closing only hides the window;
  // the fixture still owns it and its result lines.
  const std::vector<std::string> lines = LogLines(*rfidServis->Vysledky);
  ASSERT_GE(lines.size(), 14u);
  EXPECT_EQ(lines[0], "VerzeHW = 1");
  EXPECT_EQ(lines[13], "Přiložte kartu : [3C00A17E52]");
  // The streamed text is evaluated only when the expectation fails, so Texts()[0] is not touched
  // while the list is empty. The same pattern is used throughout these tests.
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The card line's help page.
  {
    // While this object lives, the opened topics are recorded in it and no message appears. Once
    // the block ends, the same click goes the ordinary way and reports the page it cannot find.
    testing::HelpPages help;
    rfidServis->Vysledky->SetCaretLine(14);
    rfidServis->VysledkyClick();
    rfidServis->Vysledky->SetCaretLine(4);
    rfidServis->VysledkyClick();
    EXPECT_EQ(help.opened, (std::vector<std::string>{"CteckaRFIDKX/Servis/Přiložte kartu.html",
                                                     "CteckaRFIDKX/Servis/LEDW.html"}));
  }
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // Outside data/ the page is missing, and the window says so.
  rfidServis->VysledkyClick();
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{"Není soubor s nápovědou:CteckaRFIDKX/Servis/LEDW.html"}));
  // The pages exist where the data folder ships them.
  for (const char* topic : {"Přiložte kartu", "LEDW", "Napájení", "TestHTRC11001T (1)",
                            "Nepodařilo se odeslat požadavek"})
    EXPECT_TRUE(
        std::filesystem::exists(DataDir() / "CteckaRFIDKX/Servis" / (std::string(topic) + ".html")))
        << topic;
}

// Runs the same steps for both readers. The Mifare KX form and window are handled through
// references to the PN512 classes, so only titles, folders and one line number differ.
TEST_F(ReaderServisFormsTest, PinWindowsPollWhileShownAndResetOnClosing) {
  testing::WorkingFolder cwd;
  for (auto [id, type] : {std::pair{73, 57}, std::pair{74, 69}}) {
    std::vector<std::string> pages;
    TCteckaPN512Form& reader = type == 57 ? *pn : *mkx;
    TCteckaPN512ServisForm& window = type == 57 ? *pnServis : *mkxServis;
    auto* dev = dynamic_cast<sim::CardReader*>(bus.Find(id));
    ASSERT_NE(dev, nullptr);
    // Set before the window opens, so that the first polls already see both inputs. Bits 0 and 1
    // light RLED and GLED; ResetLED has to stay dark.
    dev->ledInputs = 0x03;
    Open(id, type);
    Servis(reader, window, [&] {
      EXPECT_EQ(window.windowTitle(),
                type == 57 ? "Čtečka PN512 servis" : "Čtečka Mifare KX servis");
      EXPECT_TRUE(dev->configMode);
      EXPECT_TRUE(window.Servis.Polling());
      // The lamps change only when a poll has run, and polls follow the simulated clock, so it has
      // to be moved on before they are checked.
      clock.RunFor(1100);
      EXPECT_TRUE(window.StatusLED->Lit());
      EXPECT_EQ(window.StatusLED->Caption(), "OK");
      EXPECT_TRUE(window.Lamps["RLED"]->Lit());
      EXPECT_TRUE(window.Lamps["GLED"]->Lit());
      EXPECT_FALSE(window.Lamps["ResetLED"]->Lit());
      shots.Grab(window, type == 57 ? "pn512-servis" : "mifarekx-servis");
      {
        testing::HelpPages help;
        window.HelpBtn->click();
        // The topics are copied out because the recorder ends with this block; a second one is
        // made below for the result line.
        pages = help.opened;
      }
      window.PageControl1->setCurrentIndex(1);
      // The answer must be queued before the test starts, since the piezo question comes up in the
      // middle of the click.
      ui.answers = {mbYes};
      dev->keyExpired = true;
      window.TestBtn->click();
      shots.Grab(window, type == 57 ? "pn512-test" : "mifarekx-test");
      // The version line stands one line lower in the Mifare KX log, yet it leads to the same page
      // name.
      window.Vysledky->SetCaretLine(type == 57 ? 2 : 3);
      testing::HelpPages help;
      window.VysledkyClick();
      pages.insert(pages.end(), help.opened.begin(), help.opened.end());
    });
    // Closing has to undo both things that opening did: the polling and the reader's configuration
    // mode.
    EXPECT_FALSE(window.Servis.Polling());
    EXPECT_FALSE(dev->configMode);
    const std::string folder = type == 57 ? "CteckaPN512/Servis/" : "CteckaMifareKX/Servis/";
    const std::vector<std::string> texts = ui.Texts();
    // Only the first message is pinned; the run may show more after the piezo question.
    ASSERT_GE(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Píplo piezo?");
    EXPECT_EQ(pages, (std::vector<std::string>{folder + "Vstupy a výstupy.html",
                                               folder + "Verze PN512.html"}));
    for (const char* page : {"Vstupy a výstupy", "Test", "Verze PN512", "Přiložte kartu", "Reset"})
      EXPECT_TRUE(std::filesystem::exists(DataDir() / folder / (std::string(page) + ".html")))
          << page;
    // Without this the second reader's texts[0] would still be the first reader's question.
    ui.messages.clear();
  }
}

TEST_F(ReaderServisFormsTest, DebugWindowMonitorsTheModule) {
  testing::WorkingFolder cwd;
  // The cast gives null when no device has this ID or when it is of another kind, so a changed bus
  // file stops the test here.
  auto* dev = dynamic_cast<sim::BTReaderDevice*>(bus.Find(76));
  ASSERT_NE(dev, nullptr);
  Open(76, 58);
  Servis(*bt, *btServis, [&] {
    EXPECT_EQ(btServis->windowTitle(), "CteckaBTServisForm");
    EXPECT_TRUE(btServis->Servis.Polling());
    btServis->StartBtn->click();
    EXPECT_TRUE(dev->monitoring);
    btServis->BTCommandEdit->setText("AT+VER?");
    QTest::keyClick(btServis->BTCommandEdit, Qt::Key_Return);
    // Gives the module's answer time to arrive and be logged before the door is opened.
    clock.RunFor(500);
    btServis->OtevritBtn->click();
    shots.Grab(*btServis, "bt-debug");
    testing::HelpPages help;
    btServis->HelpBtn->click();
    EXPECT_EQ(help.opened, std::vector<std::string>{"CteckaBT/Servis/Debug.html"});
  });
  EXPECT_FALSE(btServis->Servis.Polling());
  // The whole list is compared, so a command sent twice by one press of Return would fail.
  EXPECT_EQ(dev->moduleCommands, std::vector<std::string>{"AT+VER?"});
  EXPECT_EQ(dev->doorOpenings, 1);
  const TLogView& log = *btServis->DebugResults;
  ASSERT_GE(log.LineCount(), 3u);
  EXPECT_EQ(log.Line(0), "AT+VER?");
  EXPECT_EQ(log.Line(1), "AT+VER?");
  EXPECT_EQ(log.Line(2), "AT+VER?OK");
  // A mark holds the number of its kind, which the model turns into a name. The last mark of the
  // answer line must be of the kind for received text.
  EXPECT_EQ(log.Model().Kind(log.Model().Marks(2).back().kind).name, "fmtRx");
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_TRUE(std::filesystem::exists(DataDir() / "CteckaBT/Servis/Debug.html"));
  btServis->ClearDebugBtn->click();
  EXPECT_EQ(log.LineCount(), 0u);
}

}  // namespace reader_servis_forms
}  // namespace vemo
