// The production self-tests of the Lorvin Farel and the Nerda RK14 service
// windows against simulated devices on the virtual clock: every step of a
// healthy device, the verdicts each measured value can drive, the supply
// warnings, a restarting phone, a held key, the stop button and the help
// page of every result line.
#include "devices/phones/HandsFreeSelfTests.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <filesystem>

#include "buslink/tests/support/TestPaths.h"
#include "controls/LogViewUnit.h"
#include "devices/phones/LorvinFarelServisUnit.h"
#include "devices/phones/NerdaRK14ServisUnit.h"
#include "devices/phones/SeznamVolani.h"
#include "devices/phones/tests/forms/CloseDuringTest.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "sim/devices/LorvinFarel.h"
#include "sim/devices/NerdaRK14.h"

namespace vemo {
namespace {

// Runs the self-tests of two service windows against simulated phones and checks the lines they
// write into the results log. Each fixture puts a simulated device on the bus, opens the window on
// its number and sets the global form pointer. A test then changes the simulated device, clicks
// the start button and reads the log through Memo; the click returns once the self-test has ended.
// Handset tests that must act in the middle of a run, to stop it or close the window, do so from
// ui.onProcessMessages, which is called while the self-test runs.
uint8_t LineByte(double volts) {
  // The line value is one byte in steps of 60/512 V, rounded to the nearest: 4.6 V gives 39.25, so
  // 39, which stands for 4.57 V. 16.4 V gives 140. A byte holds at most 255, so voltages must stay
  // below about 29.9 V.
  return uint8_t(std::lround(volts * 512 / 60));
}

// What both windows' tests read of the results memo.
struct Memo {
  TLogView* log;
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < log->LineCount(); ++i) out.push_back(log->Line(i));
    return out;
  }
  // Compares whole lines, so the number, the spaces and the verdict must all match.
  bool Has(const std::string& line) const {
    const auto l = Lines();
    return std::find(l.begin(), l.end(), line) != l.end();
  }
  // The kind of the run that ends line `line`.
  LogKind LastKindOf(const std::string& line) const {
    // The first line with this text counts; later repeats, such as a second "Reset", are not
    // looked at.
    for (size_t i = 0; i < log->LineCount(); ++i)
      if (log->Line(i) == line) return log->Model().Runs(i).back().kind;
    // A missing line gives this too, so a check for kPlainKind could not tell the two apart.
    return kPlainKind;
  }
  // Every line's help page, by the window's rule, exists under data/.
  template <typename Help>
  void ExpectHelpPages(Help help) const {
    for (const std::string& line : Lines()) {
      if (line.empty()) continue;
      const std::string page = help(line);
      // A line for which the rule names no page is skipped, not failed.
      if (page.empty()) continue;
      std::string path = page;
      // Page names may contain backslashes, which do not separate directories on every platform.
      std::replace(path.begin(), path.end(), '\\', '/');
      EXPECT_TRUE(std::filesystem::exists(testing::SourceDir() + "/data/" + path))
          << line << " -> " << path;
    }
  }
};

// --- Lorvin Farel

class FarelSelfTestTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TLorvinFarelServisForm> servis;
  // Not owned: the bus holds the simulated phone, and this pointer serves to set its values and
  // read what it received.
  sim::LorvinFarel* phone = nullptr;

  void SetUp() override {
    DeviceListFixture::SetUp();
    Hw().DevTypes.push_back({26, "Lorvin Farel", "LF"});
    servis = std::make_unique<TLorvinFarelServisForm>();
    LorvinFarelServisForm = servis.get();
    phone = &static_cast<sim::LorvinFarel&>(bus.Add(std::make_unique<sim::LorvinFarel>(30)));
    phone->SelfTestDefaults();
    phone->voltages[18] = 16.0f;  // supply
    phone->voltages[5] = 4.5f;    // line D through the divider
    // What the configurator measures: element 0 is compared with the phone's line D, element 2
    // with its supply voltage.
    bus.lineBytes = {LineByte(4.6), 0, LineByte(16.4)};
    servis->ID = 30;
    servis->show();
    // Messages from opening the window are dropped, so index 0 is the first message of the test
    // itself.
    ui.messages.clear();
  }
  void TearDown() override {
    // The global is cleared first, then the window is destroyed while the base fixture is still
    // set up.
    LorvinFarelServisForm = nullptr;
    servis.reset();
    DeviceListFixture::TearDown();
  }
  Memo memo() const { return {servis->Vysledky}; }
  void Run(std::deque<MsgButton> answers = {}) {
    ui.answers = std::move(answers);
    servis->TestButton->click();
  }
  // The interface chooser's text, without opening anything.
  void Chooser(const char* text) {
    // Adding and selecting an entry would otherwise emit the combo box's change signals and run
    // their handlers.
    const QSignalBlocker block(form->DeviceSelect);
    form->DeviceSelect->addItem(text);
    form->DeviceSelect->setCurrentIndex(form->DeviceSelect->count() - 1);
  }
  // Counts the recorded service requests by byte 6. Sub 2 is the key poll, as the counts in the
  // key tests show.
  size_t Requests(uint8_t sub) const {
    return size_t(std::count_if(phone->serviceRequests.begin(), phone->serviceRequests.end(),
                                [sub](const sim::Bytes& f) { return f[6] == sub; }));
  }
};

TEST_F(FarelSelfTestTest, HealthyPhoneGoesThroughEveryStep) {
  // One entry per key poll: two without a key, two with key 1 down, one released. That makes the
  // five requests counted below.
  phone->keyScript = {0, 0, 0x13, 0x13, 0};
  // The seven answers meet the seven questions in order. The single No falls on "Je na Info 0V ?"
  // and gives the one failed line, without stopping the test.
  Run({mbYes, mbYes, mbYes, mbYes, mbYes, mbNo, mbYes});
  const std::vector<std::string> expected = {
      "Inicializce",
      "Reset",
      "Inicializce po resetu ..........[OK]",
      "Měření vypnutého stavu",
      "Vypnuté DSP = 0.10V [OK]",
      "Vypnutý zesilovač = 0.10V [OK]",
      "Vypnutá linka (AnalogInt) = 0.10V [OK]",
      "Vypnutý LineStab = 0.10V [OK]",
      "Textová zpráva na displej",
      "Měření",
      "Napájecí napětí = 16.00V [OK]",
      "Napětí na D = 4.50V [OK]",
      "Napětí na A = 15.33V [OK]",
      "Napětí DSP = 3.31V [OK]",
      "I2C = [OK]",
      "Verze DSP = [15.6.2023]",
      "Napětí 1,8 V = 1.79V [OK]",
      "Zesilovač mikrofonu = 1.80V [OK]",
      "Zapínám kodek .....[OK]",
      "Výstup kodeku = 1.60V [OK]",
      "Zapínám obvody linky .....[OK]",
      "LineStab = 4.62V [OK]",
      "LineOut = 2.40V [OK]",
      "AnalogInt = 12.02V [OK]",
      "Test klávesnice",
      "Stisk tlačítka 1 =  [1]",
      "Čekání na pustění tlačítka",
      "Měření",
      "Zapínám výstup linky .....[OK]",
      "AnalogInt 2 = 10.20V [OK]",
      "Napětí na A 2 = 11.13V [OK]",
      "Zapínám zesilovač .....[OK]",
      "Napájení zesilovače = 11.80V [OK]",
      "Zapínám video .....[OK]",
      "Video obvod TW8819 [Odpovídá]",
      "Vstup pro zvonek = 3.90V [OK]",
      "PIR = 1.60V [OK]",
      "Reproduktor [OK]",
      "Test akustiky ..........",
      "Klid = 3 [OK]",
      "Zvuk = 1600 [OK]",
      "Vypínám kodek[OK]",
      "LED [OK]",
      "Podsvětlení 100% [OK]",
      "Podsvětlení 25% [OK]",
      "Podsvětlení 0% [OK]",
      "Info vypnuté [Selhalo]",
      "Info zapnuté [OK]",
      "Reset",
      ""};
  // The full list is compared, so a missing, extra or swapped line fails. The blank last line
  // marks a test that reached its end, and other tests check for it alone.
  EXPECT_EQ(memo().Lines(), expected);
  EXPECT_EQ(memo().LastKindOf("Info vypnuté [Selhalo]"), servis->fmtSelhalo);
  EXPECT_EQ(memo().LastKindOf("Verze DSP = [15.6.2023]"), servis->fmtOK);
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                            "Pípnul reproduktor?", "Blikly LED", "Svítí podsvětlení naplno?",
                            "Svítí podsvětlení na 25%?", "Je podsvětlení vypnuto?",
                            "Je na Info 0V ?", "Je na Info 15V ?"}));
  EXPECT_TRUE(servis->isEnabled());
  EXPECT_FALSE(servis->Servis.Polling());
  ASSERT_EQ(phone->texts.size(), 1u);
  EXPECT_EQ(phone->texts[0], TextToDisplayBytes("Probíhá test"));
  EXPECT_EQ(phone->parameters[4], 120);  // no AEC volume typed
  EXPECT_EQ(phone->backlight, 255);
  EXPECT_EQ(phone->outputs, (std::array<uint8_t, 2>{0, 0}));  // reset at the end
  EXPECT_EQ(Requests(2), 5u);
  memo().ExpectHelpPages(LorvinFarelResultHelp);
}

TEST_F(FarelSelfTestTest, AClosedWindowStaysUntilTheTestHasEnded) {
  phone->keyScript = {0, 0, 0x13, 0x13, 0};
  testing::CloseDuringTest watch;
  watch.Run(
      ui, clock, *servis, [this] { return servis->TestRunning(); },
      [this] { Run({mbYes, mbYes, mbYes, mbYes, mbYes, mbNo, mbYes}); });
  // Every question came while the window was still there.
  EXPECT_EQ(watch.asked, 7);
}

TEST_F(FarelSelfTestTest, SupplyDecidesWhetherTheTestGoesOn) {
  struct Case {
    float supply;
    double configurator;
    const char* line;
    bool goesOn;
  };
  // 24.0 V is called high but goes on, while 24.1 V stops the test. 17.0 V at the configurator is
  // byte 145, or 16.99 V, so 15.0 V is 1.99 V lower and counts as a drop; 16.4 V becomes 16.41 V
  // and the difference of 1.41 V passes. At 2.5 V the measuring error is reported, although the
  // difference is far above 1.5 V.
  const Case cases[] = {{24.0f, 24.5, "Napájecí napětí = 24.00V [Vysoké]", true},
                        {24.1f, 24.5, "Napájecí napětí = 24.10V [Vysoké]", false},
                        {15.0f, 17.0, "Napájecí napětí = 15.00V [Pokles > 1.5V]", true},
                        {15.0f, 16.4, "Napájecí napětí = 15.00V [OK]", true},
                        {2.5f, 16.4, "Napájecí napětí = 2.50V [Chyba měření]", true}};
  for (const Case& c : cases) {
    phone->voltages[18] = c.supply;
    bus.lineBytes[2] = LineByte(c.configurator);
    ui.messages.clear();
    Run();
    EXPECT_TRUE(memo().Has(c.line)) << c.supply;
    EXPECT_EQ(memo().Has("Napětí na D = 4.50V [OK]"), c.goesOn) << c.supply;
    // The warning must be the first message when the test stops, and must not be first when it
    // goes on.
    EXPECT_EQ(!ui.messages.empty() && ui.messages[0].text == kFarelSupplyWarning, !c.goesOn);
    if (!c.goesOn && !ui.messages.empty()) {
      EXPECT_EQ(ui.messages[0].title, "Nebezpečí");
    }
    EXPECT_TRUE(servis->isEnabled());
  }
}

TEST_F(FarelSelfTestTest, I2CStatusAndDspVersion) {
  struct Case {
    uint8_t i2c;
    std::array<uint8_t, 3> version;
    const char* i2cLine;
    const char* versionLine;
  };
  // One status byte can give two verdicts, as 0x30 does. The year is "20" followed by the number
  // with at least two digits: 5 gives 2005 and 255 gives 20255, which is the one written as
  // failed.
  const Case cases[] = {
      {0x05, {23, 6, 15}, "I2C = [Zkrat SCL]", "Verze DSP = [15.6.2023]"},
      {0x0C, {5, 6, 15}, "I2C = [Zkrat mezi SCL a SDA]", "Verze DSP = [15.6.2005]"},
      {0x30, {255, 6, 15}, "I2C = [Vadné SCL][Vadné SDA]", "Verze DSP = [15.6.20255]"},
      {0x08, {23, 6, 15}, "I2C = [Chyba I2C]", "Verze DSP = [15.6.2023]"}};
  for (const Case& c : cases) {
    phone->i2cStatus = c.i2c;
    phone->dspVersion = c.version;
    Run();
    EXPECT_TRUE(memo().Has(c.i2cLine)) << int(c.i2c);
    EXPECT_TRUE(memo().Has(c.versionLine)) << int(c.i2c);
    EXPECT_EQ(memo().LastKindOf(c.versionLine),
              c.version[0] == 255 ? servis->fmtSelhalo : servis->fmtOK);
  }
}

// A phone that restarts when the text is shown has to be opened again before measuring can
// continue; the supply line after it shows that this worked.
TEST_F(FarelSelfTestTest, PhoneRestartingOnTheTextIsReopened) {
  phone->restartOnText = true;
  Run();
  EXPECT_TRUE(memo().Has("Reset při zobrazení .........."));
  EXPECT_TRUE(memo().Has("Měření"));
  EXPECT_TRUE(memo().Has("Napájecí napětí = 16.00V [OK]"));
  EXPECT_EQ(memo().Lines().back(), "");

  // With this longer restart the attempt fails: the test ends on the no-answer line and the window
  // is enabled again.
  phone->restartMs = 5000;  // still silent when the session is tried again
  Run();
  EXPECT_EQ(memo().Lines().back(), "Zařízení neodpovídá");
  EXPECT_TRUE(servis->isEnabled());
}

TEST_F(FarelSelfTestTest, HeldKeyEndsTheReleaseWaitAfterFiftyPolls) {
  phone->inputs[2] = 0x23;  // key 2, held throughout
  Run();
  EXPECT_TRUE(memo().Has("Stisk tlačítka 1 =  [2]"));
  EXPECT_TRUE(memo().Has("Čekání na pustění tlačítka.........."));
  // One poll sees the key and fifty more wait for its release, hence 51. The test then goes on
  // with the key still down.
  EXPECT_EQ(Requests(2), 51u);
  // Key 2 was pressed where key 1 was asked for, so the number is shown but marked as failed.
  EXPECT_EQ(memo().LastKindOf("Stisk tlačítka 1 =  [2]"), servis->fmtSelhalo);
  EXPECT_TRUE(memo().Has("Zapínám výstup linky .....[OK]"));
}

TEST_F(FarelSelfTestTest, LineDDifferenceOnlyWithTheRealSecondConfigurator) {
  Chooser("Vemo configurator v2");
  Run();
  // 4.6 V is stored as byte 39, which is 4.57 V; less the phone's 4.50 V that leaves 0.07 V. With
  // 3.0 V below, the difference is 1.57 V.
  EXPECT_TRUE(memo().Has("Rozdíl D = 0.07V [OK]"));
  phone->voltages[5] = 3.0f;
  Run();
  EXPECT_TRUE(memo().Has("Rozdíl D = 1.57V [Pokles]"));
  Chooser("Vemo configurator v2 (simulace)");
  Run();
  // Searching from position 0 with rfind matches at the start of a line only. The line must be
  // absent altogether, though the phone's voltage is still the low one.
  for (const std::string& l : memo().Lines()) EXPECT_EQ(l.rfind("Rozdíl D", 0), std::string::npos);
}

TEST_F(FarelSelfTestTest, UnansweredRequestsAreWrittenAndTheTestGoesOn) {
  phone->videoChip = false;
  // The first value is reported as the quiet level and the third as the sound level; both fail
  // here, where 3 and 1600 pass in the healthy run.
  phone->acoustics = {10, 0, 20, 0};
  // No key is ever pressed, so the wait runs out and is written as failed.
  phone->keyScript = {};
  servis->HlasitostAECEdit->setText("200");
  Run();
  EXPECT_TRUE(memo().Has("Video obvod TW8819 [Neodpovídá]"));
  EXPECT_TRUE(memo().Has("Klid = 10 [Selhalo]"));
  EXPECT_TRUE(memo().Has("Zvuk = 20 [Selhalo]"));
  EXPECT_TRUE(memo().Has("Stisk tlačítka 1 = .......... [Selhalo]"));
  // The typed volume takes the place of the 120 sent when the field is left empty.
  EXPECT_EQ(phone->parameters[4], 200);
  EXPECT_EQ(memo().Lines().back(), "");
}

// --- Nerda RK14

class NerdaSelfTestTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TNerdaRK14ServisForm> servis;
  sim::NerdaRK14* handset = nullptr;

  void SetUp() override {
    DeviceListFixture::SetUp();
    Hw().DevTypes.push_back({72, "Nerda RK14", "NerdaRK14"});
    servis = std::make_unique<TNerdaRK14ServisForm>();
    NerdaRK14ServisForm = servis.get();
    handset = &static_cast<sim::NerdaRK14&>(bus.Add(std::make_unique<sim::NerdaRK14>(40)));
    // The window is given the same password through SetDevice below, so change both together.
    handset->SetPassword("servis1");
    handset->SelfTestDefaults();
    bus.lineBytes = {0, LineByte(14.5), LineByte(20)};
    servis->SetDevice(40, "servis1");
    servis->show();
    servis->PageControl1->setCurrentIndex(npTest);
    ui.messages.clear();
  }
  void TearDown() override {
    NerdaRK14ServisForm = nullptr;
    servis.reset();
    DeviceListFixture::TearDown();
  }
  Memo memo() const { return {servis->Vysledky}; }
  void Run() { servis->TestBtn->click(); }
  // The reset is inferred from the handset having left configuration mode, so the result means
  // something only if that mode was on during the run.
  bool ResetSent() const { return !handset->configMode; }
};

TEST_F(NerdaSelfTestTest, HealthyHandsetGoesThroughEveryStep) {
  Run();
  const std::vector<std::string> expected = {
      "VerzeHW = 1",
      "Napětí v klidu.....",
      "Napájení = 15.20V [OK]",
      "3.3V = 3.31V [OK]",
      "5V = 5.01V [OK]",
      "10V off = 0.20V [OK]",
      "LineStab off = 0.10V [OK]",
      "LineOut off = 0.10V [OK]",
      "A off = 15.33V [OK]",
      "AnalogInt off = 0.10V [OK]",
      "D = 5.00V [OK]",
      "PIR on = 1.20V [OK]",
      "BLDiag off = 14.90V [OK]",
      "SCL1 [OK]",
      "SDA1 [OK]",
      "I2CINT [OK]",
      "SCL2 off [OK]",
      "SDA2 off [OK]",
      "Zvonek [OK]",
      "Teplota = 24.50°C [OK]",
      "Periférie",
      "EEPROM [OK]",
      "Teplotní čidlo [OK]",
      "Kodek [OK]",
      "Zesilovač [OK]",
      "SPI FLASH [OK]",
      "Zapínám analogové obvody.....",
      "5V (AnalogOn) = 5.01V [OK]",
      "LineStab (AnalogOn) = 4.62V [OK]",
      "LineOut (AnalogOn) = 2.48V [OK]",
      "AnalogInt (AnalogOn) = 13.50V [OK]",
      "PIR off = 0.10V [OK]",
      "Zapínám výstup",
      "AnalogInt (On) = 10.50V [OK]",
      "Zapínám displej.....",
      "SCL2 [OK]",
      "SDA2 [OK]",
      "TW8819 = 0x19 [OK]",
      "BLDiag = 18.50V [OK]",
      "Zapínám zesilovač.....",
      "10V = 10.10V [OK]",
      "Test vyvážení linky .....",
      "Přeslech = 1.22% [OK]",
      "Mikrofon bez signálu ......",
      "Klid mikrofonu = 12 [OK]",
      "Mikrofon + reproduktor ......",
      "Celkem = 1000",
      "Hlavní f = 1000",
      "Vedlejší f = 32",
      "Výsledek akustiky [OK]",
      "Zapínám všechno.....",
      "Rozdíl napájení = 0.50V [OK]",
      "P = Více než > 3.3V [OK]",
      ""};
  const auto lines = memo().Lines();
  // The acoustic lines' dots depend on the measurement's polls.
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    // Only lines that begin with "Mikrofon" are cut at the first dot; "Klid mikrofonu" is still
    // compared in full.
    if (expected[i].rfind("Mikrofon", 0) == 0)
      EXPECT_EQ(lines[i].substr(0, lines[i].find('.')), expected[i].substr(0, expected[i].find('.')));
    else
      EXPECT_EQ(lines[i], expected[i]) << i;
  }
  EXPECT_EQ(servis->TestBtn->text().toStdString(), "Spustit");
  EXPECT_TRUE(servis->KonecBtn->isEnabled());
  EXPECT_TRUE(ResetSent());
  EXPECT_EQ(servis->Servis.HwVersion, 1);
  EXPECT_EQ(handset->outputs, (std::array<uint8_t, 2>{0, 0}));  // the reset
  EXPECT_EQ(handset->beeps, (std::vector<sim::NerdaRK14::Beep>{{14, 160}, {0, 0}}));
  ASSERT_EQ(handset->texts.size(), 1u);
  EXPECT_EQ(handset->texts[0], TextToDisplayBytes("Test zařízení"));
  EXPECT_TRUE(ui.messages.empty());
  // This window's rule also takes the hardware version, 1 here as in the first result line, so a
  // lambda fits it to the one-argument form.
  memo().ExpectHelpPages([this](const std::string& l) { return NerdaRK14ResultHelp(l, 1); });
}

TEST_F(NerdaSelfTestTest, SupplyAtRest) {
  struct Case {
    float supply;
    const char* line;
  };
  // Only 24.5 V raises the warning and ends the test before the peripherals. 12.99 V is marked
  // low, yet the test continues to its reset.
  for (const Case& c : {Case{24.5f, "Napájení = 24.50V [Vysoké]"}, Case{20.0f, "Napájení = 20.00V [OK]"},
                        Case{12.99f, "Napájení = 12.99V [Nízké]"}}) {
    handset->voltages[1] = c.supply;
    // Starting with the mode off shows that the run itself turns it on: after the warning it is
    // still on, as no reset followed.
    handset->configMode = false;
    ui.messages.clear();
    Run();
    EXPECT_TRUE(memo().Has(c.line)) << c.supply;
    const bool warned = c.supply > 24;
    EXPECT_EQ(!ui.messages.empty() && ui.messages[0].text == kNerdaSupplyWarning, warned);
    EXPECT_EQ(memo().Has("Periférie"), !warned);
    EXPECT_EQ(ResetSent(), !warned);
    EXPECT_EQ(servis->TestBtn->text().toStdString(), "Spustit");
  }
}

TEST_F(NerdaSelfTestTest, StatusTemperatureVideoAndLineBalance) {
  handset->followOutputs = false;
  // This single input byte fails SCL1 and SDA2 but leaves I2CINT in order.
  handset->inputs = 0x08;
  handset->temperature = 40;
  handset->videoState = 1;
  handset->balanceCount = 3000;
  Run();
  EXPECT_TRUE(memo().Has("SDA2 off [Porucha]"));
  EXPECT_TRUE(memo().Has("I2CINT [OK]"));
  EXPECT_TRUE(memo().Has("SCL1 [Porucha]"));
  EXPECT_TRUE(memo().Has("Teplota = 40.00°C [Vysoká]"));
  // The text says high, yet the line keeps the OK format: the wording and the format are separate
  // results.
  EXPECT_EQ(memo().LastKindOf("Teplota = 40.00°C [Vysoká]"), servis->fmtOK);
  EXPECT_TRUE(memo().Has("TW8819 = [Reset]"));
  EXPECT_EQ(memo().LastKindOf("TW8819 = [Reset]"), servis->fmtSelhalo);
  EXPECT_TRUE(memo().Has("Přeslech = 12.24% [Nepoužitelný]"));

  // Zero is a reading with a doubtful verdict of its own, while -1 further down gives the
  // failed-request line.
  handset->balanceCount = 0;
  // With only these two entries in chips, the temperature sensor's line fails.
  handset->chips = {160, 48};
  handset->spiFlash = false;
  Run();
  EXPECT_TRUE(memo().Has("Přeslech = 0.00% [Chyba?]"));
  EXPECT_TRUE(memo().Has("Teplotní čidlo [Chyba]"));
  EXPECT_TRUE(memo().Has("SPI FLASH [Chyba]"));
  handset->balanceCount = -1;
  Run();
  EXPECT_TRUE(memo().Has("<Nepodařilo se odeslat požadavek čtení>"));
}

TEST_F(NerdaSelfTestTest, AcousticLoopVerdicts) {
  handset->sideLevel = 51;
  Run();
  EXPECT_TRUE(memo().Has("Vedlejší f = 51"));
  EXPECT_TRUE(memo().Has("Výsledek akustiky [Vyšší harmonické]"));
  // Back to 32, the level that passes in the healthy run, so the overload is the one cause left
  // for a bad verdict.
  handset->sideLevel = 32;
  handset->meter.overloadAt = {0};
  Run();
  EXPECT_TRUE(memo().Has("Výsledek akustiky [Přebuzeno]"));
  EXPECT_FALSE(progress.visible);
}

TEST_F(NerdaSelfTestTest, StopDuringTheAnalogDotsLeavesTheOutputsWithoutReset) {
  // Keeps the hook from clicking again while the last line stays the same, since the button that
  // stops the test is also the one that starts it.
  bool clicked = false;
  // The assignment replaces any earlier hook, so the due timers have to be run here as well.
  ui.onProcessMessages = [&] {
    clock.RunDueTimers();
    const std::string last = memo().Lines().empty() ? "" : memo().Lines().back();
    // This is the second of the line's five dots, so the stop comes in the middle of the wait,
    // with the analog output already on.
    if (!clicked && last == "Zapínám analogové obvody..") {
      clicked = true;
      servis->TestBtn->click();
    }
  };
  Run();
  EXPECT_TRUE(clicked);
  EXPECT_EQ(memo().Lines().back(), "Zapínám analogové obvody..");
  EXPECT_EQ(servis->TestBtn->text().toStdString(), "Spustit");
  EXPECT_TRUE(servis->ResetBtn->isEnabled());
  // The stopped test leaves this output on; a full run ends with both outputs at 0 after its
  // reset.
  EXPECT_EQ(handset->outputs[0], 0x08);
  EXPECT_FALSE(ResetSent());
}

TEST_F(NerdaSelfTestTest, ClosingTheWindowStopsTheTestAndItsResetWaitsForTheEnd) {
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"Escape", [this] { servis->reject(); }}, {"title bar", [this] { servis->close(); }}};
  for (const auto& [way, closeIt] : ways) {
    SCOPED_TRACE(way);
    // Both ways share one window and handset, so the mode is put back on; otherwise a reset from
    // the first way would look like one during the second.
    handset->configMode = true;
    servis->show();
    servis->PageControl1->setCurrentIndex(npTest);
    bool closed = false, visibleAfterClose = false, resetMeanwhile = false;
    ui.onProcessMessages = [&] {
      clock.RunDueTimers();
      const std::string last = memo().Lines().empty() ? "" : memo().Lines().back();
      // The first way leaves the log ending in this same line, so the text alone would not show
      // that a new test has got this far.
      if (!closed && servis->TestRunning() && last == "Zapínám analogové obvody..") {
        closed = true;
        closeIt();
        // Read straight after the close call, inside the running test: the window must not have
        // vanished and no reset may have been sent yet.
        visibleAfterClose = servis->isVisible();
        resetMeanwhile = ResetSent();
      }
    };
    Run();
    // The old hook refers to variables local to this pass of the loop, so it is replaced before
    // they go out of scope.
    ui.onProcessMessages = [this] { clock.RunDueTimers(); };
    EXPECT_TRUE(closed);
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_FALSE(resetMeanwhile);
    EXPECT_FALSE(servis->isVisible());
    EXPECT_FALSE(servis->TestRunning());
    EXPECT_EQ(memo().Lines().back(), "Zapínám analogové obvody..");
    EXPECT_TRUE(ui.messages.empty());
  }
}

TEST_F(NerdaSelfTestTest, MissingRestSupplyAndTheMotionSensorAllOn) {
  // One measurement goes unanswered, the supply at rest, so the later supply difference has
  // nothing to compare with. The second run gets the value and reports 0.50 V.
  handset->silentMeasurements = 1;
  // 3.295 V is just under 3.3 V and is still reported as above it, while 3.1 V is low.
  handset->pirAllOn = 3.295f;
  Run();
  EXPECT_TRUE(memo().Has("<Nepodařilo se odeslat požadavek měření>"));
  EXPECT_TRUE(memo().Has("Rozdíl napájení = <Nepodařilo se změřit>"));
  EXPECT_TRUE(memo().Has("P = Více než > 3.3V [OK]"));
  handset->pirAllOn = 3.1f;
  Run();
  EXPECT_TRUE(memo().Has("P = 3.10V [Nízké]"));
  EXPECT_TRUE(memo().Has("Rozdíl napájení = 0.50V [OK]"));
}

}  // namespace
}  // namespace vemo
