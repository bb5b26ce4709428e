// The Bastra Lorvin service window against a simulated type-32 phone: opened
// from the phone form's Servis, the poll of its pages, Nastav, Píp, the
// volume slider, help, and the self-test with its keys, supplies, line
// voltages, questions and stop.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "buslink/HelpUnit.h"
#include "buslink/tests/support/qt/HelpPages.h"
#include "controls/GaugesUnit.h"
#include "controls/LogViewUnit.h"
#include "controls/QtGraphics.h"
#include "devices/phones/BastraLorvinServisUnit.h"
#include "devices/phones/BastraLorvinUnit.h"
#include "devices/phones/TelefonUnit.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/Telefon.h"

namespace vemo {
namespace {

// The service window works against a simulated type-32 phone with ID 42. Time is virtual: polls
// happen when a test runs the clock, and the self-test moves the clock itself while it waits.
class BastraLorvinServisTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TBastraLorvinServisForm> servis;
  sim::Telefon* phone = nullptr;
  testing::HelpRequests help;

  void SetUp() override {
    DeviceListFixture::SetUp();
    Hw().DevTypes.push_back({32, "Bastra Lorvin", "BL"});
    servis = std::make_unique<TBastraLorvinServisForm>();
    // The phone form finds the service window through this global pointer, so it is set here and
    // cleared before the window is destroyed.
    BastraLorvinServisForm = servis.get();
    phone = &static_cast<sim::Telefon&>(bus.Add(std::make_unique<sim::Telefon>(42, 32)));
    phone->SetPassword("lorvin32");
    phone->lineRestVolts = 14.5;
    phone->lineOutputVolts = 10.5;
    form->SetVypisItemIndex(form->AddDevice(42, 32));
    ui.messages.clear();
  }
  void TearDown() override {
    BastraLorvinServisForm = nullptr;
    servis.reset();
    DeviceListFixture::TearDown();
  }
  // The ID and password must be set before the window is shown, because showing it opens the
  // phone's configuration and starts the poll.
  void Show(const std::string& password = "lorvin32") {
    servis->SetDevice(42, password);
    servis->show();
  }
  std::string HelpAsked() const { return help.Asked(ui); }
  // Byte 6 of a service request says what is asked for, so this counts the requests of one kind
  // that reached the phone.
  size_t Requests(uint8_t sub) const {
    size_t n = 0;
    for (const sim::Bytes& f : phone->serviceRequests) n += f[6] == sub;
    return n;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < servis->Vysledky->LineCount(); ++i)
      out.push_back(servis->Vysledky->Line(i));
    return out;
  }
  // The kind of the last run of line `i`.
  LogKind LastRun(size_t i) const { return servis->Vysledky->Model().Runs(i).back().kind; }
  // Runs the self-test with the answers the questions get.
  void RunTest(std::deque<MsgButton> answers = {mbYes, mbYes, mbYes}) {
    ui.answers = std::move(answers);
    servis->PageControl1->setCurrentIndex(bpTest);
    servis->SpustitButton->click();
  }
};

TEST_F(BastraLorvinServisTest, ServisOfThePhoneFormOpensItWithTheIdAndTheTypedPassword) {
  RegisterTelefonFamily();
  TBastraLorvinForm bl;
  BastraLorvinForm = &bl;
  form->VypisClick();
  bl.HesloCfgEdit->setText("lorvin32");
  ASSERT_TRUE(bl.ServisBtn->isEnabled());
  bool seen = false;
  // The Servis click blocks in the modal window's own event loop. The timer fires inside that
  // loop, makes the checks there and closes the window; without it the click below would not
  // return.
  QTimer::singleShot(0, servis.get(), [&] {
    seen = servis->isVisible() && servis->isModal();
    EXPECT_EQ(servis->Servis.ID, 42);
    EXPECT_EQ(servis->Servis.Password, "lorvin32");
    EXPECT_TRUE(phone->configMode);
    EXPECT_TRUE(servis->Servis.Polling());
    servis->BitBtn1->click();
  });
  bl.ServisBtn->click();
  // The form is a local object, so the global pointer must be cleared before it goes out of scope.
  BastraLorvinForm = nullptr;
  EXPECT_TRUE(seen);
  EXPECT_FALSE(servis->Servis.Polling());
  EXPECT_EQ(servis->windowTitle().toStdString(), "Bastra Lorvin Servis");
  EXPECT_EQ(servis->PageControl1->count(), 5);
}

TEST_F(BastraLorvinServisTest, PollShowsInputsOutputsKeysAndVolumeOnTheirPages) {
  // 0x05 has bits 0 and 2 set, so the first and third lamps are lit and the second is dark. The
  // two top bits of the inputs light the bell and the PIR lamps.
  phone->outputs = 0x05;
  phone->inputs = 0xC0;
  phone->pir = 77;
  phone->key = '4';
  phone->volume = 140;
  Show();
  clock.RunFor(200);
  EXPECT_EQ(servis->Servis.IntervalMs(), 300);
  EXPECT_TRUE(servis->OutputLEDs[0]->Lit());
  EXPECT_FALSE(servis->OutputLEDs[1]->Lit());
  EXPECT_TRUE(servis->OutputLEDs[2]->Lit());
  EXPECT_TRUE(servis->ZvonekLEDLabel->Lit());
  EXPECT_TRUE(servis->PIRLEDLabel->Lit());
  EXPECT_EQ(servis->PIRLEDLabel->Caption(), "PIR=77");
  EXPECT_TRUE(servis->StatusLED->Lit());
  EXPECT_EQ(servis->StatusLED->Caption(), "OK");

  servis->PageControl1->setCurrentIndex(bpKlavesnice);
  clock.RunFor(300);
  // Key '4' is the fourth button, index 3, and only its shape is coloured.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(FromQColor(servis->Shapes[size_t(i)]->palette().color(QPalette::Window)),
              i == 3 ? clLime : clWhite);
  phone->key = 0;
  clock.RunFor(300);
  EXPECT_EQ(FromQColor(servis->LabelT[3]->palette().color(QPalette::Window)), clWhite);

  servis->PageControl1->setCurrentIndex(bpHlasitost);
  clock.RunFor(400);
  EXPECT_EQ(servis->SpeakerVolumePB->value(), 140);
  // The interval depends on the page: 400 ms here against 300 ms on the first one, which is why
  // the clock is run in different steps.
  EXPECT_EQ(servis->Servis.IntervalMs(), 400);

  // A mute that returns true makes the phone ignore the frame, as if it did not answer.
  phone->mute = [](const sim::Bytes&) { return true; };
  clock.RunFor(400);
  EXPECT_FALSE(servis->StatusLED->Lit());
  EXPECT_EQ(servis->StatusLED->Caption(), "Error");
  EXPECT_TRUE(servis->Servis.Polling());  // a poll without answer goes on
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(BastraLorvinServisTest, TheVolumeSliderSendsOnlyAValueOtherThanTheLastSent) {
  Show();
  servis->PageControl1->setCurrentIndex(bpHlasitost);
  servis->NovaHlasitostTB->setValue(90);
  EXPECT_EQ(servis->HlasitostLabel->text().toStdString(), "Nastavená hlasitost = 90");
  // The slider sends nothing by itself; the poll's next tick compares its value with the last one
  // sent.
  clock.RunFor(400);
  EXPECT_EQ(phone->volume, 90);
  EXPECT_EQ(Requests(bsSetVolume), 1u);
  servis->NovaHlasitostTB->setValue(91);
  servis->NovaHlasitostTB->setValue(90);  // back within one tick
  clock.RunFor(400);
  EXPECT_EQ(Requests(bsSetVolume), 1u);
  servis->NovaHlasitostTB->setValue(100);
  clock.RunFor(400);
  EXPECT_EQ(Requests(bsSetVolume), 2u);
  EXPECT_EQ(servis->SpeakerVolumePB->value(), 100);
}

TEST_F(BastraLorvinServisTest, ReproduktorAndTestPagesSendNothing) {
  Show();
  // One poll is let through first, so the lamp has a state that the silent pages can be seen to
  // keep.
  clock.RunFor(200);
  const bool lit = servis->StatusLED->Lit();
  for (int page : {bpReproduktor, bpTest}) {
    servis->PageControl1->setCurrentIndex(page);
    const size_t before = phone->serviceRequests.size();
    // Two seconds would hold several polls at an interval of 300 or 400 ms, so an unchanged count
    // means the poll has stopped.
    clock.RunFor(2000);
    EXPECT_EQ(phone->serviceRequests.size(), before) << page;
    EXPECT_FALSE(servis->Servis.Polling());
    EXPECT_EQ(servis->StatusLED->Lit(), lit);
  }
}

TEST_F(BastraLorvinServisTest, AFailedConfigurationOpeningLeavesTheWindowWithoutPollOrMessage) {
  // The phone holds another password, so its configuration can't be opened and the poll is not
  // started.
  Show("spatne");
  clock.RunFor(2000);
  EXPECT_TRUE(servis->isVisible());
  EXPECT_FALSE(servis->Servis.Polling());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(phone->serviceRequests.empty());
}

TEST_F(BastraLorvinServisTest, NastavSendsTheCheckedOutputsAndPollsAgain) {
  Show();
  servis->OutputCBs[1]->setChecked(true);
  servis->OutputCBs[4]->setChecked(true);
  servis->NastavButtonClick();
  // Boxes 1 and 4 give 2 + 16 = 18, which is 0x12.
  EXPECT_EQ(phone->outputs, 0x12);
  EXPECT_TRUE(servis->Servis.Polling());
  // Only the request that sets the outputs is left without an answer, so the failure belongs to
  // Nastav and not to a poll.
  phone->mute = [](const sim::Bytes& f) { return f[6] == bsOutputs; };
  servis->NastavButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nepodařilo se odeslat požadavek"});
}

TEST_F(BastraLorvinServisTest, PipSendsItsOwnFrameAndWaitsForTheAnswer) {
  // Here 20 is the phone's ID, 33 the pitch and 50 the length. The last byte is the sum of the
  // bytes from index 4 on, 1 + 20 + 255 + 10 + 0 + 12 + 4 + 33 + 50 = 385, cut to one byte: 129.
  EXPECT_EQ(BastraPipFrame(20, 33, 50),
            (std::vector<uint8_t>{1, 14, 5, 7, 1, 20, 255, 10, 0, 12, 4, 33, 50, 129}));
  Show();
  servis->PageControl1->setCurrentIndex(bpReproduktor);
  servis->TrackBar1->setValue(40);
  // The length is in hundredths of a second, so 125 shows as 1.25 s.
  servis->TrackBar2->setValue(125);
  EXPECT_EQ(servis->Label8->text().toStdString(), "Výška tónu 40");
  EXPECT_EQ(servis->Label9->text().toStdString(), "Délka tónu 1.25 s");
  servis->BitBtn4->click();
  EXPECT_EQ(phone->beeps, (std::vector<sim::Telefon::Beep>{{40, 125}}));
  EXPECT_TRUE(ui.messages.empty());
  phone->mute = [](const sim::Bytes&) { return true; };
  servis->BitBtn4->click();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nepodařilo se odeslat požadavek"});
}

TEST_F(BastraLorvinServisTest, ACommandsFailureBoxComesWithTheBusFree) {
  const std::vector<std::pair<const char*, std::function<void()>>> commands = {
      {"Nastav", [this] { servis->NastavButtonClick(); }},
      {"Píp", [this] { servis->BitBtn4->click(); }}};
  Show();
  for (const auto& [name, click] : commands) {
    SCOPED_TRACE(name);
    ui.messages.clear();
    phone->mute = [](const sim::Bytes&) { return true; };
    // Starts as true, so the check below also fails if no box is shown at all.
    bool heldUnderBox = true;
    // Runs while the box is on the screen. A bus still held there would block all other traffic
    // until the user closes the box.
    ui.onMessage = [&](const testing::ShownMessage&) { heldUnderBox = LinkBusy(); };
    click();
    // Both hooks are taken off before the next command; this one refers to a variable that ends
    // with the loop's turn.
    ui.onMessage = {};
    phone->mute = {};
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nepodařilo se odeslat požadavek"});
    EXPECT_FALSE(heldUnderBox);
  }
}

TEST_F(BastraLorvinServisTest, HelpOpensThePageAndTheResultLinesTopic) {
  Show();
  servis->HelpBtn->click();
  // The slash in the tab's caption can't stand in a file name, so the page is named with a space
  // in its place.
  EXPECT_NE(HelpAsked().find("BastraLorvin/I O a napájení.html"), std::string::npos) << HelpAsked();
  servis->Vysledky->Append("Test klávesnice", servis->fmtNazev);
  servis->Vysledky->NewLine();
  servis->Vysledky->Append("Napájení zesilovače = ", servis->fmtInfo);
  servis->Vysledky->Append("[OK]", servis->fmtOK);
  // Caret lines are counted from 1, so this is the supply line. The topic is the text before " =
  // ", without the verdict.
  servis->Vysledky->SetCaretLine(2);
  servis->VysledkyClick();
  EXPECT_NE(HelpAsked().find("BastraLorvin/Napájení zesilovače.htm"), std::string::npos)
      << HelpAsked();
  servis->Vysledky->SetCaretLine(1);
  servis->VysledkyClick();
  EXPECT_NE(HelpAsked().find("BastraLorvin/Test klávesnice.htm"), std::string::npos) << HelpAsked();
}

TEST_F(BastraLorvinServisTest, AHealthyPhonePassesTheWholeSelfTest) {
  // Each key poll takes the next entry: 0 is no key, a character is a pressed one. The 0 after '1'
  // matters, because the test waits for the release before it asks for key 6.
  phone->keyScript = {0, 0, '1', 0, 0, '6', 0};
  Show();
  RunTest();
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[0], "Test klávesnice");
  EXPECT_EQ(lines[1], "Stisk tlačítka 1 =  [1]");
  EXPECT_EQ(lines[2], "Čekání na pustění tlačítka");
  EXPECT_EQ(lines[3], "Stisk tlačítka 6 =  [6]");
  EXPECT_EQ(lines[5], "Test napájení (zkraty)");
  EXPECT_EQ(lines[6], "Napájení vypnout = [OK]");
  // Only the start of the number is compared, because the measured voltage is not exactly the one
  // set; 3.0 V, for example, is shown as 3.05.
  EXPECT_EQ(lines[7].rfind("Klid audio linky = 14.", 0), 0u) << lines[7];
  EXPECT_EQ(lines[7].substr(lines[7].size() - 5), " [OK]");
  EXPECT_EQ(lines[10].rfind("Výstup audio linky = 10.", 0), 0u) << lines[10];
  EXPECT_EQ(lines[12], "Zesilovač a reproduktor = [OK]");
  EXPECT_EQ(lines[14], "LED1 = [OK]");
  EXPECT_EQ(lines[15], "LED2 = [OK]");
  EXPECT_EQ(lines[16], "Reset");
  // These are the lines that carry a verdict; the rest are headings, waiting notes and blank
  // lines.
  for (size_t i : {1u, 3u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 14u, 15u})
    EXPECT_EQ(LastRun(i), servis->fmtOK) << lines[i];
  EXPECT_EQ(phone->releases, 2);
  EXPECT_EQ(phone->volume, 128);
  // One beep of pitch 20 and 50 hundredths, half a second, is what the user is then asked about.
  EXPECT_EQ(phone->beeps, (std::vector<sim::Telefon::Beep>{{20, 50}}));
  // Searches from the end for the last request that set the outputs, which shows what was still
  // switched on when the reset came.
  const auto lastSet = std::find_if(phone->serviceRequests.rbegin(), phone->serviceRequests.rend(),
                                    [](const sim::Bytes& f) { return f[6] == 2; });
  ASSERT_NE(lastSet, phone->serviceRequests.rend());
  EXPECT_EQ((*lastSet)[7], 32);  // not switched back before the reset
  EXPECT_EQ(phone->outputs, 0) << "the reset switched them off";
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Pípnul reproduktor ?", "Svítí bílá LED?",
                                                  "Svítí modrá LED?"}));
  EXPECT_EQ(servis->SpustitButton->text().toStdString(), "Spustit");
  EXPECT_TRUE(servis->StatusLED->Lit());
}

TEST_F(BastraLorvinServisTest, KeyVerdictsTakeTheReportedKeyOrFailAfterAHundredPolls) {
  phone->keyScript = {0, '2'};
  // The phone answers key polls until the script is used up and is silent afterwards. The first
  // step thus gets a wrong key and the second gets no answer at all.
  phone->mute = [this](const sim::Bytes& f) { return f[6] == bsKey && phone->keyScript.empty(); };
  Show();
  const int64_t start = clock.NowMs();
  RunTest();
  const std::vector<std::string> lines = Lines();
  ASSERT_GE(lines.size(), 5u);
  // The line shows the key that was reported, 2, and not the one asked for, so the user can see
  // mixed-up buttons.
  EXPECT_EQ(lines[1], "Stisk tlačítka 1 =  [2]");
  EXPECT_EQ(LastRun(1), servis->fmtSelhalo);
  // Ten dots for a hundred polls: one for every tenth poll without a key.
  EXPECT_EQ(lines[3], "Stisk tlačítka 6 = .......... [Selhalo]");
  EXPECT_EQ(LastRun(3), servis->fmtSelhalo);
  // 100 polls of a silent keyboard take at least 100 x 100 ms.
  EXPECT_GE(clock.NowMs() - start, 100 * 250);
}

TEST_F(BastraLorvinServisTest, ZastavitDuringAKeyStepEndsTheTestBeforeItsNextLine) {
  Show();
  int polls = 0;
  // The user presses "Zastavit" while the fifth poll waits.
  phone->mute = [&](const sim::Bytes& f) {
    // The click comes from within the phone's handling of a frame, so the stop arrives while the
    // test is waiting for an answer. It may only set a mark there, and the test ends when the wait
    // returns.
    if (f[6] == bsKey && ++polls == 5) servis->SpustitButton->click();
    return false;
  };
  servis->PageControl1->setCurrentIndex(bpTest);
  servis->SpustitButton->click();
  // The step's line stays without a verdict, since the step was neither passed nor failed.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Test klávesnice", "Stisk tlačítka 1 = "}));
  EXPECT_EQ(servis->SpustitButton->text().toStdString(), "Spustit");
  EXPECT_FALSE(servis->TestRunning());
}

// With VEMO_SHOTS set, the window is grabbed just after the close.
TEST_F(BastraLorvinServisTest, ClosingTheWindowDuringAKeyStepStopsTheTestBeforeItCloses) {
  testing::RoadShots shots;
  // The three ways of closing reach the window by different paths, and each of them has to wait
  // for the running test.
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"Konec", [this] { servis->BitBtn1->click(); }},
      {"Escape", [this] { servis->reject(); }},
      {"title bar", [this] { servis->close(); }}};
  for (const auto& [way, closeIt] : ways) {
    SCOPED_TRACE(way);
    Show();
    int polls = 0;
    bool visibleAfterClose = false;
    // The close is asked for during the fifth poll, and the window's state is noted at once,
    // before the test has had a chance to end.
    phone->mute = [&](const sim::Bytes& f) {
      if (f[6] == bsKey && ++polls == 5) {
        closeIt();
        visibleAfterClose = servis->isVisible();
        shots.Grab(*servis, std::string("bastra-closed-by-") + way);
      }
      return false;
    };
    ui.messages.clear();
    servis->PageControl1->setCurrentIndex(bpTest);
    servis->SpustitButton->click();
    EXPECT_TRUE(visibleAfterClose);  // the window waited for the test
    EXPECT_FALSE(servis->isVisible());
    EXPECT_FALSE(servis->TestRunning());
    // The count stays at the poll that closed the window, so no further request went out after it.
    EXPECT_EQ(polls, 5);
    // The same window is shown again for each way, so exactly two lines also mean that a new run
    // starts with an empty log.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Test klávesnice", "Stisk tlačítka 1 = "}));
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_EQ(servis->SpustitButton->text().toStdString(), "Spustit");
    // The hook refers to variables of this turn of the loop and must not outlive them.
    phone->mute = {};
  }
}

TEST_F(BastraLorvinServisTest, KonecDuringTheSupplyStepsEndsTheTestWithoutAQuestion) {
  phone->keyScript = {'1', 0, '6', 0};
  Show();
  bool clicked = false;
  phone->mute = [&](const sim::Bytes& f) {
    // Only the first such request clicks Konec; the flag keeps later ones from closing the window
    // a second time.
    if (f[6] == bsIO && !clicked) {
      clicked = true;
      servis->BitBtn1->click();
    }
    return false;
  };
  RunTest();
  EXPECT_TRUE(clicked);
  EXPECT_FALSE(servis->isVisible());
  EXPECT_TRUE(ui.Texts().empty());  // no question pops up over another window
  const std::vector<std::string> lines = Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("Klid audio linky = ", 0), 0u) << lines.back();
  // The speaker step comes after the supplies, so no beep means that the test did not go on that
  // far.
  EXPECT_EQ(phone->beeps.size(), 0u);
}

TEST_F(BastraLorvinServisTest, ResetDuringTheTestWaitsForItsEnd) {
  phone->keyScript = {0, 0, 0, 0, '1', 0, '6', 0};
  Show();
  int polls = 0;
  bool configModeAfterClick = false;
  // The reset is clicked in the second key poll and the phone is looked at in the third. A reset
  // sent in between would have taken it out of configuration mode and spoiled the steps that
  // follow.
  phone->mute = [&](const sim::Bytes& f) {
    if (f[6] != bsKey) return false;
    if (++polls == 2)
      servis->ResetBtn->click();
    else if (polls == 3)
      configModeAfterClick = phone->configMode;
    return false;
  };
  RunTest();
  EXPECT_TRUE(configModeAfterClick);  // the phone was not reset between two polls
  const std::vector<std::string> lines = Lines();
  // All 17 lines are there, as in an undisturbed run, so the click did not shorten the test.
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[1], "Stisk tlačítka 1 =  [1]");
  EXPECT_EQ(lines[6], "Napájení vypnout = [OK]");
  // Once the test has ended, the reset clicked meanwhile runs.
  EXPECT_FALSE(servis->Servis.CommandPending());
  EXPECT_FALSE(phone->configMode);
}

TEST_F(BastraLorvinServisTest, AbortOnTheSpeakerQuestionEndsTheTest) {
  phone->keyScript = {'1', 0, '6', 0};
  Show();
  // The speaker question is the first one, so a single answer is enough; no later question may
  // follow the Abort.
  RunTest({mbAbort});
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(lines.back(), "Zesilovač a reproduktor = ");
  EXPECT_EQ(servis->SpustitButton->text().toStdString(), "Spustit");
  // The buttons must come back after an early end too, or the window could not be closed with
  // Konec.
  EXPECT_TRUE(servis->BitBtn1->isEnabled());
  EXPECT_TRUE(servis->ResetBtn->isEnabled());
}

TEST_F(BastraLorvinServisTest, OutputsReadBackWithThePirBitStillPass) {
  phone->keyScript = {'1', 0, '6', 0};
  // This input bit stays on during the whole test. The check that the outputs went off must leave
  // it out, or a phone that sees movement would fail.
  phone->inputs = 0x80;
  Show();
  RunTest();
  EXPECT_EQ(Lines()[6], "Napájení vypnout = [OK]");
}

TEST_F(BastraLorvinServisTest, LineVoltageVerdictsAtRestAndWithTheOutputOn) {
  struct Case {
    double u;
    const char* rest;
    const char* output;
  };
  // The limits lie between neighbouring rows: at rest 13.5 passes and 13.0 is too low, with the
  // output on 12.0 passes while 13.0 is too high and 9.0 too low. A NaN stands for a measurement
  // that failed; it compares as false with any limit, so it needs a verdict of its own.
  const Case cases[] = {{13.5, "[OK]", "[Vysoké - telefon nespíná]"},
                        {13.0, "[Nízké - Sepnutý telefon]", "[Vysoké - telefon nespíná]"},
                        {12.0, "[Nízké - Sepnutý telefon]", "[OK]"},
                        {9.0, "[Nízké - Sepnutý telefon]", "[Nízké - Aktivní spojení]"},
                        {8.5, "[Nízké - Aktivní spojení]", "[Nízké - Aktivní spojení]"},
                        {4.0, "[Zkrat]", "[Zkrat]"},
                        {NAN, "[Selhalo]", "[Selhalo]"}};
  for (const Case& c : cases) {
    EXPECT_EQ(BastraRestLineVerdict(c.u).text, c.rest) << c.u;
    EXPECT_EQ(BastraOutputLineVerdict(c.u).text, c.output) << c.u;
  }
  // End to end: a phone that pulls its line down to a short.
  phone->keyScript = {'1', 0, '6', 0};
  // Both voltages are set to 3 V, below the 4.0 V that already counts as a short, so both steps
  // must report it.
  phone->lineRestVolts = 3.0;
  phone->lineOutputVolts = 3.0;
  Show();
  RunTest();
  EXPECT_EQ(Lines()[7], "Klid audio linky = 3.05 [Zkrat]");
  EXPECT_EQ(Lines()[10], "Výstup audio linky = 3.05 [Zkrat]");
}

}  // namespace
}  // namespace vemo
