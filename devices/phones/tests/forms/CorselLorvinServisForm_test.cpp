// The Corsel Lorvin service window against a simulated type-56 phone: opened
// from the phone form's Servis, the poll of its pages, Nastav and Píp beside
// the poll, help, the display and video test and the self-test.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <filesystem>

#include "buslink/HelpUnit.h"
#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/qt/HelpPages.h"
#include "controls/GaugesUnit.h"
#include "controls/LogViewUnit.h"
#include "devices/phones/CorselLorvinServisUnit.h"
#include "devices/phones/CorselLorvinUnit.h"
#include "devices/phones/TelefonUnit.h"
#include "devices/phones/tests/forms/CloseDuringTest.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "sim/devices/Telefon.h"

namespace vemo {
namespace {

using Lines = std::vector<std::string>;

// The service window is built directly and most tests show it without the phone form. The
// simulated phone at address 43 logs the service requests it gets, and tests compare that log with
// the window's lamps, labels and result lines. Time is the virtual clock's, so polls happen when a
// test runs the clock.
class CorselLorvinServisTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TCorselLorvinServisForm> servis;
  sim::Telefon* phone = nullptr;
  testing::HelpRequests help;

  void SetUp() override {
    DeviceListFixture::SetUp();
    Hw().DevTypes.push_back({56, "Corsel Lorvin", "CL"});
    servis = std::make_unique<TCorselLorvinServisForm>();
    CorselLorvinServisForm = servis.get();
    phone = &static_cast<sim::Telefon&>(bus.Add(std::make_unique<sim::Telefon>(43, 56)));
    phone->SetPassword("corsel56");
    // Line D 5.04 V, line A 14.06 V (14.84 as read beside the supply), supply 15.23 V.
    bus.lineBytes = {43, 120, 130};
    form->SetVypisItemIndex(form->AddDevice(43, 56));
    ui.messages.clear();
  }
  void TearDown() override {
    // Cleared before the window is destroyed, so the global never points at a dead window.
    CorselLorvinServisForm = nullptr;
    servis.reset();
    DeviceListFixture::TearDown();
  }
  // Page and device are set before the window appears, because showing it starts the poll, which
  // depends on both.
  void Show(int page = cpTest, const std::string& password = "corsel56") {
    servis->PageControl1->setCurrentIndex(page);
    servis->SetDevice(43, password);
    servis->show();
  }
  std::string HelpAsked() const { return help.Asked(ui); }
  // Counts logged requests by their sub-command, which is byte 6 of the frame. Other tests also
  // read byte 4 and the first data byte, 7.
  size_t Requests(uint8_t sub) const {
    size_t n = 0;
    for (const sim::Bytes& f : phone->serviceRequests) n += f[6] == sub;
    return n;
  }
  // Includes the line the memo's caret is on, so a test that ends with a line break leaves an
  // empty string at the end of the expected lists.
  Lines MemoLines() const {
    Lines out;
    for (size_t i = 0; i < servis->Vysledky->LineCount(); ++i)
      out.push_back(servis->Vysledky->Line(i));
    return out;
  }
  // A line is built from runs of different kinds, text first and verdict last, so the last run
  // tells how the verdict is marked.
  LogKind LastRun(size_t i) const { return servis->Vysledky->Model().Runs(i).back().kind; }
  Lines LabelTexts() const {
    Lines out;
    for (QLabel* l : servis->ValueLabels) out.push_back(l->text().toStdString());
    return out;
  }
  // Remembers whether the window was ever enabled while a box was shown.
  bool enabledAtBox = false;
  // The flag latches: once a box has been shown with the window enabled it stays true, whatever
  // later boxes find.
  void WatchBoxes() {
    ui.onMessage = [this](const testing::ShownMessage&) {
      enabledAtBox = enabledAtBox || servis->isEnabled();
    };
  }
};

TEST_F(CorselLorvinServisTest, ServisOfThePhoneFormOpensItOnTheTestPageThenOnTheLastShown) {
  RegisterTelefonFamily();
  TCorselLorvinForm cl;
  CorselLorvinForm = &cl;
  form->VypisClick();
  cl.HesloCfgEdit->setText("corsel56");
  ASSERT_TRUE(cl.ServisBtn->isEnabled());
  int seen = 0;
  // Opens the window once and looks at it from inside. The click returns only when the modal
  // window closes, so the checks are queued beforehand with a zero timer that fires in the
  // window's own event loop. They must end with Konec, or the click would never return.
  auto check = [&](int page) {
    QTimer::singleShot(0, servis.get(), [&, page] {
      // Adds 1 only if the window was visible and modal, so the final count of 2 proves that both
      // openings ran their checks.
      seen += servis->isVisible() && servis->isModal();
      EXPECT_EQ(servis->PageControl1->currentIndex(), page);
      EXPECT_EQ(servis->Servis.ID, 43);
      EXPECT_EQ(servis->Servis.Password, "corsel56");
      EXPECT_TRUE(phone->configMode);
      EXPECT_TRUE(servis->Servis.Polling());
      EXPECT_EQ(servis->Servis.IntervalMs(), 200);
      // Leaves the window on another page than it opened on; the second opening must come back to
      // this one.
      servis->PageControl1->setCurrentIndex(cpNapeti);
      servis->KonecBtn->click();
    });
    cl.ServisBtn->click();
  };
  check(cpTest);
  EXPECT_FALSE(servis->Servis.Polling());
  check(cpNapeti);
  // `cl` is local to this test, so the global must let go of it before the test returns.
  CorselLorvinForm = nullptr;
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(servis->windowTitle().toStdString(), "Corsel Lorvin Servis");
  EXPECT_EQ(servis->PageControl1->count(), 4);
  EXPECT_TRUE(phone->configMode);  // the window never ends configuration mode
}

TEST_F(CorselLorvinServisTest, PollShowsOutputsInputsVoltagesAndTemperature) {
  // 0x45 sets bits 0, 2 and 6, which light lamps 0, 2 and 6 below; the inputs' 0x05 sets bits 0
  // and 2 in the same way.
  phone->outputs = 0x45;  // amplifier, output, Info
  phone->inputs = 0x05;   // hook and button
  phone->measured[3] = 3.3f;
  Show(cpIO);
  // Before the first answer the status lamp reads as an error, not as unknown.
  EXPECT_EQ(servis->StatusLED->Caption(), "Error");
  // The first tick comes after 200 ms. The tick then sets the pace of the shown page, 250 ms for
  // the inputs and outputs and 1000 ms for the voltages.
  clock.RunFor(200);
  EXPECT_EQ(servis->Servis.IntervalMs(), 250);
  const bool lamps[7] = {true, false, true, false, false, false, true};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(servis->OutputLEDs[i]->Lit(), lamps[i]) << i;
  const bool inputs[6] = {true, false, true, false, false, false};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(servis->InputLEDs[i]->Lit(), inputs[i]) << i;
  EXPECT_TRUE(servis->StatusLED->Lit());
  EXPECT_EQ(servis->StatusLED->Caption(), "OK");

  servis->PageControl1->setCurrentIndex(cpNapeti);
  // The page changed, but the tick already due still comes after the old 250 ms; only then does
  // the interval become 1000.
  clock.RunFor(250);
  EXPECT_EQ(servis->Servis.IntervalMs(), 1000);
  EXPECT_EQ(LabelTexts(), (Lines{"Zesilovač = 13.00 V", "Audio = 0.30 V", "LineStab = 0.10 V",
                                 "LineOut = 3.30 V", "Teplota = 24.50 °C", "Vidlicák = 4.80 V",
                                 "Zvonek = 0.00 V", "VolHovor = 2.50 V", "VolVyzvaneni = 2.80 V"}));
  // The nine requests carry their indices 1..9.
  std::vector<int> indices;
  for (const sim::Bytes& f : phone->serviceRequests)
    if (f[6] == csMeasure) indices.push_back(f[4]);
  EXPECT_EQ(indices, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

  // A missing sensor is a valid answer, so the label says so and the status stays OK.
  phone->temperatureSensor = false;
  clock.RunFor(1000);
  EXPECT_EQ(servis->ValueLabels[4]->text().toStdString(), "Teplota: čidlo chybí");
  EXPECT_TRUE(servis->StatusLED->Lit());

  // No answer to the first voltage request: the tick fails at once.
  const Lines before = LabelTexts();
  // Would turn the first label from 13.00 into 1.00 V, so the unchanged labels below show that a
  // failed tick writes none of its values. The 1.00 appears at the next tick that passes.
  phone->measured[16] = 1.0f;
  phone->mute = [](const sim::Bytes& f) { return f[6] == csMeasure; };
  const size_t asked = Requests(csMeasure);
  clock.RunFor(1000);
  EXPECT_EQ(LabelTexts(), before);
  // One request more, not nine: the tick gives up at the first silence and does not repeat the
  // question. The poll itself goes on.
  EXPECT_EQ(Requests(csMeasure), asked + 1);
  EXPECT_FALSE(servis->StatusLED->Lit());
  EXPECT_EQ(servis->StatusLED->Caption(), "Error");
  EXPECT_TRUE(servis->Servis.Polling());

  // Only the temperature silent: "?" and the tick passes.
  phone->mute = [](const sim::Bytes& f) { return f[6] == csMeasure && f[7] == 128; };
  clock.RunFor(1000);
  EXPECT_EQ(servis->ValueLabels[4]->text().toStdString(), "Teplota = ?");
  EXPECT_EQ(servis->ValueLabels[0]->text().toStdString(), "Zesilovač = 1.00 V");
  EXPECT_TRUE(servis->StatusLED->Lit());
  // Poll failures show only on the status lamp and the labels, never as a box that would come back
  // with each tick.
  EXPECT_TRUE(ui.messages.empty());
}

// Neither page has anything to read, so the ticks pass without a request and the lamp shows OK
// even though the phone was not asked.
TEST_F(CorselLorvinServisTest, SpeakerAndTestPagesSendNothingAndShowOK) {
  Show(cpReproduktor);
  for (int page : {cpReproduktor, cpTest}) {
    servis->PageControl1->setCurrentIndex(page);
    const size_t before = phone->serviceRequests.size();
    clock.RunFor(2000);
    EXPECT_EQ(phone->serviceRequests.size(), before) << page;
    EXPECT_TRUE(servis->StatusLED->Lit());
    EXPECT_EQ(servis->StatusLED->Caption(), "OK");
    EXPECT_TRUE(servis->Servis.Polling());
  }
}

// Covers the two commands a user can give beside the running poll. Neither may stop it, and Nastav
// must not break into a voltage exchange.
TEST_F(CorselLorvinServisTest, PipSendsThePitchByteAndNastavWaitsForTheVoltageExchange) {
  Show(cpReproduktor);
  EXPECT_EQ(servis->VyskaTonuTB->value(), 223);
  servis->BitBtn4->click();
  servis->VyskaTonuTB->setValue(255);
  servis->DelkaTonuTB->setValue(100);
  servis->HlasitostTonuTB->setValue(63);
  servis->BitBtn4->click();
  // The pitch byte is 256 less the slider: 223 gives 33 and 255 gives 1, so a higher slider sends
  // a smaller byte. Length and volume go out as set.
  EXPECT_EQ(phone->tones, (std::vector<sim::Telefon::Tone>{{33, 50, 32}, {1, 100, 63}}));
  EXPECT_TRUE(servis->Servis.Polling());
  EXPECT_TRUE(ui.messages.empty());

  servis->PageControl1->setCurrentIndex(cpNapeti);
  // Boxes 1 and 4 stand for bits 1 and 4, so Nastav sends 0x02 + 0x10 = 0x12.
  servis->OutputCBs[1]->setChecked(true);
  servis->OutputCBs[4]->setChecked(true);
  bool clicked = false;
  // Nastav is clicked while the poll waits for its third voltage.
  phone->mute = [&](const sim::Bytes& f) {
    // The mute hook serves as a probe here: it silences nothing, but it runs while the poll awaits
    // an answer. `clicked` keeps it to one click, as later ticks ask for the third voltage again.
    if (f[6] == csMeasure && f[4] == 3 && !clicked) {
      clicked = true;
      servis->NastavButton->click();
      EXPECT_EQ(phone->outputs, 0);  // not inside the poll's wait
    }
    return false;
  };
  // Emptied so that index 0 is the first request of the coming tick: nine voltages at 0 to 8, then
  // the held-back output command at 9.
  phone->serviceRequests.clear();
  clock.RunFor(1100);
  ASSERT_TRUE(clicked);
  EXPECT_EQ(phone->outputs, 0x12);
  ASSERT_GE(phone->serviceRequests.size(), 10u);
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(phone->serviceRequests[i][6], csMeasure) << i;
  EXPECT_EQ(phone->serviceRequests[9][6], csOutputs);
  EXPECT_EQ(phone->serviceRequests[9][7], 0x12);
  EXPECT_EQ(phone->overlapping, 0);
  EXPECT_TRUE(servis->Servis.Polling());
  EXPECT_TRUE(ui.messages.empty());

  // With both commands unanswered, the buttons report the failure in a box, unlike the poll,
  // because the user asked for them.
  phone->mute = [](const sim::Bytes& f) { return f[6] == csOutputs || f[6] == csTone; };
  servis->NastavButton->click();
  servis->BitBtn4->click();
  EXPECT_EQ(ui.Texts(),
            (Lines{"Nepodařilo se odeslat požadavek", "Nepodařilo se odeslat požadavek"}));
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Warning);
}

TEST_F(CorselLorvinServisTest, InicializovatAndResetReportTheirFailures) {
  Show(cpTest);
  // Reset ends configuration mode, which Inicializovat then has to enter again.
  servis->ResetBtn->click();
  EXPECT_TRUE(servis->StatusLED->Lit());
  EXPECT_FALSE(phone->configMode);  // reset
  servis->InitBtn->click();
  EXPECT_TRUE(phone->configMode);
  EXPECT_TRUE(ui.messages.empty());
  servis->SetDevice(43, "spatne");
  // The wrong password only matters once the phone is out of configuration mode and needs a login.
  phone->configMode = false;
  servis->InitBtn->click();
  EXPECT_EQ(ui.Texts(), Lines{"Zařízení neodpovídá"});
  // Nastav logs in first as well, so it reports the same missing device and not a request that
  // could not be sent.
  servis->NastavButton->click();
  EXPECT_EQ(ui.Texts(), (Lines{"Zařízení neodpovídá", "Zařízení neodpovídá"}));
  EXPECT_TRUE(servis->Servis.Polling());
}

TEST_F(CorselLorvinServisTest, HelpOpensTheTabsPageAndTheLinesStep) {
  Show(cpIO);
  servis->HelpBtn->click();
  EXPECT_NE(HelpAsked().find("CorselLorvin/I O a napájení.html"), std::string::npos) << HelpAsked();
  // Builds two result lines by hand. AddResult appends to the current line, so the firmware text
  // and its verdict share the second one, and help must be found from the text before the verdict.
  servis->AddResult("Inicializce", servis->fmtNazev);
  servis->Vysledky->NewLine();
  servis->AddResult("Verze firmwaru ... ", servis->fmtInfo);
  servis->AddResult("[7.3.2019]", servis->fmtOK);
  servis->Vysledky->SetCaretLine(2);
  servis->VysledkyClick();
  EXPECT_NE(HelpAsked().find("CorselLorvin/Test/Verze firmwaru.html"), std::string::npos)
      << HelpAsked();
  servis->Vysledky->SetCaretLine(1);
  servis->VysledkyClick();
  EXPECT_NE(HelpAsked().find("CorselLorvin/Test/Inicializce.html"), std::string::npos)
      << HelpAsked();
  // Counts both opened pages and boxes, so a click past the last line may neither open help nor
  // complain.
  const size_t asked = help.opened.size() + ui.messages.size();
  servis->Vysledky->SetCaretLine(3);
  servis->VysledkyClick();
  EXPECT_EQ(help.opened.size() + ui.messages.size(), asked);
}

TEST_F(CorselLorvinServisTest, DisplayTestOfAHealthyPhone) {
  Show();
  bool disabled = true;
  // Again a probe that mutes nothing: each request checks that the window is disabled. One enabled
  // moment leaves the flag false for good.
  phone->mute = [&](const sim::Bytes&) {
    disabled = disabled && !servis->isEnabled();
    return false;
  };
  servis->BitBtn1->click();
  EXPECT_EQ(MemoLines(),
            (Lines{"Inicializce", "Zapínám video .....[OK]", "Verze firmwaru ... [7.3.2019]",
                   "Kontrola zkratů ... [OK]", "Vypínám video .....[OK]", "Zapínám video .....[OK]",
                   "Přítomnost TW8819 ... [OK, rev.2]", "Videosignál ... [OK]", "Vstup ... [2]",
                   "Video standard ... [PAL(BDGHI)]", "Komunikace s LCD ... [OK]",
                   "Komunikace s LCD ... [OK]", ""}));
  EXPECT_EQ(LastRun(0), servis->fmtNazev);
  for (size_t i = 1; i < 12; ++i) EXPECT_EQ(LastRun(i), servis->fmtOK) << i;
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(servis->isEnabled());
  EXPECT_EQ(phone->lcdRegister, 3);
  // 136 is 128 + 8, so the test leaves bits 7 and 3 switched on.
  EXPECT_EQ(phone->outputs, 136);
  EXPECT_EQ(phone->overlapping, 0);
}

// Three runs on one phone: a short, which stops the test, then faults that let it go on, then
// answers of the wrong form.
TEST_F(CorselLorvinServisTest, DisplayTestFindsShortsVideoAndControllerFaults) {
  Show();
  phone->shortKind = 3;
  phone->shortPin = 5;
  phone->shortPin2 = 7;
  servis->BitBtn1->click();
  // A short ends the run at once: the later steps, which would switch the video off and on again,
  // do not appear.
  EXPECT_EQ(MemoLines(),
            (Lines{"Inicializce", "Zapínám video .....[OK]", "Verze firmwaru ... [7.3.2019]",
                   "Kontrola zkratů ... vývod 5 zkrat na vývod 7 [Zkrat]", ""}));
  EXPECT_EQ(LastRun(3), servis->fmtSelhalo);
  EXPECT_EQ(servis->Vysledky->Model().Kind(servis->fmtSelhalo).color, clRed);
  EXPECT_EQ(servis->Vysledky->Model().Kind(servis->fmtSelhalo).style, unsigned(fsBold));
  EXPECT_TRUE(servis->isEnabled());

  phone->shortKind = 0;
  phone->videoStatus = 0;
  phone->auxFaults[csFirmware] = sim::Telefon::AuxFault::NoController;
  phone->lcdFollows = false;
  // No answer to the shorts check is not a short. The line gets angle brackets and the fmtChyba
  // style, and the test continues to its full 13 lines.
  phone->mute = [](const sim::Bytes& f) { return f[6] == csShorts; };
  servis->BitBtn1->click();
  Lines lines = MemoLines();
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[2], "Verze firmwaru ... [PIC neodpovídá]");
  EXPECT_EQ(lines[3], "Kontrola zkratů ... <Nepodařilo se odeslat požadavek>");
  EXPECT_EQ(LastRun(3), servis->fmtChyba);
  EXPECT_EQ(lines[7], "Videosignál ... [Chyba Hsync Chyba PLL lock Chyba Vsync ]");
  EXPECT_EQ(LastRun(7), servis->fmtSelhalo);
  EXPECT_EQ(lines[8], "Vstup ... [0]");
  EXPECT_EQ(lines[10], "Komunikace s LCD ... [Nekomunikuje]");

  phone->mute = nullptr;
  // Assigning the map also drops the firmware fault of the run before. The video chip's fault now
  // spoils three lines, and since the signal state cannot be read, the input line is left out: 12
  // lines instead of 13.
  phone->auxFaults = {{csVideoChip, sim::Telefon::AuxFault::WrongLength},
                      {csLcdRead, sim::Telefon::AuxFault::WrongCode}};
  servis->BitBtn1->click();
  lines = MemoLines();
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[6], "Přítomnost TW8819 ... [Chybná délka dat]");
  EXPECT_EQ(lines[7], "Videosignál ... [Chybná délka dat]");  // no "Vstup" line
  EXPECT_EQ(lines[8], "Video standard ... [Chybná délka dat]");
  EXPECT_EQ(lines[9], "Komunikace s LCD ... [Chybná odpověď]");
}

// Pins down the whole self-test: its result lines, the questions in their order, the tones and
// text sent, and the state it leaves the phone in.
TEST_F(CorselLorvinServisTest, SelfTestOfAHealthyPhone) {
  // Sub 1 answers: the I2C check, then the button pressed and released.
  phone->inputScript = {0, 0, 0, ciTlacitko, ciTlacitko, 0};
  Show();
  WatchBoxes();
  servis->SpustitTestBtn->click();
  const Lines lines = MemoLines();
  const Lines expected = {"Inicializce",
                          "Reset",
                          "Inicializce po resetu ..........[OK]",
                          "Měření vypnutého stavu",
                          "Vypnutý zesilovač = 0.20V [OK]",
                          "Vypnutá linka (AnalogInt) = 0.30V [OK]",
                          "Vypnutý LineStab = 0.10V [OK]",
                          "Napájení (u konfigurátoru) = 15.23V [OK]",
                          "Napětí na D = 5.04V [OK]",
                          "Napětí na A = 14.84V [OK]",
                          "Stav I2C ... [OK]",
                          "I2C MAX9768 ... [OK]",
                          "I2C Video off ... [OK]",
                          "Zapínám obvody linky .....[OK]",
                          "LineStab = 4.45V [OK]",
                          "LineOut = 2.50V [OK]",
                          "AnalogInt = 12.70V [OK]",
                          "Test klávesnice",
                          "Stisk tlačítka =  [OK]",
                          "Čekání na pustění tlačítka",
                          "Měření",
                          "Zapínám výstup linky .....[OK]",
                          "AnalogInt 2 = 10.20V [OK]",
                          "Napětí na A 2 = 11.13V [OK]",
                          "Zapínám zesilovač .....[OK]",
                          "Napájení zesilovače = 13.00V [OK]",
                          "Zapínám video .....[OK]",
                          "Hlasitost hovoru = 2.50V [OK]",
                          "Hlasitost vyzvánění = 2.80V [OK]",
                          "Reproduktor silně [OK]",
                          "Reproduktor slabě [OK]",
                          "I2C Video on ... [OK]",
                          "Text na LCD ... [OK]",
                          "Bílá LED [OK]",
                          "Modrá LED [OK]",
                          "Info vypnuté [OK]",
                          "Info zapnuté [OK]",
                          "Reset",
                          ""};
  EXPECT_EQ(lines, expected);
  // Stops before the last two lines, the closing Reset and the empty one. Lines without a verdict
  // are passed over, since their last run is plain text.
  for (size_t i = 4; i + 2 < lines.size(); ++i)
    if (lines[i].find("[OK]") != std::string::npos) {
      EXPECT_EQ(LastRun(i), servis->fmtOK) << i;
    }
  // No answers are queued, so the fake's default reply must count as a pass; the OK lines above
  // depend on it.
  EXPECT_EQ(ui.Texts(), (Lines{"Pípnul reproduktor silně?", "Pípnul reproduktor slabě?",
                               "Zobrazuje displej Test?", "Svítí bílá LED", "Svítí modrá LED",
                               "Je na Info 0V ?", "Je na Info 15V ?"}));
  EXPECT_FALSE(enabledAtBox);
  EXPECT_TRUE(servis->isEnabled());
  // Pitch, length and volume: the loud tone has volume 60, the quiet one 30.
  EXPECT_EQ(phone->tones, (std::vector<sim::Telefon::Tone>{{10, 50, 60}, {80, 50, 30}}));
  EXPECT_EQ(phone->texts, Lines{"Test"});
  // The closing reset clears the phone's outputs, so the last switched state has to be looked up
  // from the end of the request log.
  const auto lastSet = std::find_if(phone->serviceRequests.rbegin(), phone->serviceRequests.rend(),
                                    [](const sim::Bytes& f) { return f[6] == 2; });
  ASSERT_NE(lastSet, phone->serviceRequests.rend());
  // 207 is 128 + 64 + 8 + 4 + 2 + 1. Bit 6, the Info output, is among them because switching Info
  // on is the last step.
  EXPECT_EQ((*lastSet)[7], 207);
  EXPECT_EQ(phone->outputs, 0) << "the reset switched them off";
  EXPECT_FALSE(phone->configMode);  // reset at the end
  EXPECT_EQ(phone->overlapping, 0);

  // Every line names a help page that ships.
  namespace fs = std::filesystem;
  const fs::path data = fs::path(testing::SourceDir()) / "data";
  // The page name is derived from the text of the result line, so rewording a line in the window
  // also needs a matching help file. The display test's lines are checked the same way below.
  for (const std::string& line : lines)
    if (!line.empty()) {
      EXPECT_TRUE(fs::is_regular_file(data / HelpFilePath(CorselLorvinResultHelp(line)))) << line;
    }
  servis->BitBtn1->click();
  for (const std::string& line : MemoLines())
    if (!line.empty()) {
      EXPECT_TRUE(fs::is_regular_file(data / HelpFilePath(CorselLorvinResultHelp(line)))) << line;
    }
}

TEST_F(CorselLorvinServisTest, AClosedWindowStaysUntilTheSelfTestHasEnded) {
  phone->inputScript = {0, 0, 0, ciTlacitko, ciTlacitko, 0};
  Show();
  testing::CloseDuringTest watch;
  watch.Run(
      ui, clock, *servis, [this] { return servis->TestRunning(); },
      [this] { servis->SpustitTestBtn->click(); });
  // Without a box, the check in Run that none was shown with the window gone would hold for
  // nothing.
  EXPECT_GT(watch.asked, 0);
  EXPECT_FALSE(phone->configMode);  // the test ran to its reset
}

TEST_F(CorselLorvinServisTest, SelfTestWritesTheVerdictsOfAFaultyPhone) {
  // One reading gives two verdicts: 7.20 V is too much for an amplifier that is switched off and
  // too little for one that is on. The 3.99 V of LineStab works the same way.
  phone->measured[16] = 7.2f;
  phone->measured[4] = 3.99f;
  // The button bit is not set and no script supplies it, so the wait for a press runs out and ends
  // in Selhalo.
  phone->inputs = ciI2CInt | ciSDA;
  phone->amplifierChip = false;
  bus.silentVoltageRead = 2;
  // The switches of the lamps and the tones go unanswered.
  phone->mute = [](const sim::Bytes& f) {
    // Only requests with 20 in byte 4 are muted, so the other switches, such as the amplifier's,
    // are still answered and give OK.
    return f[4] == 20 && (f[6] == csOutputs || f[6] == csTone);
  };
  Show();
  // One answer for each box, in order: three for the error reports, then the display, the white
  // lamp, the blue lamp and the two Info questions. The single mbNo falls on the white lamp.
  ui.answers = {mbOK, mbOK, mbOK, mbYes, mbNo, mbYes, mbYes, mbYes};
  const int64_t start = clock.NowMs();
  servis->SpustitTestBtn->click();
  const Lines lines = MemoLines();
  // One line fewer than a healthy phone's 39: the unanswered line reading drops "Napětí na A 2",
  // so the indices from 23 on are one lower than in the healthy list.
  ASSERT_EQ(lines.size(), 38u);
  EXPECT_EQ(lines[4], "Vypnutý zesilovač = 7.20V [Nelze vypnout]");
  EXPECT_EQ(LastRun(4), servis->fmtSelhalo);
  EXPECT_EQ(lines[6], "Vypnutý LineStab = 3.99V [Nelze vypnout]");
  EXPECT_EQ(lines[10], "Stav I2C ... [Zkrat INT,Zkrat SDA]");
  EXPECT_EQ(LastRun(10), servis->fmtSelhalo);
  EXPECT_EQ(lines[11], "I2C MAX9768 ... [Chyba]");
  EXPECT_EQ(lines[14], "LineStab = 3.99V [Nízké]");
  EXPECT_EQ(lines[18], "Stisk tlačítka = .......... [Selhalo]");
  EXPECT_EQ(LastRun(18), servis->fmtSelhalo);
  EXPECT_EQ(lines[19], "Čekání na pustění tlačítka");
  EXPECT_EQ(lines[22], "AnalogInt 2 = 10.20V [OK]");
  // The failed second measurement leaves its line to the amplifier.
  EXPECT_EQ(lines[23], "Zapínám zesilovač .....[OK]");
  EXPECT_EQ(lines[24], "Napájení zesilovače = 7.20V [Nízké]");
  // An unanswered tone leaves its line without a verdict, and the question about it is not asked.
  // The lamps differ: their unanswered switch is passed over and the user's answer alone decides.
  EXPECT_EQ(lines[28], "Reproduktor silně ");
  EXPECT_EQ(lines[29], "Reproduktor slabě ");
  EXPECT_EQ(lines[32], "Bílá LED [Selhalo]");
  EXPECT_EQ(lines[33], "Modrá LED [OK]");
  EXPECT_EQ(lines[35], "Info zapnuté [OK]");
  EXPECT_EQ(ui.Texts(),
            (Lines{"Chyba při čtení údajů o lince", "Nepodařilo se odeslat požadavek",
                   "Nepodařilo se odeslat požadavek", "Zobrazuje displej Test?", "Svítí bílá LED",
                   "Svítí modrá LED", "Je na Info 0V ?", "Je na Info 15V ?"}));
  // 50 button polls of 100 ms each and their pauses.
  EXPECT_GE(clock.NowMs() - start, 50 * 100);
  EXPECT_TRUE(servis->isEnabled());
}

TEST_F(CorselLorvinServisTest, SelfTestEndsOnADangerousSupplyOrASilentPhone) {
  bus.lineBytes[2] = 255;  // 29.88 V, the most the configurator reports
  Show();
  WatchBoxes();
  servis->SpustitTestBtn->click();
  Lines lines = MemoLines();
  // The run breaks off at the supply line, with neither a line break nor a closing Reset after it.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[7], "Napájení (u konfigurátoru) = 29.88V [Vysoké]");
  EXPECT_EQ(LastRun(7), servis->fmtSelhalo);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].title, "Nebezpečí");
  EXPECT_EQ(ui.messages[0].text,
            "Napájením nad 24V můžete systém poškodit!!!\r\nOkamžitě vypnout!!!");
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Warning);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  // Unlike for the questions of a normal run, the window is enabled again before this warning
  // appears, as the test is already over.
  EXPECT_TRUE(enabledAtBox);
  EXPECT_TRUE(servis->isEnabled());

  servis->SetDevice(43, "spatne");
  // Out of configuration mode the wrong password is put to the test, and the second run ends at
  // its first step.
  phone->configMode = false;
  servis->SpustitTestBtn->click();
  // The error joins the heading on the same line, so the memo holds one line, whose last run
  // carries the error style.
  EXPECT_EQ(MemoLines(), Lines{"InicializceZařízení neodpovídá"});
  EXPECT_EQ(LastRun(0), servis->fmtChyba);
  EXPECT_TRUE(servis->isEnabled());
}

}  // namespace
}  // namespace vemo
