// The Gensa Bix and Gensa Bix Diru production test: its limits, DIP texts
// and volume diagnosis, and whole runs against the simulated panels on the
// virtual clock with the operator's answers scripted.
#include "devices/panels/GensaBixTest.h"

#include <gtest/gtest.h>

#include "buslink/tests/support/SimFixture.h"
#include "devices/panels/GensaBix.h"
#include "sim/devices/GensaBix.h"

namespace vemo {
namespace {

using sim::Bytes;
using BixTestLines = std::vector<std::string>;

TEST(GensaBixTestModel, LimitsCompareStrictly) {
  // A value equal to a limit passes: 20.00 and 22.00 are good, 19.99 and 22.01 are not.
  const BixTestPlan& bix = BixPlan(BixKind::Bix);
  const BixLimit& idleLine = bix.idle[0];
  EXPECT_EQ(JudgeLimit(idleLine, 20.00), (Verdict{"[OK]", true}));
  EXPECT_EQ(JudgeLimit(idleLine, 19.99), (Verdict{"[Nízké]", false}));
  EXPECT_EQ(JudgeLimit(idleLine, 22.00), (Verdict{"[OK]", true}));
  EXPECT_EQ(JudgeLimit(idleLine, 22.01), (Verdict{"[Vysoké]", false}));
  // For the swing the wording depends on which end is measured. A minimum below its lower limit
  // and a maximum above its upper limit both mean too wide a swing, so both read [Velké]. A
  // minimum that is too high, such as 12.5 in the runs below, reads [Malé].
  EXPECT_EQ(JudgeLimit(bix.swing[0], 8.9), (Verdict{"[Velké]", false}));
  EXPECT_EQ(JudgeLimit(bix.swing[1], 21.5), (Verdict{"[Velké]", false}));
  // The Diru's second ringing state: its limits 18 / 20.5 hold.
  const BixLimit& high = BixPlan(BixKind::Diru).ringing[1].values[0];
  // Checking the label first makes sure that the figures below are tried on the intended limit,
  // should the order in the plan change.
  EXPECT_STREQ(high.label, "Vyzvánění linky H = ");
  EXPECT_EQ(JudgeLimit(high, 17.9).text, "[Nízké]");
  EXPECT_EQ(JudgeLimit(high, 18.9).text, "[OK]");
  EXPECT_EQ(JudgeLimit(high, 20.5).text, "[OK]");
}

TEST(GensaBixTestModel, DipTextsByKind) {
  struct Case {
    uint8_t kind, bits;
    std::vector<std::string> pieces;
    bool ok;
  };
  // The kind decides how the bits are read. For kind 1, 0x05 has bits 0 and 2 set and names
  // switches 1 and 3. For kind 2, 0x81 has bits 0 and 7 set, and bit 7 gives "4 a zámek". Kind 0
  // prints the number itself. An unknown kind, here 7, gives no text and does not pass.
  const Case cases[] = {
      {1, 0x05, {"1,", "3,", " [Přerušený odpor]"}, false},
      {2, 0x81, {"1 na zem,", "4 a zámek,", " [Zkrat]"}, false},
      {0, 12, {"12 [Sepnuty]"}, false},
      {255, 0xFF, {"[OK]"}, true},
      {7, 0xFF, {}, false},
  };
  for (const Case& c : cases) {
    const DipResult r = BixDipResult(c.kind, c.bits);
    EXPECT_EQ(r.pieces, c.pieces) << int(c.kind);
    EXPECT_EQ(r.ok, c.ok) << int(c.kind);
  }
}

TEST(GensaBixTestModel, VolumeDiagnosis) {
  struct Case {
    BixKind kind;
    double a, b;
    std::string text;
  };
  // The Bix is judged by two readings together: 0.7 with 0.95 passes, 0.75 with 0.85 does not. The
  // Diru rows vary the first reading alone and leave the second at 0. Readings that fit no known
  // fault are printed in the verdict, two for the Bix and one for the Diru.
  const Case cases[] = {
      {BixKind::Bix, 0.05, 5.0, "[Zkrat R30]"},
      {BixKind::Bix, 0.75, 0.85, "[Odpojený R30]"},
      {BixKind::Bix, 0.7, 0.95, "[OK]"},
      {BixKind::Bix, 1.0, 1.0, "= 1.00/1.00 [Chybné]"},
      {BixKind::Bix, 2.0, 2.4, "[Odpojený R27]"},
      {BixKind::Bix, 0.3, 0.5, "[Odpojený R31]"},
      {BixKind::Bix, 0.05, 0.05, "[Zkrat R27]"},
      {BixKind::Bix, 4.8, 4.9, "[Zkrat R29]"},
      {BixKind::Bix, 0.35, 0.3, "[Malý R27]"},
      {BixKind::Diru, 0.6, 0, "[OK]"},
      {BixKind::Diru, 0.05, 0, "[Zkrat R30 nebo C10]"},
      {BixKind::Diru, 1.0, 0, "= 1.00 [Chybné]"},
      {BixKind::Diru, 4.9, 0, "[Zkrat R27]"},
      {BixKind::Diru, 0.25, 0, "[Odpojený R27]"},
      {BixKind::Diru, 2.5, 0, "[Odpojený R30]"},
  };
  for (const Case& c : cases) {
    const Verdict v = BixVolumeVerdict(c.kind, c.a, c.b);
    EXPECT_EQ(v.text, c.text) << c.a << " " << c.b;
    EXPECT_EQ(v.ok, c.text == "[OK]");
  }
}

TEST(GensaBixTestModel, ReportLinesNameTheirHelpPages) {
  // The page is named after the title of the line, cut off before " = " or " [", and a failure
  // message loses its angle brackets. The kind picks the folder, and an empty line has no page.
  const std::vector<std::tuple<BixKind, std::string, std::string>> cases = {
      {BixKind::Bix, "Zdroj 22V = 22.10V [OK]", "GensaBix\\Zdroj 22V.html"},
      {BixKind::Bix, "<Nepodařilo se odeslat požadavek>",
       "GensaBix\\Nepodařilo se odeslat požadavek.html"},
      {BixKind::Bix, "DIP přepínače = 1,3, [Přerušený odpor]", "GensaBix\\DIP přepínače.html"},
      {BixKind::Bix, "Sepnutí relé zámku [OK]", "GensaBix\\Sepnutí relé zámku.html"},
      {BixKind::Diru, "Měnič = 22.00V [OK]", "GensaBixVovu\\Měnič.html"},
      {BixKind::Bix, "Test podsvětlení", "GensaBix\\Test podsvětlení.html"},
      {BixKind::Bix, "", ""},
  };
  for (const auto& [kind, line, page] : cases) EXPECT_EQ(BixResultHelp(kind, line), page) << line;
}

// Runs the whole production test without a real window. Start puts a simulated panel on the bus,
// connects the test to it through the service object and gives the test callbacks that gather its
// output. A test may change the panel or the record between Start and Run; Run then scripts the
// operator's answers. What is checked afterwards is the gathered text, the requests the panel saw
// and the state it was left in.
class GensaBixTestRun : public testing::SimFixture {
 protected:
  static constexpr int kId = 1;
  // The bus owns the panel. After bus.RemoveAll() this pointer must not be used until the next
  // Start sets it.
  sim::GensaBixPanel* panel = nullptr;
  // The test is built on a reference to this object, which is why TearDown resets the test first.
  std::unique_ptr<GensaBixServis> servis;
  std::unique_ptr<GensaBixTest> test;
  TGensaBix record;
  // Stands for the enabled state of the window, which the test both reads and switches.
  bool enabled = true;
  // Turns false at the first message shown while the window is enabled, and stays false.
  bool disabledAtQuestions = true;
  BixTestLines lines;
  // Runs parallel to lines: pieces[i] holds the parts that make up lines[i], each with its format,
  // so an index found in one fits the other.
  std::vector<std::vector<std::pair<std::string, GensaFormat>>> pieces;

  void Start(uint16_t type) {
    panel =
        static_cast<sim::GensaBixPanel*>(&bus.Add(std::make_unique<sim::GensaBixPanel>(kId, type)));
    panel->waitFrames = false;
    const BixKind kind = type == sim::GensaBixPanel::kGensaBixDiru ? BixKind::Diru : BixKind::Bix;
    servis = std::make_unique<GensaBixServis>(kind, GensaBixServisView{});
    servis->ID = kId;
    GensaBixTestView v;
    v.enabled = [this] { return enabled; };
    v.enableWindow = [this](bool on) { enabled = on; };
    v.clearResults = [this] {
      lines.clear();
      pieces.clear();
    };
    // After clearResults there is no line yet, so the first text has to open one; otherwise back()
    // would be called on an empty vector.
    auto add = [this](const std::string& t, GensaFormat f) {
      if (lines.empty()) {
        lines.emplace_back();
        pieces.emplace_back();
      }
      lines.back() += t;
      pieces.back().push_back({t, f});
    };
    v.append = add;
    v.appendText = [add](const std::string& t) { add(t, GensaFormat::Keep); };
    v.newLine = [this] {
      lines.emplace_back();
      pieces.emplace_back();
    };
    test = std::make_unique<GensaBixTest>(*servis, v);
    // The test keeps a pointer, so a change made to the record after Start still counts in Run.
    test->Record = &record;
    // The simulated hand moves when the prompt is shown, so the sensor reading that follows the
    // prompt finds the new state.
    ui.onMessage = [this](const testing::ShownMessage& m) {
      disabledAtQuestions = disabledAtQuestions && !enabled;
      // The operator's hand at the sensor.
      if (m.text == "Dejte ruku před gensa, aby byl odraz IR záření") panel->proximity = true;
      if (m.text == "Ruce pryč, aby nebyl odraz IR záření") panel->proximity = false;
    };
  }
  void TearDown() override {
    test.reset();
    servis.reset();
    SimFixture::TearDown();
  }
  // A full run shows six messages, four questions and two sensor prompts, and takes one answer for
  // each.
  void Run(std::vector<MsgButton> answers = std::vector<MsgButton>(6, mbYes)) {
    ui.answers.assign(answers.begin(), answers.end());
    test->Run();
  }
  // The service requests of a sub, whole.
  std::vector<Bytes> Requests(uint8_t sub) const {
    // Byte 6 of a service request is its sub number, and the parameters begin at byte 7.
    std::vector<Bytes> out;
    for (const Bytes& f : panel->serviceRequests)
      if (f[6] == sub) out.push_back(f);
    return out;
  }
  // The whole line has to match, so a case spells out the value, the unit and the verdict.
  bool HasLine(const std::string& l) const {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
  }
  // The lines from the one starting with `title`, `count` of them.
  BixTestLines From(const std::string& title, size_t count) const {
    // The title must equal a whole line, not just its beginning. A title that is not found gives
    // an empty list, and near the end the count is cut to the lines that are left.
    auto at = std::find(lines.begin(), lines.end(), title);
    if (at == lines.end()) return {};
    const size_t left = size_t(lines.end() - at);
    return BixTestLines(at, at + std::min(count, left));
  }
  std::string Dump() const {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
  }
};

TEST_F(GensaBixTestRun, AGoodBixPassesEveryStepAndIsLeftIdle) {
  Start(sim::GensaBixPanel::kGensaBix);
  Run();
  const BixTestLines expected = {
      "Gensa v klidu",
      "Napájení linky klid = 21.35V [OK]",
      "Napájecí napětí gensa = 12.50V [OK]",
      "Zdroj 22V = 22.00V [OK]",
      "Gensa při vyzvánění",
      "Vyzvánění linky = 15.20V [OK]",
      "Zdroj 22V = 22.00V [OK]",
      "............",
      "Minimum rozkmitu = 10.50V [OK]",
      "Maximum rozkmitu = 19.50V [OK]",
      "",
      "Střední hodnota mikrofonu",
      "Napětí linky mic = 15.00V [OK]",
      "DIP přepínače = [OK]",
      "Nastavení hlasitosti [OK]",
      "Test I2C rozšíření",
      "Sepnutí relé zámku [OK]",
      "Test podsvětlení",
      "Plný jas podsvětlení [OK]",
      "Regulace jasu podsvětlení [OK]",
      "Zhasnutí podsvětlení [OK]",
      "Test senzoru přiblížení",
      "Přiblížení osoby [OK]",
      "Senzor bez odrazu [OK]",
      "",
  };
  // Comparing the full list also fixes the order of the steps and the places of the blank lines.
  EXPECT_EQ(lines, expected) << Dump();
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(disabledAtQuestions);
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{"Je sepnuto relé zámku?", "Svítí podsvětlení plným jasem?",
                                      "Svítí podsvětlení na 25% ?", "Je podsvětlení vypnuto ?",
                                      "Dejte ruku před gensa, aby byl odraz IR záření",
                                      "Ruce pryč, aby nebyl odraz IR záření"}));
  // Formats: title, value and verdict, the dots plain.
  EXPECT_EQ(pieces[0][0].second, GensaFormat::Nazev);
  EXPECT_EQ(pieces[1][0].second, GensaFormat::Info);
  EXPECT_EQ(pieces[1][1].second, GensaFormat::OK);
  EXPECT_EQ(pieces[7][0].second, GensaFormat::Keep);
  // Sub 1 carries two bytes (bus length 10) in every step.
  std::vector<Bytes> outputs;
  for (const Bytes& f : Requests(bsOutputsBix)) {
    EXPECT_EQ(f[3], 10);
    outputs.push_back({f[7], f[8]});
  }
  // These are the states for rest, ringing, microphone, lock closed and lock released, in that
  // order. 0x21 and the last 0x01 differ in bit 0x20, the lock relay.
  EXPECT_EQ(outputs, (std::vector<Bytes>{
                         {0x01, 0x01}, {0x04, 0x03}, {0x02, 0x07}, {0x21, 0x00}, {0x01, 0x00}}));
  // Line idle on, LEDs and volume off, the lock released, the light off.
  EXPECT_EQ(panel->outputs, 0x01);
  EXPECT_EQ(panel->ledsVolume, 0);
  // 32 is a quarter of 128, which matches the 25% the operator is asked about.
  EXPECT_EQ(panel->backlights, (std::vector<uint8_t>{128, 32, 0}));
  // The service object has to give up the bus when the run ends.
  EXPECT_TRUE(servis->BusFree);
}

TEST_F(GensaBixTestRun, EachStepJudgesWhatThePanelAnswers) {
  struct Case {
    // Turns the good panel or the record into the faulty one of the case. It is called after
    // Start, which makes the panel, and before Run.
    std::function<void(sim::GensaBixPanel&, TGensaBix&)> set;
    std::vector<MsgButton> answers;
    BixTestLines has;
    BixTestLines hasNot;
  };
  const std::vector<MsgButton> yes(6, mbYes);
  const Case cases[] = {
      {[](sim::GensaBixPanel& p, TGensaBix&) { p.lineVolts = 20.0f; },
       yes,
       {"Napájení linky klid = 20.00V [OK]"},
       {}},
      {[](sim::GensaBixPanel& p, TGensaBix&) { p.lineVolts = 19.99f; },
       yes,
       {"Napájení linky klid = 19.99V [Nízké]"},
       {}},
      {[](sim::GensaBixPanel& p, TGensaBix&) {
         // Two rows raise the supply to 25 V, here together with the line and in the next row
         // alone, to show that its verdict does not depend on the line voltage.
         p.lineVolts = 25.0f;
         p.supplyVolts = 25.0f;
       },
       yes,
       {"Napájecí napětí gensa = 25.00V [Vysoké]"},
       {}},
      {[](sim::GensaBixPanel& p, TGensaBix&) { p.supplyVolts = 25.0f; },
       yes,
       {"Napájení linky klid = 21.35V [OK]", "Napájecí napětí gensa = 25.00V [Vysoké]"},
       {}},
      {[](sim::GensaBixPanel& p, TGensaBix&) {
         p.dipKind = 1;
         p.dipBits = 0x05;
       },
       yes,
       {"DIP přepínače = 1,3, [Přerušený odpor]"},
       {}},
      {[](sim::GensaBixPanel& p, TGensaBix&) {
         // With these two subs mute, the DIP and the volume step each write the failure behind
         // their own title, so the first failure does not end the run.
         p.muted = {22, 23};
       },
       yes,
       {"DIP přepínače = <Nepodařilo se odeslat požadavek>",
        "Nastavení hlasitosti <Nepodařilo se odeslat požadavek>"},
       {}},
      {[](sim::GensaBixPanel& p, TGensaBix&) {
         p.volumeA = 0.05f;
         p.volumeB = 5.0f;
       },
       yes,
       {"Nastavení hlasitosti [Zkrat R30]"},
       {}},
      {[](sim::GensaBixPanel& p, TGensaBix&) {
         p.volumeA = 1.0f;
         p.volumeB = 1.0f;
       },
       yes,
       {"Nastavení hlasitosti = 1.00/1.00 [Chybné]"},
       {}},
      {[](sim::GensaBixPanel& p, TGensaBix&) { p.micVolts = 13.0f; },
       yes,
       {"Napětí linky mic = 13.00V [Nízké]"},
       {}},
      {[](sim::GensaBixPanel& p, TGensaBix&) { p.swingMin = 12.5f; },
       yes,
       {"Minimum rozkmitu = 12.50V [Malé]"},
       {}},
      // The operator sees no light at 25 %.
      {[](sim::GensaBixPanel&, TGensaBix&) {},
       {mbYes, mbYes, mbNo, mbYes, mbOK, mbOK},
       {"Regulace jasu podsvětlení [Selhalo]", "Plný jas podsvětlení [OK]"},
       {}},
      {[](sim::GensaBixPanel& p, TGensaBix&) { p.muted = {5}; },
       yes,
       {"Plný jas podsvětlení <Nepodařilo se odeslat požadavek>"},
       {}},
      {[](sim::GensaBixPanel& p, TGensaBix&) { p.muted = {2}; },
       yes,
       {"Přiblížení osoby <Nepodařilo se odeslat požadavek>"},
       {}},
      // A sensor that always sees a hand.
      {[](sim::GensaBixPanel& p, TGensaBix&) { p.state = 0x40; },
       yes,
       {"Přiblížení osoby [OK]", "Senzor bez odrazu [Selhalo]"},
       {}},
      {[](sim::GensaBixPanel& p, TGensaBix& r) {
         // The record asks for two boards from 0x20 on, but the panel has one. The second is
         // looked for at 0x22, so board addresses go up in twos.
         p.eeprom[8] = 1;  // one board at 20h
         r.PocetI2CTlacitek = 2;
         r.AdresaI2CTlacitek = 0x20;
       },
       yes,
       {"  [0x20 nalezeno] Typ=10", "  [0x22 nenalezeno]"},
       {}},
  };
  for (const Case& c : cases) {
    Start(sim::GensaBixPanel::kGensaBix);
    // The record belongs to the fixture and Start does not reset it, so the board settings of one
    // case would otherwise reach the next.
    record = TGensaBix{};
    c.set(*panel, record);
    Run(c.answers);
    for (const std::string& l : c.has) EXPECT_TRUE(HasLine(l)) << l << "\n" << Dump();
    for (const std::string& l : c.hasNot) EXPECT_FALSE(HasLine(l)) << l << "\n" << Dump();
    // Clears the bus, because the next Start adds its panel under the same id 1.
    bus.RemoveAll();
  }
}

TEST_F(GensaBixTestRun, AnUnansweredMeasurementWritesTheFailureAndNoValues) {
  Start(sim::GensaBixPanel::kGensaBix);
  // Sub 6 serves several measuring steps, so with it mute both the rest and the microphone step
  // fail. The DIP step does not depend on it and still passes.
  panel->muted = {6};
  Run();
  EXPECT_EQ(From("Gensa v klidu", 4),
            (BixTestLines{"Gensa v klidu", "", "<Nepodařilo se odeslat požadavek>",
                          "Gensa při vyzvánění"}))
      << Dump();
  // A label without a value behind it would look like a result, so no line may contain one.
  for (const char* label : {"Napájení linky klid = ", "Zdroj 22V = ", "Napětí linky mic = "})
    for (const std::string& l : lines) EXPECT_EQ(l.find(label), std::string::npos) << l;
  // The microphone's failure comes straight after its title.
  EXPECT_EQ(From("Střední hodnota mikrofonu", 3),
            (BixTestLines{"Střední hodnota mikrofonu", "<Nepodařilo se odeslat požadavek>",
                          "DIP přepínače = [OK]"}));
  EXPECT_EQ(pieces[2][0].second, GensaFormat::Chyba);
}

TEST_F(GensaBixTestRun, TheSwingWaitsForItsLateResult) {
  struct Case {
    // Time until the measured result follows; -1 means that none comes.
    int delayMs;
    // The sub number carried by the late result: 24 is accepted, 25 counts as a wrong answer.
    uint8_t echo;
    BixTestLines lines;  // from the dots on
  };
  const std::string dots12(12, '.'), dots15(15, '.');
  // The wait adds one dot per pass, up to 15. A good result after 2300 ms ends it at 12 dots, and
  // one after 3400 ms comes when the passes are used up. A wrong answer after 2300 ms does not end
  // the wait: all 15 dots appear, and the final message then tells a wrong answer from none.
  const Case cases[] = {
      // Acknowledged, never measured: 15 dots and the failure.
      {-1, 24, {dots15, "<Nepodařilo se odeslat požadavek>", "", "Střední hodnota mikrofonu"}},
      // Only the wrong answer came.
      {2300, 25, {dots15, "<Chybná odpověď>", "", "Střední hodnota mikrofonu"}},
      // Arriving during pass 12.
      {2300,
       24,
       {dots12, "Minimum rozkmitu = 10.50V [OK]", "Maximum rozkmitu = 19.50V [OK]", "",
        "Střední hodnota mikrofonu"}},
      // Too late for the 15th pass.
      {3400, 24, {dots15, "<Nepodařilo se odeslat požadavek>", "", "Střední hodnota mikrofonu"}},
  };
  for (const Case& c : cases) {
    Start(sim::GensaBixPanel::kGensaBix);
    panel->swingDelayMs = c.delayMs;
    panel->swingEcho = c.echo;
    Run();
    // The dots line is found by its first character, since its length is part of what is tested.
    const auto at = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return !l.empty() && l[0] == '.'; });
    ASSERT_NE(at, lines.end()) << Dump();
    EXPECT_EQ(BixTestLines(at, std::min(lines.end(), at + long(c.lines.size()))), c.lines)
        << c.delayMs << "\n"
        << Dump();
    bus.RemoveAll();
  }
}

TEST_F(GensaBixTestRun, NoToTheLockFailsAndTheRelayIsStillReleased) {
  Start(sim::GensaBixPanel::kGensaBix);
  // With no boards expected, the lock result follows directly under the title of the I2C step, and
  // nothing is written to a board.
  record.PocetI2CTlacitek = 0;
  // The first answer belongs to the question about the lock relay; the others let the remaining
  // steps pass.
  Run({mbNo, mbYes, mbYes, mbYes, mbOK, mbOK});
  EXPECT_EQ(From("Test I2C rozšíření", 2),
            (BixTestLines{"Test I2C rozšíření", "Sepnutí relé zámku [Selhalo]"}));
  // The position found in lines serves as the index into pieces, and piece 1 is the verdict behind
  // the title.
  EXPECT_EQ(pieces[size_t(std::find(lines.begin(), lines.end(), "Sepnutí relé zámku [Selhalo]") -
                          lines.begin())][1]
                .second,
            GensaFormat::Selhalo);
  // Bit 0x20 is off again, so a No from the operator does not leave the relay closed.
  EXPECT_EQ(panel->outputs, 0x01);
  EXPECT_TRUE(panel->boardWrites.empty());
}

TEST_F(GensaBixTestRun, ARefusedConfigurationModeEndsTheTestAtOnce) {
  Start(sim::GensaBixPanel::kGensaBix);
  // With a password set, the panel refuses configuration mode, and the run has to stop before its
  // first service request.
  panel->password = "tajne";
  Run();
  EXPECT_EQ(lines, BixTestLines{"Nelze inicializovat jednotku - konec"});
  EXPECT_EQ(pieces[0][0].second, GensaFormat::Chyba);
  // The early end must enable the window again as well, because a run with a disabled window does
  // nothing.
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(panel->serviceRequests.empty());
  // A disabled window or another interface runs nothing.
  panel->password.clear();
  // The password is gone by now, so the disabled window is what stops this run.
  enabled = false;
  Run();
  EXPECT_TRUE(panel->serviceRequests.empty());
  // The window is enabled again so that the third run is stopped by HardwareKind alone.
  enabled = true;
  Hw().HardwareKind = 0;
  Run();
  EXPECT_TRUE(panel->serviceRequests.empty());
}

TEST_F(GensaBixTestRun, TheDiruFollowsItsOwnPlan) {
  Start(sim::GensaBixPanel::kGensaBixDiru);
  // The panel has one board at 0x20 and the record asks for one there, so the I2C step reports it
  // as found.
  panel->eeprom[8] = 1;
  record.PocetI2CTlacitek = 1;
  record.AdresaI2CTlacitek = 0x20;
  Run();
  const BixTestLines expected = {
      "Gensa v klidu",
      "Napájení linky klid = 21.35V [OK]",
      "Napájecí napětí gensa = 12.50V [OK]",
      "Měnič = 22.00V [OK]",
      "Gensa při vyzvánění",
      "Vyzvánění linky L = 13.50V [OK]",
      "",  // each state starts a line of its own
      "Vyzvánění linky H = 19.20V [OK]",
      "Zdroj 22V = 22.00V [OK]",
      "............",
      "Minimum rozkmitu = 13.30V [OK]",
      "Maximum rozkmitu = 17.20V [OK]",
      "",
      "Střední hodnota mikrofonu",
      "Napětí linky mic = 15.00V [OK]",
      "DIP přepínače = [OK]",
      "Nastavení hlasitosti [OK]",
      "Test I2C rozšíření",
      " [0x20 nalezeno] Typ=10",
      "Sepnutí relé zámku [OK]",
      "Test podsvětlení",
      "Plný jas podsvětlení [OK]",
      "Regulace jasu podsvětlení [OK]",
      "Zhasnutí podsvětlení [OK]",
      "Test senzoru přiblížení",
      "Přiblížení osoby [OK]",
      "Senzor bez odrazu [OK]",
      "",
  };
  EXPECT_EQ(lines, expected) << Dump();
  std::vector<Bytes> outputs;
  for (const Bytes& f : Requests(bsOutputsBix)) {
    EXPECT_EQ(f[3], 10);
    outputs.push_back({f[7], f[8]});
  }
  // There are six states against five on the Bix, because ringing has two here: 0xC7 and 0x87
  // differ in bit 0x40. The lock uses bit 0x20 as on the Bix, going from 0x23 to 0x03.
  EXPECT_EQ(
      outputs,
      (std::vector<Bytes>{
          {0x03, 0x01}, {0xC7, 0x03}, {0x87, 0x03}, {0x02, 0x07}, {0x23, 0x00}, {0x03, 0x00}}));
  // Line idle and line on, the lock released, the light off.
  EXPECT_EQ(panel->outputs, 0x03);
  EXPECT_EQ(panel->backlights.back(), 0);

  struct Case {
    std::function<void(sim::GensaBixPanel&)> set;
    std::string line;
  };
  // The ringing rows sit at the edges of the limits 18 and 20.5: 17.9 is too low, while 20.5
  // equals the upper limit and passes. In the last row sub 1, which sets the outputs, is mute, so
  // the lock step reports that its request failed.
  const Case cases[] = {
      {[](sim::GensaBixPanel& p) { p.volumeA = 0.05f; },
       "Nastavení hlasitosti [Zkrat R30 nebo C10]"},
      {[](sim::GensaBixPanel& p) { p.volumeA = 1.0f; }, "Nastavení hlasitosti = 1.00 [Chybné]"},
      {[](sim::GensaBixPanel& p) { p.ringingVolts = 17.9f; }, "Vyzvánění linky H = 17.90V [Nízké]"},
      {[](sim::GensaBixPanel& p) { p.ringingVolts = 20.5f; }, "Vyzvánění linky H = 20.50V [OK]"},
      {[](sim::GensaBixPanel& p) { p.lineVolts = 18.9f; }, "Napájení linky klid = 18.90V [Nízké]"},
      {[](sim::GensaBixPanel& p) { p.swingMax = 18.5f; }, "Maximum rozkmitu = 18.50V [Velké]"},
      {[](sim::GensaBixPanel& p) { p.muted = {1}; },
       "Sepnutí relé zámku  <Nepodařilo se odeslat požadavek>"},
  };
  for (const Case& c : cases) {
    // Removing comes first in this loop, because the full run above left its panel on the bus
    // under the same id.
    bus.RemoveAll();
    Start(sim::GensaBixPanel::kGensaBixDiru);
    c.set(*panel);
    Run();
    EXPECT_TRUE(HasLine(c.line)) << c.line << "\n" << Dump();
  }
}

}  // namespace
}  // namespace vemo
