// The KX self-test run end to end against a simulated panel on the virtual
// clock: the report, its stops and the panel's outputs afterwards.
#include <regex>

#include "devices/kxpanel/GensaLorvinKXSelfTest.h"
#include "devices/kxpanel/tests/forms/GensaLorvinKXServisFixture.h"

namespace vemo::testing {
namespace {

// A panel that leaves the hardware version and the listed sub-commands
// unanswered.
class KXSelfTestSilentPanel : public sim::GensaLorvinKX {
 public:
  using GensaLorvinKX::GensaLorvinKX;
  bool silentVersion = false;
  std::set<uint8_t> silentSubs;
  // Swallows the frame before the simulated panel sees it: the request is neither answered nor
  // carried out. Byte 5 is the command and byte 6 its sub-command, read only after the length
  // check.
  void OnFrame(sim::SimBus& bus, const Bytes& f) override {
    if (f.size() > 6 && f[5] == 63 && silentVersion) return;
    if (f.size() > 7 && f[5] == 12 && silentSubs.count(f[6])) return;
    GensaLorvinKX::OnFrame(bus, f);
  }
};

// Puts a second panel, ID 61, beside the demo panel 60. Run() picks one by ID, so the tests with
// missing answers do not disturb the normal panel.
class GensaLorvinKXSelfTestFormTest : public GensaLorvinKXServisFormTest {
 protected:
  KXSelfTestSilentPanel* silent = nullptr;

  void SetUp() override {
    GensaLorvinKXServisFormTest::SetUp();
    silent =
        &static_cast<KXSelfTestSilentPanel&>(bus.Add(std::make_unique<KXSelfTestSilentPanel>(61)));
    silent->SetPassword("servis1");
  }
  // The click returns when the test run has ended, so callers may read the report right after it.
  // What has to happen during a run goes into ui.onProcessMessages.
  void Run(int id = 60) {
    Show(kpTest);
    servis->DeviceID = id;
    servis->TestBtn->click();
  }
  // Ends every line with a newline, the last one too. A search text containing "\n" can thus check
  // that two lines follow each other directly.
  std::string Report() const {
    std::string s;
    for (size_t i = 0; i < servis->Vysledky->LineCount(); ++i)
      s += servis->Vysledky->Line(i) + "\n";
    return s;
  }
  bool Has(const std::string& text) const { return Report().find(text) != std::string::npos; }
  // The line that starts with `label`.
  std::string LineOf(const std::string& label) const {
    for (size_t i = 0; i < servis->Vysledky->LineCount(); ++i)
      if (servis->Vysledky->Line(i).rfind(label, 0) == 0) return servis->Vysledky->Line(i);
    return "?";
  }
  // The start button has its resting label again and the buttons locked during a run are free.
  bool Idle() const {
    return servis->TestBtn->text() == "Spustit" && servis->KonecBtn->isEnabled() &&
           servis->ResetBtn->isEnabled();
  }
};

TEST_F(GensaLorvinKXSelfTestFormTest, TheDemoPanelPassesEveryCheck) {
  Run();
  const std::string report = Report();
  // Takes every bracketed verdict out of the report, so a new step is covered without naming it
  // here.
  const std::regex verdict(R"(\[[^\]]*\])");
  std::vector<std::string> verdicts;
  for (auto it = std::sregex_iterator(report.begin(), report.end(), verdict);
       it != std::sregex_iterator(); ++it)
    verdicts.push_back(it->str());
  // Guards the loop below, which would pass on an empty or cut report.
  EXPECT_GT(verdicts.size(), 60u);
  for (const std::string& v : verdicts) {
    // Besides [OK] there are two harmless kinds: module addresses such as [0x46] and the codec
    // type.
    if (v != "[OK]" && v.rfind("[0x", 0) != 0) {
      EXPECT_EQ(v, "[CX20707]") << report;
    }
  }
  // Failure texts are written in angle brackets, so a single "<" means some request went wrong.
  EXPECT_EQ(report.find('<'), std::string::npos) << report;
  EXPECT_EQ(report.find("chybí"), std::string::npos) << report;
  EXPECT_EQ(servis->Vysledky->Line(0), "VerzeHW = 2");
  EXPECT_EQ(servis->HardwareVersion, 2);
  EXPECT_EQ(LineOf("Napájení v klidu"), "Napájení v klidu..........");
  EXPECT_EQ(LineOf("Napájecí napětí = "), "Napájecí napětí = 15.00V [OK]");
  EXPECT_EQ(LineOf("Typ CX2070x "), "Typ CX2070x [CX20707]");
  EXPECT_EQ(LineOf("Zpětná vazba"), "Zpětná vazba bez vyvážení = 1000");
  EXPECT_EQ(LineOf("Měření vyvážení 4"), "Měření vyvážení 4 = 1610 [OK]");
  // The simulated tone gives 20 per volume step, and 20 * 150 = 3000.
  EXPECT_EQ(LineOf("Celkem = "), "Celkem = 3000");
  EXPECT_EQ(LineOf("Verze HW = "), "Verze HW = 2");
  EXPECT_EQ(LineOf("RTC "), "RTC [OK]");
  EXPECT_TRUE(Idle());
  // The run switches many outputs; this is the state at rest it must leave behind.
  EXPECT_EQ(panel->outputs, (std::array<uint8_t, 7>{12, 12, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Requests(kKXSubTone),
            (std::vector<Bytes>{{10, 1, 12, 38, 0, 32}, {10, 1, 12, 38, 0, 32}}));
  // The last two bytes are a number, high byte first: 1 * 256 + 244 = 500 and 3 * 256 + 232 =
  // 1000.
  EXPECT_EQ(Requests(kKXSubMeasure),
            (std::vector<Bytes>{{10, 0, 12, 39, 1, 244}, {10, 0, 12, 39, 3, 232}}));
  EXPECT_FALSE(panel->balancing);
  EXPECT_TRUE(ui.messages.empty());

  // A line opens its help page, by the panel's hardware version.
  servis->Vysledky->SetCaretLine(3);
  // The caret counts lines from 1, so 3 is the supply voltage line at index 2. The V2 in the
  // page's path comes from the version the panel reported.
  servis->VysledkyClick();
  EXPECT_NE(HelpAsked().find("GensaLorvinKX/V2/Napájecí napětí.html"), std::string::npos)
      << HelpAsked();
}

// Repeats the run on the same panel, since settings left over from a run or from another page
// could spoil the next measurement.
TEST_F(GensaLorvinKXSelfTestFormTest, PassesAgainAfterItselfAndAfterACrosstalkMeasurement) {
  // Each run, the second one and one after "Přeslechy" (whose request sets
  // the speaker volume alone), gives only good verdicts.
  auto onlyGood = [this] {
    const std::string report = Report();
    const std::regex verdict(R"(\[[^\]]*\])");
    int n = 0;
    for (auto it = std::sregex_iterator(report.begin(), report.end(), verdict);
         it != std::sregex_iterator(); ++it, ++n)
      if (it->str() != "[OK]" && it->str().rfind("[0x", 0) != 0) {
        EXPECT_EQ(it->str(), "[CX20707]") << report;
      }
    // The count keeps a report without verdicts from passing as good.
    EXPECT_GT(n, 60);
  };
  Run();
  onlyGood();
  Run();
  onlyGood();
  Show(kpPreslechy);
  servis->ZmeritFrekvenciBtn->click();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts().front();
  Run();
  onlyGood();
}

TEST_F(GensaLorvinKXSelfTestFormTest, SupplyAtRest) {
  struct Case {
    float supply;
    const char* line;
    bool goesOn;
  };
  // 12 V and 22 V are reported as out of range and the run goes on; 25 V ends it before the later
  // steps switch anything on.
  for (const Case& c : {Case{12.0f, "Napájecí napětí = 12.00V [Nízké]", true},
                        Case{22.0f, "Napájecí napětí = 22.00V [Vysoké]", true},
                        Case{25.0f, "Napájecí napětí = 25.00V [Vysoké]", false}}) {
    panel->railsAt[12][0] = c.supply;
    ui.messages.clear();
    Run();
    EXPECT_EQ(LineOf("Napájecí napětí = "), c.line);
    EXPECT_EQ(Has("RTC "), c.goesOn) << Report();
    // Both sides must agree: the danger message appears exactly when the run stops. The empty
    // check protects messages[0].
    EXPECT_EQ(!ui.messages.empty() && ui.messages[0].text == kSupplyDangerText, !c.goesOn);
    if (!c.goesOn) {
      // The voltage line is the last but one, so just one more line follows it after the abort.
      EXPECT_EQ(servis->Vysledky->Line(servis->Vysledky->LineCount() - 2), c.line);
      EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
    }
    EXPECT_TRUE(Idle());
  }
  // Restores the normal rails, or the 25 V of the last case would stop the next runs before line A
  // is judged.
  panel->railsAt[12] = sim::GensaLorvinKX::SelfTestRails()[12];
  // The limit itself still passes: 15.00 V is good and 15.01 V is too high.
  for (const auto& [a, line] : {std::pair{15.01f, "Linka A off = 15.01V [Vysoké]"},
                                std::pair{15.0f, "Linka A off = 15.00V [OK]"}}) {
    panel->railsAt[12][2] = a;
    Run();
    EXPECT_EQ(LineOf("Linka A off = "), line);
  }
}

TEST_F(GensaLorvinKXSelfTestFormTest, StopDuringTheFirstDotsLeavesTheOutputsAtRest) {
  // Starts from outputs that are not at rest, so the check afterwards proves that the stopped run
  // really set them.
  panel->outputs = {0x1F, 0, 0, 0, 0, 0, 0};
  // Called again and again while the run waits. The button's label is checked too, because the
  // same button starts a run when it says "Spustit". The hook has to run the due timers itself, as
  // it replaces the one that did.
  ui.onProcessMessages = [&] {
    const size_t n = servis->Vysledky->LineCount();
    if (n > 0 && servis->Vysledky->Line(n - 1) == "Napájení v klidu...." &&
        servis->TestBtn->text() == "Zastavit")
      servis->TestBtn->click();  // "Zastavit"
    clock.RunDueTimers();
  };
  Run();
  const size_t last = servis->Vysledky->LineCount() - 1;
  EXPECT_EQ(servis->Vysledky->Line(last), "Napájení v klidu....");
  EXPECT_EQ(panel->outputs, (std::array<uint8_t, 7>{12, 12, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(Idle());
  // The stop came during the waiting dots, so the supply was not measured at all.
  EXPECT_TRUE(Requests(kKXSubSupply).empty());
}

TEST_F(GensaLorvinKXSelfTestFormTest, ClosingTheWindowEndsTheRun) {
  // Hides the window at the first dot of the pull-up step. The report must end on that line, and
  // the inputs must not be read any more.
  ui.onProcessMessages = [&] {
    const size_t n = servis->Vysledky->LineCount();
    if (n > 0 && servis->Vysledky->Line(n - 1) == "Test PULL-UP.") servis->hide();
    clock.RunDueTimers();
  };
  Run();
  EXPECT_TRUE(Idle());
  EXPECT_EQ(servis->Vysledky->Line(servis->Vysledky->LineCount() - 1), "Test PULL-UP.");
  EXPECT_TRUE(Requests(kKXSubInputs).empty());
}

TEST_F(GensaLorvinKXSelfTestFormTest, EscapeOrTheTitleBarStopTheRunAndTheWindowWaitsForIt) {
  // Two ways for a user to close the window, both expected to do the same: ask the run to stop and
  // close when it has ended.
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"Escape", [this] { servis->reject(); }}, {"title bar", [this] { servis->close(); }}};
  for (const auto& [way, closeIt] : ways) {
    SCOPED_TRACE(way);
    bool closed = false, visibleAfterClose = false, resetMeanwhile = false;
    ui.onProcessMessages = [&] {
      const size_t n = servis->Vysledky->LineCount();
      if (!closed && servis->TestRunning() && n > 0 &&
          servis->Vysledky->Line(n - 1) == "Test PULL-UP.") {
        // Set before closing, so that another call of the hook, even a nested one, does not close
        // a second time.
        closed = true;
        closeIt();
        visibleAfterClose = servis->isVisible();
        // The reset takes the panel out of configuration mode. Finding that mode off here would
        // mean the reset had cut into the running test.
        resetMeanwhile = !panel->configMode;
      }
      clock.RunDueTimers();
    };
    Run();
    // The hook above refers to variables of this loop pass. It must be replaced before they go out
    // of scope.
    ui.onProcessMessages = [this] { clock.RunDueTimers(); };
    EXPECT_TRUE(closed);
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_FALSE(resetMeanwhile);  // the reset on closing waits for the test
    EXPECT_FALSE(servis->isVisible());
    EXPECT_FALSE(servis->TestRunning());
    EXPECT_TRUE(Idle());
    EXPECT_EQ(servis->Vysledky->Line(servis->Vysledky->LineCount() - 1), "Test PULL-UP.");
    EXPECT_TRUE(Requests(kKXSubInputs).empty());
    EXPECT_FALSE(panel->configMode);  // "Reset" is checked: reset once the test had ended
  }
}

TEST_F(GensaLorvinKXSelfTestFormTest, WithoutAnswersTheStepsSayWhatFailed) {
  silent->silentVersion = true;
  // Supply, codec and balance pins stay silent, which hits one early step and two later ones.
  silent->silentSubs = {kKXSubSupply, kKXSubCodecRead, kKXSubBalancePins};
  Run(61);
  EXPECT_EQ(servis->Vysledky->Line(0), "VerzeHW = <Nepodařilo se odeslat požadavek>");
  EXPECT_EQ(servis->HardwareVersion, -1);
  // Step 1 judges nothing it did not get, and later steps have no reference.
  EXPECT_EQ(LineOf("Napájecí"), "?");
  EXPECT_EQ(LineOf("Zapínám analogovou linku A"), "Zapínám analogovou linku A.....");
  EXPECT_TRUE(Has("\n<Nepodařilo se odeslat požadavek čtení>\n"));
  EXPECT_EQ(LineOf("Typ CX2070x "), "Typ CX2070x ");
  EXPECT_TRUE(Has("Typ CX2070x \n<Nepodařilo se odeslat požadavek zápisu>\nVývody vyvážení"));
  // Steps that build on the codec are left out when it cannot be read, while the clock test, which
  // does not need it, still runs.
  EXPECT_FALSE(Has("CX EEPROM"));
  EXPECT_FALSE(Has("Mikrofon"));
  EXPECT_TRUE(Has("RTC [OK]"));
  EXPECT_TRUE(Idle());
  // Looks the line up by its text because its place depends on the steps that failed. The index is
  // raised by one, as the caret counts from 1.
  for (size_t i = 0; i < servis->Vysledky->LineCount(); ++i)
    if (servis->Vysledky->Line(i) == "RTC [OK]") servis->Vysledky->SetCaretLine(int(i) + 1);
  servis->VysledkyClick();
  // No page ships for this line yet: the name looked for is what counts.
  EXPECT_EQ(help.Asked(ui, false), "GensaLorvinKX/V-1/RTC.html");
}

TEST_F(GensaLorvinKXSelfTestFormTest, PeripheralsAndI2C) {
  // A set bit is a line that is high, so 0x01 leaves just the system SCL high and the report names
  // the other lines.
  panel->i2cLines = 0x01;  // SDA low, the codec lines low
  panel->i2cTest = {0x40, 0, 0, 0};
  Run();
  EXPECT_EQ(LineOf("Zkraty system I2C "), "Zkraty system I2C [SDA]");
  EXPECT_EQ(LineOf("Zkraty CX I2C "), "Zkraty CX I2C [SCL,SDA]");
  EXPECT_EQ(LineOf("System I2C INT "), "System I2C INT [Nefunkční výstup]");
  // The module list and the video test are dropped in this run, but the clock test still comes.
  EXPECT_FALSE(Has("Seznam I2C"));
  EXPECT_FALSE(Has("Test video"));
  EXPECT_TRUE(Has("RTC [OK]\n"));
  EXPECT_TRUE(Idle());

  // Now all lines are low, INT included. The list is printed all the same, so shorted lines alone
  // do not suppress it.
  panel->i2cLines = 0;
  panel->intLineLow = true;
  panel->i2cTest = {};
  // Just the keyboard module answers. The other two must be listed as missing with their
  // addresses.
  panel->modules = {{0x46, 23}};
  Run();
  EXPECT_EQ(LineOf("Zkraty system I2C "), "Zkraty system I2C [SCL,SDA,INT]");
  EXPECT_TRUE(
      Has("Seznam I2C\nSystemI2C: [0x46] Klávesnice KX\n"
          "SystemI2C: chybí [0x14] Vrch Lorvin\nSystemI2C: chybí [0x52] Senzor osvětlení\n"))
      << Report();
}

TEST_F(GensaLorvinKXSelfTestFormTest, CodecPinsAndBalance) {
  // An unknown codec type is shown as its hex value. The run then goes from the pin checks
  // straight to the clock, without the balance measurements.
  panel->codecRegisters[0x1005] = 0x1F;
  // Each set bit names a pin: 0x15 is binary 10101, pins 0, 2 and 4, shown as [024]; 0x02 is pin
  // 1; 0 is good.
  panel->balancePins = {0x15, 0, 0x02};
  Run();
  EXPECT_EQ(LineOf("Typ CX2070x "), "Typ CX2070x [0x1F]");
  EXPECT_EQ(LineOf("Zkrat na + "), "Zkrat na + [024]");
  EXPECT_EQ(LineOf("Připojení rezistoru "), "Připojení rezistoru [OK]");
  EXPECT_EQ(LineOf("Zkrat na rezistoru "), "Zkrat na rezistoru [1]");
  EXPECT_TRUE(Has("Zkrat na rezistoru [1]\nRTC [OK]\n")) << Report();

  panel->codecRegisters[0x1005] = 7;
  // The five measurements do not share one range: 1019 fails as number 0, while 900 passes as
  // number 4. 1040 and 1041 lie on either side of a verdict.
  panel->feedbackBits = {1019, 1040, 1041, 1100, 900};
  Run();
  std::vector<std::string> lines;
  for (int n = 0; n < 5; ++n) lines.push_back(LineOf("Měření vyvážení " + std::to_string(n)));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Měření vyvážení 0 = 1019 [Chyba]", "Měření vyvážení 1 = 1040 [OK]",
                       "Měření vyvážení 2 = 1041 [Chyba]", "Měření vyvážení 3 = 1100 [OK]",
                       "Měření vyvážení 4 = 900 [OK]"}));
  EXPECT_EQ(LineOf("CX EEPROM "), "CX EEPROM [OK]");
  // One wrong byte is enough to fail the EEPROM check.
  panel->codecEeprom[0] = 0xFF;
  Run();
  EXPECT_EQ(LineOf("CX EEPROM "), "CX EEPROM [Chyba]");
}

TEST_F(GensaLorvinKXSelfTestFormTest, AcousticsAndTheClock) {
  panel->tonePerVolume = 11;  // 1650 at volume 150
  // The clock answers but does not advance, so the test must compare readings and not just wait
  // for an answer.
  panel->clockStands = true;
  Run();
  EXPECT_EQ(LineOf("Klid mikrofonu = "), "Klid mikrofonu = 59 [OK]");
  EXPECT_EQ(LineOf("Celkem = "), "Celkem = 1650");
  EXPECT_EQ(LineOf("Výsledek akustiky "), "Výsledek akustiky [Slabé]");
  EXPECT_EQ(LineOf("RTC "), "RTC [Chyba]");

  panel->tonePerVolume = 20;
  panel->clockStands = false;
  // The reading at rest stays 59 and is still judged overloaded, so the overload flag outweighs a
  // good number. It also decides the overall acoustic result.
  panel->overloadAt = {0};
  Run();
  EXPECT_EQ(LineOf("Klid mikrofonu = "), "Klid mikrofonu = 59 [Přebuzeno]");
  EXPECT_EQ(LineOf("Výsledek akustiky "), "Výsledek akustiky [Přebuzeno]");
  EXPECT_EQ(LineOf("RTC "), "RTC [OK]");
}

TEST_F(GensaLorvinKXSelfTestFormTest, Boards) {
  // A byte of 255 is 5 V: 128 * 5 / 255 = 2.51 and 127 * 5 / 255 = 2.49. Two nearly equal voltages
  // are judged as V+ and V- shorted.
  panel->boardAudio[10] = 128;  // V+ 2.51 V
  panel->boardAudio[11] = 127;  // V- 2.49 V
  Run();
  EXPECT_EQ(LineOf("V- = "), "V- = 2.49V [Zkrat V+ a V-]");
  EXPECT_EQ(panel->outputs[6], 0);  // back at rest

  // A video board at full supply makes the run refuse the audio board test, which it reports
  // instead of switching the board on.
  panel->boardVideo[0] = 255;
  Run();
  EXPECT_EQ(LineOf("MV+ = "), "MV+ = 5.00V [Zkrat na +]");
  EXPECT_EQ(servis->Vysledky->Line(servis->Vysledky->LineCount() - 2),
            "Test audio DPS [Nemohu otestovat, hrozí poškození]");
  EXPECT_TRUE(Idle());

  // 153 * 5 / 255 = 3 V, which clears the short. Now the board's state is wrong instead, so both
  // board tests report a mismatch and MV+ is not measured.
  panel->boardVideo[0] = 153;
  panel->boardStates[1] = 0;
  Run();
  EXPECT_EQ(LineOf("Test video výstupů "), "Test video výstupů [DPS neodpovídá 2]");
  EXPECT_EQ(LineOf("Test audio DPS "), "Test audio DPS [DPS neodpovídá 2]");
  EXPECT_EQ(LineOf("MV+ = "), "?");
  // The board output is back at rest on this path too.
  EXPECT_EQ(panel->outputs[6], 0);
}

}  // namespace
}  // namespace vemo::testing
