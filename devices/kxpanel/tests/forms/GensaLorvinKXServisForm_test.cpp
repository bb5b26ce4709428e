// The KX service window against a simulated panel on the virtual clock:
// opening from Servis, the polls of the first three pages and their timing,
// the pending command, the displays, hiding with and without reset, help,
// and the measurement protocol in both modes.
#include "buslink/Hardware.h"
#include "devices/common/ServisStopped.h"
#include "devices/kxpanel/tests/forms/GensaLorvinKXServisFixture.h"

namespace vemo {
namespace {

using sim::Bytes;
using testing::GensaLorvinKXServisFormTest;

TEST_F(GensaLorvinKXServisFormTest, ServisOpensTheWindowOnTestWithTheEntryAndThePassword) {
  kx->HesloCfgEdit->setText("servis1");
  bool seen = false;
  QTimer::singleShot(0, servis.get(), [&] {
    seen = servis->isVisible() && servis->isModal();
    EXPECT_EQ(servis->DeviceID, 60);
    EXPECT_EQ(servis->DevicePassword, "servis1");
    EXPECT_TRUE(panel->configMode);
    EXPECT_EQ(servis->StatusLED->Caption(), "OK");
    EXPECT_EQ(servis->PageControl1->tabText(servis->PageControl1->currentIndex()), "Test");
    EXPECT_FALSE(servis->Timer1.Polling());
    clock.RunFor(1000);
    EXPECT_TRUE(panel->serviceRequests.empty());
    servis->KonecBtn->click();
  });
  EXPECT_TRUE(kx->ServisBtn->isEnabled());
  kx->ServisBtn->click();
  EXPECT_TRUE(seen);
  EXPECT_FALSE(panel->configMode);  // "Reset" is checked
  EXPECT_EQ(servis->PageControl1->count(), 9);
  EXPECT_EQ(servis->windowTitle(), "Gensa Lorvin KX Servis");
}

TEST_F(GensaLorvinKXServisFormTest, EachPolledPageAsksItsRequestsAtItsInterval) {
  // The gaps between the first requests of successive ticks, in virtual ms.
  auto gaps = [this](uint8_t first) {
    std::vector<int64_t> at, out;
    for (size_t i = 0; i < panel->serviceRequests.size(); ++i)
      if (panel->serviceRequests[i][6] == first) at.push_back(panel->serviceRequestUs[i]);
    for (size_t i = 1; i < at.size(); ++i) out.push_back((at[i] - at[i - 1]) / 1000);
    return out;
  };
  Show(kpIO);
  const int64_t shown = clock.NowMs();
  panel->serviceRequestUs.clear();
  clock.RunFor(1000);
  // The first tick after the opening interval, then every 300 ms.
  ASSERT_FALSE(panel->serviceRequestUs.empty());
  EXPECT_EQ((panel->serviceRequestUs[0] / 1000 - shown) / 10, 20);
  EXPECT_EQ(gaps(2), (std::vector<int64_t>{300, 300}));
  EXPECT_EQ(Subs(), (std::vector<int>{2, 6, 9, 42, 2, 6, 9, 42, 2, 6, 9, 42}));

  for (auto [page, sub] : {std::pair{kpKlavesnice, 3}, std::pair{kpAudio, 23}}) {
    servis->PageControl1->setCurrentIndex(page);
    clock.RunFor(300);  // the running tick takes the page's interval
    panel->serviceRequests.clear();
    panel->serviceRequestUs.clear();
    clock.RunFor(1000);
    EXPECT_EQ(gaps(uint8_t(sub)), (std::vector<int64_t>{200, 200, 200, 200})) << page;
    EXPECT_EQ(Subs(), std::vector<int>(5, sub)) << page;
  }
  servis->PageControl1->setCurrentIndex(kpPodsvetleni);
  EXPECT_FALSE(servis->Timer1.Polling());
}

TEST_F(GensaLorvinKXServisFormTest, PageZeroShowsThePanel) {
  panel->outputs = {0x1F, 0x0C, 21, 0x01, 0x06, 0x02, 0x05};
  panel->inputs = 0x40;
  panel->dip = 0x81;
  panel->sdState = 7;
  panel->supply[6] = 4.7f;
  panel->light = 33.333f;
  Show(kpIO);
  clock.RunFor(200);
  EXPECT_TRUE(servis->LinkaALED->Lit());
  EXPECT_TRUE(servis->MereniALED->Lit());
  EXPECT_FALSE(servis->PriblizeniLED->Lit());
  EXPECT_TRUE(servis->OdchodoveTlacitkoLED->Lit());
  EXPECT_TRUE(servis->CXResetLED->Lit());
  EXPECT_EQ(servis->VyvazeniLabel->text(), "Vyvážení:21");
  EXPECT_EQ(servis->VyvazeniGauge->value(), 21);
  EXPECT_EQ(servis->DS[0]->y(), 0);  // switch 1 on: the lever up
  EXPECT_GT(servis->DS[1]->y(), 0);
  EXPECT_EQ(servis->DS[7]->y(), 0);
  EXPECT_TRUE(servis->InfoLEDs[0]->Lit());
  EXPECT_FALSE(servis->InfoLEDs[1]->Lit());
  EXPECT_TRUE(servis->DiagnosticLEDs[1]->Lit());
  EXPECT_TRUE(servis->DiagnosticLEDs[2]->Lit());
  EXPECT_FALSE(servis->ZamekLED->Lit());
  EXPECT_TRUE(servis->BranaLED->Lit());
  EXPECT_TRUE(servis->PrisvitLED->Lit());
  EXPECT_EQ(servis->SupplyLabels[0]->text(), "Napájení: 12.30");
  EXPECT_EQ(Background(servis->SupplyLabels[0]), 0x00FFFFu);  // below 14
  EXPECT_EQ(servis->U5VLabel->text(), "Napájení 5V: 4.70");
  EXPECT_EQ(Background(servis->U5VLabel), 0x0000FFu);
  for (int i = 1; i < 9; ++i)
    if (i != 6) {
      EXPECT_EQ(Background(servis->SupplyLabels[size_t(i)]), clDefault) << i;
    }
  EXPECT_EQ(servis->SDStatusLabel->text(), "Stav SD:0x07 ?");
  EXPECT_EQ(servis->OsvetleniLabel->text(), "Osvětlení: 33.33 lx");

  servis->KopirujBtn->click();
  EXPECT_TRUE(servis->MereniACB->isChecked());
  EXPECT_TRUE(servis->PrisvitCB->isChecked());
  EXPECT_TRUE(servis->VideoCB->isChecked());
  EXPECT_FALSE(servis->NapajeniKameryCB->isChecked());
  EXPECT_EQ(servis->VyvazeniTB->value(), 21);
  EXPECT_TRUE(servis->VyvazeniCBs[0]->isChecked());
  EXPECT_FALSE(servis->VyvazeniCBs[1]->isChecked());
  EXPECT_TRUE(servis->VyvazeniCBs[4]->isChecked());
  clock.RunFor(100);  // between two polls
  panel->serviceRequests.clear();
  servis->NastavButton->click();
  EXPECT_EQ(Requests(1),
            (std::vector<Bytes>{{15, 0, 12, 1, 0x1F, 0x0C, 21, 0x01, 0x06, 0x02, 0x05}}));
}

TEST_F(GensaLorvinKXServisFormTest, AClickDuringThePollWaitsForItAndOnlyTheLastOneRuns) {
  Show(kpAudio);
  servis->DelkaTonuTB->setValue(1000);
  int clicks = 0;
  ui.onProcessMessages = [&] {
    if (clicks == 0 && LinkBusy() && !Requests(23).empty()) {
      ++clicks;
      servis->NastavButton->click();
      servis->BitBtn4->click();
    }
    clock.RunDueTimers();
  };
  clock.RunFor(200);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Subs(), (std::vector<int>{23, 4}));
  EXPECT_EQ(panel->beeps, (std::vector<sim::GensaLorvinKX::Beep>{{50, 100}}));
  EXPECT_EQ(panel->overlapping, 0);
  EXPECT_EQ(servis->Timer1.IntervalMs(), 1050);
  clock.RunFor(1050);
  EXPECT_EQ(Subs().back(), 23);
  EXPECT_EQ(servis->Timer1.IntervalMs(), 200);

  // Outside a poll a click sends at once.
  ui.onProcessMessages = [this] { clock.RunDueTimers(); };
  panel->serviceRequests.clear();
  servis->DelkaTonuTB->setValue(100);
  servis->ReproTB->setValue(7);
  servis->NastavHlasitostiBtn->click();
  servis->BitBtn4->click();
  EXPECT_EQ(Subs(), (std::vector<int>{27, 4}));
  EXPECT_EQ(panel->volumes[0], 7);
  EXPECT_EQ(servis->Timer1.IntervalMs(), 250);
  EXPECT_TRUE(ui.messages.empty());
  panel->mute = [](const Bytes&) { return true; };
  servis->BitBtn4->click();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nepodařilo se odeslat požadavek"});
}

TEST_F(GensaLorvinKXServisFormTest, KeysAndTheI2CModules) {
  Show(kpKlavesnice);
  struct Case {
    uint8_t kind, value;
    const char* text;
  };
  for (const Case& c : {Case{3, 65, "Klávesnice A"}, Case{0, 5, "Nestisknuto"},
                        Case{4, 12, "Tlačítka 12"}, Case{2, 0, "Nestisknuto"}, Case{7, 9, "9"}}) {
    panel->keyKind = c.kind;
    panel->keyValue = c.value;
    clock.RunFor(200);
    EXPECT_EQ(servis->TlacitkoLabel->text().toStdString(), c.text);
  }
  servis->ProhledatI2CBtn->click();
  clock.RunFor(600);
  ASSERT_EQ(servis->I2CListBox->count(), 5);
  EXPECT_EQ(servis->I2CListBox->item(0)->text(), " [0x46] Klávesnice KX");
  EXPECT_EQ(servis->I2CListBox->item(1)->text(), " [0x12] Server EINK");
  panel->modules.clear();  // length 9
  servis->ProhledatI2CBtn->click();
  clock.RunFor(600);
  EXPECT_EQ(servis->I2CListBox->count(), 0);
  panel->modules = {{0x52, 0}, {0x30, 99}};  // length 14
  servis->ProhledatI2CBtn->click();
  clock.RunFor(600);
  ASSERT_EQ(servis->I2CListBox->count(), 2);
  EXPECT_EQ(servis->I2CListBox->item(0)->text(), " [0x52] Senzor osvětlení");
  EXPECT_EQ(servis->I2CListBox->item(1)->text(), " [0x30] ? 0x63");
}

TEST_F(GensaLorvinKXServisFormTest, HidingStopsThePollAndResetsOnlyWhileResetIsChecked) {
  Show(kpIO);
  clock.RunFor(200);
  servis->ResetPriUzavreniCB->setChecked(false);
  servis->hide();
  EXPECT_FALSE(servis->Timer1.Polling());
  EXPECT_TRUE(panel->configMode);
  panel->serviceRequests.clear();
  clock.RunFor(1000);
  EXPECT_TRUE(panel->serviceRequests.empty());
  servis->ResetPriUzavreniCB->setChecked(true);
  Show(kpIO);
  servis->hide();
  EXPECT_FALSE(panel->configMode);
}

TEST_F(GensaLorvinKXServisFormTest, AnUnansweredPollLogsInAgainAndShowsChyba) {
  Show(kpAudio);
  panel->mute = [](const Bytes&) { return true; };
  clock.RunFor(200);
  EXPECT_EQ(servis->StatusLED->Caption(), "Chyba");
  EXPECT_FALSE(servis->StatusLED->Lit());
  panel->mute = nullptr;
  clock.RunFor(200);
  EXPECT_EQ(servis->StatusLED->Caption(), "OK");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(GensaLorvinKXServisFormTest, BackOnAPolledPageThePollRunsAgainAfterAFailure) {
  struct Case {
    const char* name;
    std::function<void()> fail;
  };
  const Case cases[] = {
      {"failed poll",
       [this] {
         Show(kpAudio);
         panel->mute = [](const Bytes&) { return true; };
         clock.RunFor(200);
         panel->mute = nullptr;
       }},
      {"login refused at opening",
       [this] {
         panel->configMode = false;
         servis->DeviceID = 60;
         servis->DevicePassword = "spatne";
         servis->show();
         servis->DevicePassword = "servis1";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.fail();
    EXPECT_EQ(servis->StatusLED->Caption(), "Chyba");
    servis->PageControl1->setCurrentIndex(kpPodsvetleni);
    EXPECT_FALSE(servis->Timer1.Polling());
    servis->PageControl1->setCurrentIndex(kpKlavesnice);
    EXPECT_TRUE(servis->Timer1.Polling());
    panel->serviceRequests.clear();
    clock.RunFor(1000);
    EXPECT_FALSE(panel->serviceRequests.empty());
    EXPECT_EQ(servis->StatusLED->Caption(), "OK");
    servis->ResetPriUzavreniCB->setChecked(false);
    servis->hide();
  }
}

TEST_F(GensaLorvinKXServisFormTest, BacklightResetAndTheAcousticsAssistant) {
  Show(kpPodsvetleni);
  servis->PodsvetleniTB->setValue(90);
  EXPECT_EQ(panel->backlight, 90);
  servis->PageControl1->setCurrentIndex(kpDSP);
  servis->PNZapnoutBtn->click();
  servis->PNVypnoutBTN->click();
  EXPECT_EQ(panel->assistant, (std::vector<uint8_t>{1, 0}));
  servis->DevicePassword = "spatne";
  panel->configMode = false;
  servis->PNZapnoutBtn->click();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba inicializace"});
  servis->DevicePassword = "servis1";
  servis->ResetBtn->click();
  EXPECT_TRUE(panel->configMode);  // logged in again after the reset
  EXPECT_EQ(servis->StatusLED->Caption(), "OK");
}

TEST_F(GensaLorvinKXServisFormTest, HelpOfThePageAndOfAResultLine) {
  servis->PageControl1->setCurrentIndex(kpIO);
  servis->HelpBtnClick();
  EXPECT_NE(HelpAsked().find("GensaLorvinKX/Servis-IO a napájení.html"), std::string::npos)
      << HelpAsked();
  help.opened.clear();
  servis->HardwareVersion = 2;
  servis->Vysledky->Append("Bez závorek = 1", servis->fmtInfo);
  servis->Vysledky->SetCaretLine(1);
  servis->VysledkyClick();
  EXPECT_TRUE(help.opened.empty());
  servis->Vysledky->NewLine();
  servis->AppendResult("Napájecí napětí = 12.30V ", servis->fmtInfo);
  servis->AppendResult("[OK]", servis->fmtOK);
  servis->Vysledky->SetCaretLine(2);
  servis->VysledkyClick();
  EXPECT_NE(HelpAsked().find("GensaLorvinKX/V2/Napájecí napětí.html"), std::string::npos)
      << HelpAsked();
  EXPECT_EQ(servis->LastResultFormat(), servis->fmtOK);
}

// --- the measurement protocol

TEST_F(GensaLorvinKXServisFormTest, WaitMeasurementEndsOnTheStatusThePanelReports) {
  Show();
  struct Case {
    std::vector<Bytes> statuses;
    bool result, overload;
    int stops;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {{{100, 0, 9}}, true, false, 0, {}},
      {{{40, 0, 5}}, false, false, 1, {"Došlo k chybě při měření přeslechu"}},
      {{{10, 1, 4}, {60, 1, 4}, {80, 0, 4}, {100, 0, 4}}, true, true, 0, {}},
  };
  for (const Case& c : cases) {
    panel->statusScript.assign(c.statuses.begin(), c.statuses.end());
    panel->stops = 0;
    progress.Show("Měřím");
    progress.colors.clear();
    ui.messages.clear();
    bool overload = false;
    EXPECT_EQ(servis->WaitMeasurement(4, overload, true), c.result);
    EXPECT_EQ(overload, c.overload);
    EXPECT_EQ(panel->stops, c.stops);
    EXPECT_EQ(ui.Texts(), c.texts);
    EXPECT_EQ(progress.color, clDefault);
    if (c.overload) {
      EXPECT_EQ(progress.colors.front(), kOverloadColor);
      EXPECT_EQ(progress.colors[1], kOverloadColor);
      EXPECT_EQ(progress.colors[2], clDefault);
    }
  }
  EXPECT_EQ(progress.pos, 100);
  // A measurement that runs on the panel's time; Stop ends it.
  TBuf f = DspRequest(32, {100});
  ASSERT_TRUE(SendServiceRequest(f.data(), 60, 7, 200));
  progress.Show("Měřím");
  const int64_t start = clock.NowMs();
  bool overload = false;
  EXPECT_TRUE(servis->WaitMeasurement(4, overload, true));
  EXPECT_GE(clock.NowMs() - start, panel->measureMs);
  ASSERT_TRUE(SendServiceRequest(f.data(), 60, 7, 200));
  ui.onProcessMessages = [this] {
    if (Requests(36).size() >= 2) progress.visible = false;
    clock.RunDueTimers();
  };
  panel->serviceRequests.clear();
  EXPECT_FALSE(servis->WaitMeasurement(4, overload, true));
  EXPECT_EQ(Subs().back(), 40);
  EXPECT_EQ(panel->mode, 0);
}

// The configurator pulled in the middle: the wait ends with the link's one
// box, the window enabled again, nothing more sent. Should it poll on, the
// user's Stop a minute later ends it.
TEST_F(GensaLorvinKXServisFormTest, WaitMeasurementEndsWhenTheConfiguratorIsPulled) {
  Show();
  TBuf f = DspRequest(32, {100});
  ASSERT_TRUE(SendServiceRequest(f.data(), 60, 7, 200));
  panel->serviceRequests.clear();
  progress.Show("Měřím");
  servis->setEnabled(false);
  int64_t pulledMs = -1;
  ui.onProcessMessages = [&] {
    clock.RunDueTimers();
    if (bus.Unplugged()) {
      if (clock.NowMs() - pulledMs > 60'000) progress.visible = false;
    } else if (Requests(36).size() >= 2) {
      bus.Unplug();
      pulledMs = clock.NowMs();
    }
  };
  bool overload = false;
  EXPECT_FALSE(servis->WaitMeasurement(4, overload, true));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.Texts()[0].find(" - General IO error..."), std::string::npos);
  EXPECT_LT(clock.NowMs() - pulledMs, 1'000);
  EXPECT_FALSE(progress.visible);
  EXPECT_TRUE(servis->isEnabled());
}

TEST_F(GensaLorvinKXServisFormTest, SilentModeShowsDotsAndStopsWithTheTestButton) {
  Show();
  servis->TestBtn->setText("Zastavit");
  servis->AppendResult("Přeslech ", servis->fmtNazev);
  panel->statusScript = {{50, 0, 8}, {100, 0, 8}};
  bool overload = false;
  EXPECT_TRUE(servis->WaitMeasurement(8, overload, false));
  EXPECT_EQ(servis->Vysledky->Line(0), "Přeslech ..");
  EXPECT_TRUE(servis->ReadCrosstalkData(false));
  EXPECT_EQ(servis->Vysledky->Line(0), "Přeslech ..........");
  EXPECT_TRUE(progress.titles.empty());

  panel->statusScript = {{50, 0, 8}};
  ui.onProcessMessages = [this] {
    servis->TestBtn->setText("Spustit");
    clock.RunDueTimers();
  };
  panel->stops = 0;
  EXPECT_FALSE(servis->WaitMeasurement(8, overload, false));
  EXPECT_EQ(panel->stops, 1);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(GensaLorvinKXServisFormTest, ReadCrosstalkDataFillsTheArraysAndACancelKeepsTheScale) {
  Show();
  Bytes b;
  for (int k = 0; k < 256; ++k) {
    sim::PutLeWord(b, k == 0 ? 1234 : 500 + k);
    sim::PutLeWord(b, k == 0 ? 7 : 2 * k);
  }
  for (int j = 0; j < 512; ++j) sim::PutLeWord(b, j == 0 ? 0xFFFF : j);
  panel->buffers[5] = b;
  progress.Show("Čtu data");
  EXPECT_TRUE(servis->ReadCrosstalkData(true));
  EXPECT_EQ(servis->CrosstalkSpectrum[0], 1234);
  EXPECT_EQ(servis->CrosstalkSpectrum[255], 755);
  EXPECT_EQ(servis->CrosstalkSource[200], 400);
  EXPECT_EQ(servis->CrosstalkSignal[0], 0xFFFF);
  EXPECT_EQ(servis->CrosstalkSignal[511], 511);
  EXPECT_EQ(servis->MeasurementScale(), 7 * 65536 + 1234);
  EXPECT_TRUE(progress.visible);  // the caller hides it
  EXPECT_EQ(progress.pos, 2048);

  panel->serviceRequests.clear();
  ui.onProcessMessages = [this] {
    if (Requests(28).size() == 20) progress.visible = false;
    clock.RunDueTimers();
  };
  // A stopped read keeps the curves of the last whole one and says so.
  const KXCrosstalk before = *servis;
  for (int k = 0; k < 256; ++k) panel->buffers[5][size_t(4 * k)] = 0x55;
  ui.messages.clear();
  EXPECT_FALSE(servis->ReadCrosstalkData(true));
  EXPECT_EQ(Requests(28).size(), 20u);
  EXPECT_EQ(servis->CrosstalkSpectrum, before.CrosstalkSpectrum);
  EXPECT_EQ(servis->CrosstalkSource, before.CrosstalkSource);
  EXPECT_EQ(servis->CrosstalkSignal, before.CrosstalkSignal);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kReadStoppedText});

  ui.messages.clear();
  ui.onProcessMessages = [this] { clock.RunDueTimers(); };
  progress.Show("Čtu data");
  panel->mute = [](const Bytes& f) { return f[6] == 28 && f[9] == 0x40; };
  EXPECT_FALSE(servis->ReadCrosstalkData(true));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při čtení na adrese 64"});
  EXPECT_FALSE(progress.visible);
}

}  // namespace
}  // namespace vemo
