// The service hub and its result windows on the simulated bus with the main
// window's device list: the buttons, the quick list, opening the tester,
// the bus statistics window and the painted results.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <filesystem>

#include "buslink/tests/support/TestPaths.h"
#include "controls/GaugesUnit.h"
#include "controls/GroupsUnit.h"
#include "controls/QtGraphics.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "tools/AudioAnalyzerUnit.h"
#include "tools/EEPROMUnit.h"
#include "tools/I2CAnalyzerUnit.h"
#include "tools/MessageDecoder.h"
#include "tools/OsciloskopUnit.h"
#include "tools/SPIUnit.h"
#include "tools/ServisControlUnit.h"
#include "tools/TesterUnit.h"
#include "tools/VoltmetrUnit.h"
#include "tools/VykazUnit.h"
#include "tools/VysledkyAkustikyUnit.h"
#include "tools/ZmeritLinkuUnit.h"

namespace vemo {
namespace {

using sim::Bytes;

// Each test gets a new hub over the simulated bus and the main window's device list. The tool
// windows are reached through global pointers, so a test that opens one points the global at its
// own local window and clears it again before that window is destroyed.
class ServisControlFormTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TServisControlForm> hub;

  // The message decoder's state is global and outlives a test, so it is reset before the folder is
  // set, and once more in TearDown.
  void SetUp() override {
    DeviceListFixture::SetUp();
    ResetMessageDecoderState();
    MessageDecoder().Settings.Folder = testing::SourceDir() + "/data/MessageDecoder/";
    hub = std::make_unique<TServisControlForm>();
    ServisControlForm = hub.get();
  }
  // The global pointer is cleared before the hub is destroyed, so it never points at a dead
  // window. The hub goes before the base fixture takes down what it was built on.
  void TearDown() override {
    ServisControlForm = nullptr;
    hub.reset();
    ResetMessageDecoderState();
    DeviceListFixture::TearDown();
  }
  // Closes the next modal window as soon as it runs.
  static void CloseWhenShown(QDialog& d) { QTimer::singleShot(0, &d, &QDialog::reject); }
  // Picks the bus frames by type in byte 0 and command in byte 5. The length is tested first,
  // since a frame of five bytes or fewer has no byte 5.
  std::vector<Bytes> OnBus(uint8_t type, uint8_t cmd) const {
    std::vector<Bytes> out;
    for (const Bytes& f : bus.SentOnBus())
      if (f.size() > 5 && f[0] == type && f[5] == cmd) out.push_back(f);
    return out;
  }
};

TEST_F(ServisControlFormTest, TwelveButtonsAllEnabled) {
  EXPECT_EQ(hub->windowTitle(), "Servisní funkce");
  const std::tuple<QPushButton*, const char*, bool> buttons[] = {
      {hub->ProhledatButton, "Získat seznam", true},
      {hub->VykazBtn, "Výkaz sb.", true},
      {hub->VoltmetrBtn, "Voltmetr", true},
      {hub->OsciloskopBtn, "Osciloskop", true},
      {hub->ZmeritLinkuBtn, "Změřit linku", true},
      {hub->I2CAnalyzerBtn, "I2C Analyzátor", true},
      {hub->AAButton, "Audio analyzer", true},
      {hub->I2CEEBtn, "I2C EEPROM", true},
      {hub->HWIDButton, "Změna ID", true},
      {hub->SPIAnalyzerBtn, "SPI Analyzátor", true},
      {hub->TesterBtn, "Tester", true},
      {hub->AkustikaBtn, "Akustika", true}};
  for (const auto& [b, caption, enabled] : buttons) {
    EXPECT_EQ(b->text().toStdString(), caption);
    EXPECT_EQ(b->isEnabled(), enabled) << caption;
  }
  EXPECT_EQ(hub->TesterBtn->toolTip(), "Tester Vemo");
  EXPECT_EQ(hub->HWIDButton->toolTip().toStdString(),
            "Změní ID pokud je sluchátko vyvěšeno, stisknuto tlačítko nebo zkratována propojka "
            "(viz. manuál)");
}

// The closing timer must be queued before the click: the click runs the modal window's own event
// loop and comes back only after the window has closed. The state checked afterwards is therefore
// what closing left behind.
TEST_F(ServisControlFormTest, OsciloskopOpensModallyAndStopsWhenClosed) {
  TOsciloskop osc;
  Osciloskop = &osc;
  CloseWhenShown(osc);
  hub->OsciloskopBtn->click();
  Osciloskop = nullptr;
  EXPECT_EQ(bus.samplerArmings, 1) << "armed when shown";
  EXPECT_FALSE(osc.Running);
  EXPECT_EQ(osc.StartButton->text(), "Start");
}

// Being modal and visible can only be seen while the window is up, so each timer callback stores
// it in a flag just before it rejects the window. The flags start false, so a window that never
// opens fails the test too.
TEST_F(ServisControlFormTest, TheAnalyzersOpenModally) {
  TI2CAnalyzer i2c;
  TSPIForm spi;
  TEEPROMForm ee;
  I2CAnalyzer = &i2c;
  SPIForm = &spi;
  EEPROMForm = &ee;
  bool i2cModal = false, spiModal = false, eeModal = false;
  QTimer::singleShot(0, &ee, [&] {
    eeModal = ee.isModal() && ee.isVisible();
    ee.reject();
  });
  hub->I2CEEBtn->click();
  EEPROMForm = nullptr;
  EXPECT_TRUE(eeModal);
  QTimer::singleShot(0, &i2c, [&] {
    i2cModal = i2c.isModal() && i2c.isVisible();
    i2c.reject();
  });
  hub->I2CAnalyzerBtn->click();
  QTimer::singleShot(0, &spi, [&] {
    spiModal = spi.isModal() && spi.isVisible();
    spi.reject();
  });
  hub->SPIAnalyzerBtn->click();
  I2CAnalyzer = nullptr;
  SPIForm = nullptr;
  EXPECT_TRUE(i2cModal);
  EXPECT_TRUE(spiModal);
  // After closing, the analyzer's model must not go on polling the bus.
  EXPECT_FALSE(i2c.Model().TimerEnabled());
}

// One button works as a toggle: the first click shows the hub, the second hides it. It is disabled
// until ConnectServisButton ties the two windows together.
TEST_F(ServisControlFormTest, ServisButtonShowsAndHidesTheHubWithoutModality) {
  EXPECT_FALSE(form->ServisBtn->isEnabled());
  ConnectServisButton(*form, *hub);
  EXPECT_TRUE(form->ServisBtn->isEnabled());
  form->ServisBtn->click();
  EXPECT_TRUE(hub->isVisible());
  EXPECT_FALSE(hub->isModal());
  form->ServisBtn->click();
  EXPECT_FALSE(hub->isVisible());
}

// Text that is not a number counts as 0, and 0 stands for all devices, so "abc" sends one request
// with 0 in byte 1. The second click finds no queued answer, which the prompt treats as cancelled.
TEST_F(ServisControlFormTest, QuickListOfUnreadableTextAsksAllDevices) {
  ui.promptAnswers.push_back({true, "abc"});
  hub->ProhledatButton->click();
  EXPECT_EQ(ui.prompts.back(), "Rychlý seznam|Zadejte ID (0 pro všechna)");
  const std::vector<Bytes> asked = OnBus(15, 12);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0][1], 0);
  // Cancel sends nothing.
  hub->ProhledatButton->click();
  EXPECT_EQ(OnBus(15, 12).size(), 1u);
}

// The address field holds hexadecimal text. Whatever was left in it, here "100", opening replaces
// it with FF and sends 255 to the configurator as its own address.
TEST_F(ServisControlFormTest, OpeningTheTesterFillsItsTablesAndSetsItsAddress) {
  TTesterForm tester;
  TesterForm = &tester;
  form->AddDevice(10, 31);
  Devices()[0].Popis = "Zdroj sklep";
  tester.IDEdit->setText("100");
  // The trace is emptied here so that the counts below cover only what opening the tester writes.
  bus.ClearTrace();
  CloseWhenShown(tester);
  hub->TesterBtn->click();
  TesterForm = nullptr;
  EXPECT_EQ(tester.IDEdit->text(), "FF");
  EXPECT_EQ(CountWrites({5, 3, 255}), 1);
  EXPECT_EQ(bus.ownAddress, 255);
  EXPECT_GE(CountWrites({9, 3, 0xA5}), 1);
  // The decoder's tables are indexed by device ID: entry 10 takes its type name from the listed
  // device's type 31 and its description from Popis.
  EXPECT_EQ(MessageDecoder().Ids.TypeName[10], "Zdroj");
  EXPECT_EQ(MessageDecoder().Ids.Description[10], "Zdroj sklep");
  EXPECT_GT(tester.TypZarizeniCB->count(), 0);
  EXPECT_GT(tester.PrikazLB->count(), 0);
}

// Both windows are closed with their own button instead of a reject, so the button's path is
// tested as well. Running is read inside the callback because closing ends the measurement.
TEST_F(ServisControlFormTest, VoltmetrAndAudioAnalyzerOpenModally) {
  TVoltmetrForm voltmetr;
  TAudioAnalyzerForm analyzer;
  VoltmetrForm = &voltmetr;
  AudioAnalyzerForm = &analyzer;
  bool voltmetrModal = false, analyzerModal = false;
  QTimer::singleShot(0, &voltmetr, [&] {
    voltmetrModal = voltmetr.isModal() && voltmetr.Running();
    voltmetr.BitBtn1->click();
  });
  hub->VoltmetrBtn->click();
  QTimer::singleShot(0, &analyzer, [&] {
    analyzerModal = analyzer.isModal() && analyzer.isVisible();
    analyzer.BitBtn1->click();
  });
  hub->AAButton->click();
  VoltmetrForm = nullptr;
  AudioAnalyzerForm = nullptr;
  EXPECT_TRUE(voltmetrModal);
  EXPECT_FALSE(voltmetr.Running()) << "closing stops it";
  EXPECT_TRUE(analyzerModal);
  EXPECT_FALSE(analyzer.isVisible());
}

TEST_F(ServisControlFormTest, BusStatisticsWindowWithReloadAndNulovat) {
  TVykazForm vykaz;
  VykazForm = &vykaz;
  EXPECT_EQ(vykaz.windowTitle(), "Výkaz sběrnice");
  ASSERT_EQ(vykaz.VykazSG->rowCount(), 6);
  EXPECT_EQ(vykaz.VykazSG->columnWidth(0), 237);
  EXPECT_EQ(vykaz.VykazSG->item(2, 0)->text(), "Nebyla odpověď  na zprávu");
  // The device must exist twice under the same ID: in the main window's list, where it is
  // selected, and on the simulated bus, where it answers.
  form->AddDevice(20, 31);
  form->SetVypisItemIndex(0);
  sim::SimDevice& d = bus.AddGeneric(20, 31);
  // A counter of -1 is one the device does not report, and the table shows it as "?". The first
  // counter, 0x2710, is shown in decimal as 10000.
  d.busCounters = {0x2710, 2, 3, -1, 5, 6};
  CloseWhenShown(vykaz);
  hub->VykazBtn->click();
  EXPECT_EQ(vykaz.VykazSG->item(0, 1)->text(), "10000");
  EXPECT_EQ(vykaz.VykazSG->item(3, 1)->text(), "?");
  vykaz.ClrBtn->click();
  EXPECT_EQ(vykaz.VykazSG->item(0, 1)->text(), "10000");  // until the next Reload
  vykaz.BitBtn2->click();
  EXPECT_EQ(vykaz.VykazSG->item(0, 1)->text(), "0");
  EXPECT_EQ(vykaz.VykazSG->item(3, 1)->text(), "?");
  // Counter 1 missing: no window.
  d.busCounters[0] = -1;
  // The "x" is a marker: had the button filled the table before finding the first counter missing,
  // it would be overwritten. No closing timer is queued, since no window may open here.
  vykaz.VykazSG->item(0, 1)->setText("x");
  hub->VykazBtn->click();
  EXPECT_EQ(ui.messages.back().text, "Funkce není podporována");
  EXPECT_EQ(vykaz.VykazSG->item(0, 1)->text(), "x");
  VykazForm = nullptr;
}

TEST_F(ServisControlFormTest, LineResultsOnTheGaugesAndLabels) {
  TZmeritLinkuForm w;
  EXPECT_EQ(w.windowTitle(), "Výsledky měření");
  EXPECT_EQ(w.DigitalniBox->title(), "Digitální část");
  EXPECT_EQ(w.NapajeniGauge->MaxValue(), 600);
  EXPECT_EQ(w.UbytekGauge->MaxValue(), 250);
  ShowLineReply({0, 0x22, 41, 20}, w.Results);
  // Set after ShowLineReply so that the reply cannot overwrite it. A label given a colour gets a
  // filled background, while one without keeps its own.
  w.Results.AResistorsLabel = {"Počet rezistorů = 34", clRed};
  w.ShowResults();
  EXPECT_EQ(w.UbytekLabel->text(), "1.00 V (Dobré)");
  EXPECT_EQ(w.UbytekGauge->Progress(), 99);
  EXPECT_EQ(w.UbytekGauge->ForeColor(), RGBToColor(203, 255, 0));
  EXPECT_TRUE(w.AResistorsLabel->autoFillBackground());
  EXPECT_EQ(w.AResistorsLabel->palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_FALSE(w.APripojeniLabel->autoFillBackground());
}

TEST_F(ServisControlFormTest, AcousticChartIsPaintedWithTheVerdict) {
  TVysledkyAkustikyForm w;
  EXPECT_EQ(w.windowTitle(), "Výsledky akustiky - přeslechy");
  EXPECT_EQ(w.TextResult->text(), "-");
  TAcousticResult r;
  r.Pk = {0, 3.5, 1.0, 9.0};
  r.Uavg = 15.06;
  w.ShowResult(r);
  const QImage& img = w.Chart();
  const int W = img.width(), H = img.height();
  // Samples the middle column of bar k at row y, with bars counted from 1 and rows from the top,
  // so H - 2 lies just above the bottom edge.
  auto at = [&](int k, int y) {
    const AcousticBar b = AcousticBarFor(k, r.Pk[size_t(k - 1)], W, H);
    return FromQColor(img.pixelColor((b.Left + b.Right) / 2, y));
  };
  EXPECT_EQ(at(1, H - 2), clWhite);           // a zero bar
  // TColor keeps red in its lowest byte: 0x00E3E3 is a dark yellow and 0x0000FF pure red.
  EXPECT_EQ(at(2, H - 2), TColor(0x00E3E3));  // 3.5 V
  EXPECT_EQ(at(2, H / 2 - 3), clWhite);       // above its half height
  EXPECT_EQ(at(4, 2), TColor(0x0000FF));      // full height
  // The verdict is made from the average and the highest of the four peaks, 9.0.
  EXPECT_EQ(w.TextResult->text().toStdString(), AcousticVerdict(15.06, 9.0));
  EXPECT_TRUE(std::filesystem::exists(testing::SourceDir() + "/data/Akustika/Vysledky.html"));
}

}  // namespace
}  // namespace vemo
