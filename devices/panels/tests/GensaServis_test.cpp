// The Gensa 7Y and 6P service windows' poll, commands and test, and the I2C
// button modules' addressing, against the simulated panels on the virtual
// clock.
#include "devices/panels/GensaServis.h"

#include <gtest/gtest.h>

#include "buslink/tests/support/SimFixture.h"
#include "devices/panels/NastavitI2CTlacitka.h"
#include "devices/panels/PanelServis.h"
#include "sim/devices/DoorPanel.h"

namespace vemo {
namespace {

using sim::Bytes;
using Lines = std::vector<std::string>;

// Covers the helpers that need no panel: scaling a reading to volts, naming a button source and
// finding the help page for a result line.
TEST(GensaServisTexts, VoltsSourcesAndHelpPages) {
  // The byte is a share of a full scale of 255, printed to two places: 153 * 15 / 255 is 9.00 and
  // 152 * 15 / 255 is 8.94. The 6P test further down relies on this pair, as the idle line passes
  // at the first and is low at the second.
  EXPECT_EQ(GensaVolts(153, 15), "9.00");
  EXPECT_EQ(GensaVolts(152, 15), "8.94");
  EXPECT_EQ(GensaVolts(255, 15), "15.00");
  EXPECT_EQ(GensaVolts(255, 5), "5.00");
  // Kinds 1 and 3 print their value as a character, 2 and 4 as a number. Zero under kind 1 means
  // nothing pressed, and a kind outside the table, such as 9, falls back to the bare number.
  const std::vector<std::tuple<uint8_t, uint8_t, std::string>> sources = {
      {1, 0, "Nestisknuto"},        {1, '5', "Klávesnice 5"},   {2, 7, "Gensa MCP23016 7"},
      {3, '#', "I2C klávesnice #"}, {4, 12, "I2C tlačítka 12"}, {9, 3, "3"},
  };
  for (const auto& [kind, value, text] : sources) EXPECT_EQ(ButtonSourceText(kind, value), text);
  // The page name is the line cut before its value or its bracketed verdict, with angle brackets
  // and trailing dots removed, so the page does not depend on how a step ended. An empty line has
  // no page. Type 34 picks the Gensa7Y folder and 18, below, the Gensa6P one.
  const std::vector<std::pair<std::string, std::string>> help = {
      {"Tlačítka", "Gensa7Y\\Tlačítka.htm"},
      {"Test tlačítek [OK]", "Gensa7Y\\Test tlačítek.htm"},
      {"<Nepodařilo se odeslat požadavek>", "Gensa7Y\\Nepodařilo se odeslat požadavek.htm"},
      {"Odraz = 74% [Slabý]", "Gensa7Y\\Odraz.htm"},
      {"Napájení v klidu..........", "Gensa7Y\\Napájení v klidu.htm"},
      {"", ""},
  };
  for (const auto& [line, page] : help) EXPECT_EQ(GensaResultHelp(34, line), page) << line;
  EXPECT_EQ(GensaResultHelp(18, "Linka on = 2.00V [OK]"), "Gensa6P\\Linka on.htm");
}

// Plays the window around GensaServis: the service reads page, mask, measuring time and enabled
// state through the view's callbacks, and what it shows lands in the vectors. A test calls Make,
// then Show, then runs the virtual clock or a command, and compares both ends: the window's
// vectors and the simulated panel's records.
class GensaServisTest : public testing::SimFixture {
 protected:
  // Owned by the bus; the tests use this pointer to set the panel's answers and read its records.
  sim::DoorPanel* panel = nullptr;
  std::unique_ptr<GensaServis> servis;
  int page = gpIO;
  bool enabled = true;
  uint8_t mask = 0;
  int measuring = 20;
  std::vector<int> buttons, gauges;
  std::vector<std::string> buttonTexts;
  std::vector<GensaReadings> readings;
  // lines holds the joined text and pieces the same text as it was appended, each part with its
  // format. The two grow and clear together, so one index serves both.
  Lines lines;
  std::vector<std::vector<std::pair<std::string, GensaFormat>>> pieces;
  std::vector<bool> enables;

  void Make(int id, uint16_t typ) {
    panel = static_cast<sim::DoorPanel*>(&bus.Add(std::make_unique<sim::DoorPanel>(id, typ)));
    GensaServisView v;
    // The callbacks read the fixture's fields when called, so a test can change the page or the
    // measuring time while the poll runs and the service gets the new value.
    v.page = [this] { return page; };
    v.visible = [] { return true; };
    v.enabled = [this] { return enabled; };
    // Writes the same flag that v.enabled reads, so a disabled window looks disabled to the
    // service too, and enables keeps the order of the switches.
    v.enableWindow = [this](bool on) {
      enabled = on;
      enables.push_back(on);
    };
    v.outputMask = [this] { return mask; };
    v.measuringTime = [this] { return measuring; };
    v.showButton = [this](uint8_t c) { buttons.push_back(c); };
    v.showButtonText = [this](const std::string& t) { buttonTexts.push_back(t); };
    v.showProximity = [this](int l) { gauges.push_back(l); };
    v.showReadings = [this](const GensaReadings& r) { readings.push_back(r); };
    v.clearResults = [this] {
      lines.clear();
      pieces.clear();
    };
    v.append = [this](const std::string& t, GensaFormat f) {
      // After a clear there is no line to extend, so the first text opens one; back() on an empty
      // vector would be undefined.
      if (lines.empty()) {
        lines.emplace_back();
        pieces.emplace_back();
      }
      lines.back() += t;
      pieces.back().push_back({t, f});
    };
    v.newLine = [this] {
      lines.emplace_back();
      pieces.emplace_back();
    };
    servis = std::make_unique<GensaServis>(typ, v);
    servis->ID = id;
  }
  void TearDown() override {
    // The service goes while the fixture's link and clock are still up, since a test may end with
    // its poll running.
    servis.reset();
    SimFixture::TearDown();
  }
  // The service requests' bus bytes 3.. without the sum.
  std::vector<Bytes> Requests(uint8_t sub) const {
    std::vector<Bytes> out;
    // Byte 6 of a bus frame is the request number and the last byte the sum, so a measuring
    // request with time 40 comes back as just {40}.
    for (const Bytes& f : panel->serviceRequests)
      if (f[6] == sub) out.emplace_back(f.begin() + 7, f.end() - 1);
    return out;
  }
  // Every configurator frame the PC wrote that carries a bus frame (1 or 7).
  std::vector<Bytes> Carried() const {
    std::vector<Bytes> out;
    // The bus frame starts at byte 4 here, so w[9] and w[10] in the tests are bytes 5 and 6 of the
    // frames the panel records.
    for (const auto& w : PcWrites())
      if (w.size() > 8 && (w[0] == 1 || w[0] == 7)) out.push_back(w);
    return out;
  }
  // The verdict is the last part appended to a result line, so this gives its format and not the
  // label's.
  GensaFormat LastFormat(size_t line) const { return pieces[line].back().second; }
};

TEST_F(GensaServisTest, ShowOpensConfigurationModeAndPollsTheShownPage) {
  Make(50, sim::DoorPanel::kGensa7Y);
  EXPECT_FALSE(servis->BusFree);
  servis->Show();
  EXPECT_TRUE(panel->configMode);
  EXPECT_TRUE(servis->BusFree);
  ASSERT_TRUE(servis->Polling());
  clock.RunFor(400);
  EXPECT_TRUE(panel->serviceRequests.empty());  // the I/O page of the 7Y polls nothing

  page = gpKlavesnice;
  // The panel hands out one code per poll, so 600 ms at an interval of 200 ms delivers all three
  // in order, the final 0 included.
  for (uint8_t code : {9, 3, 0}) panel->buttons.push_back(code);
  clock.RunFor(600);
  EXPECT_EQ(buttons, (std::vector<int>{9, 3, 0}));
  EXPECT_EQ(servis->IntervalMs(), 200);

  page = gpPriblizeni;
  measuring = 40;
  panel->reflection = 20;
  clock.RunFor(400);
  ASSERT_FALSE(gauges.empty());
  // The gauge reaches 255 when the reflection equals the measuring time: 20 * 255 / 40 gives 127
  // in whole numbers. The interval grows by the same 40 ms, from 200 to 240.
  EXPECT_EQ(gauges.back(), 20 * 255 / 40);
  EXPECT_EQ(servis->IntervalMs(), 240);
  EXPECT_EQ(Requests(7).back(), (Bytes{40}));

  // Every frame carries the sum of its bus bytes; the quick requests flag 2.
  for (const Bytes& w : Carried()) {
    uint8_t sum = 0;
    // The four leading configurator bytes stay out of the sum, and so does the sum byte itself.
    // The cast keeps the total to eight bits.
    for (size_t i = 4; i + 1 < w.size(); ++i) sum = uint8_t(sum + w[i]);
    EXPECT_EQ(w.back(), sum);
    if (w[9] == 12) {
      EXPECT_EQ(w[3], 2);
    }
  }

  servis->Hide();
  EXPECT_FALSE(servis->Polling());
  EXPECT_FALSE(panel->configMode);
}

// The two failures differ in what the user sees: a silent configurator gives a message, a panel
// that refuses configuration mode gives none here. In both cases Show must return without starting
// the poll.
TEST_F(GensaServisTest, ASilentConfiguratorOrPanelLeavesThePollOff) {
  Make(50, sim::DoorPanel::kGensa7Y);
  bus.SetSilent(true);
  servis->Show();
  EXPECT_EQ(ui.Texts(), Lines{"USB konfigurátor neodpovídá, zkuste to znovu"});
  EXPECT_FALSE(servis->Polling());
  bus.SetSilent(false);
  ui.messages.clear();
  panel->SetPassword("jine");  // configuration mode refused
  servis->Show();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(servis->Polling());
}

// Presses the button in the middle of a poll's exchange, through the hook that runs while messages
// are processed. The command must not overlap the open request; the poll is off when Nastav
// returns and on again once the clock has run out.
TEST_F(GensaServisTest, NastavStopsThePollForItsCommandAndStartsItAgain) {
  Make(50, sim::DoorPanel::kGensa7Y);
  servis->Show();
  page = gpKlavesnice;
  mask = 4 | 8;
  bool clicked = false, pollingDuring = true;
  ui.onProcessMessages = [&] {
    // Request 8 asks for the pressed button, so a recorded one together with a busy link places
    // the click inside the poll's exchange.
    if (LinkBusy() && !clicked && !Requests(8).empty()) {
      // Set before the call, because the hook may run again inside Nastav and must not click
      // twice.
      clicked = true;
      servis->Nastav();
      pollingDuring = servis->Polling();
    }
    // Lets timers that fall due during the exchange fire, which gives a second poll the chance to
    // overlap; the panel's count must still be 0.
    clock.RunDueTimers();
  };
  clock.RunFor(200);
  ASSERT_TRUE(clicked);
  EXPECT_FALSE(pollingDuring);
  EXPECT_EQ(panel->outputs, 12);
  EXPECT_EQ(panel->overlapping, 0);
  EXPECT_TRUE(servis->Polling());
  // A refused command: the warning, and the poll goes on.
  panel->muted = {1};
  // muted lists the request numbers the panel leaves unanswered; 1 is the one that sets the
  // outputs.
  servis->Nastav();
  EXPECT_EQ(ui.Texts(), Lines{"Nepodařilo se odeslat požadavek"});
  EXPECT_TRUE(servis->Polling());
}

TEST_F(GensaServisTest, AConfiguratorPulledWhilePollingIsToldOnceAndThePollEnds) {
  Make(51, sim::DoorPanel::kGensa6P);
  servis->Show();
  clock.RunFor(500);
  ASSERT_FALSE(readings.empty());
  ui.messages.clear();
  bus.Unplug();
  // At 200 ms an interval this is time for ten more ticks, so a poll that went on would show up as
  // further messages.
  clock.RunFor(2000);
  // The failed exchange's box only, and no tick after it.
  ASSERT_EQ(ui.messages.size(), 1u) << ::testing::PrintToString(ui.Texts());
  EXPECT_EQ(ui.messages[0].text.rfind("Usb", 0), 0u) << ui.messages[0].text;
  EXPECT_FALSE(servis->Polling());
}

TEST_F(GensaServisTest, BeepBacklightAndLeds) {
  Make(50, sim::DoorPanel::kGensa7Y);
  servis->Show();
  servis->Pip(33, 50);
  servis->Backlight(48);
  servis->Leds(0x81);
  EXPECT_EQ(panel->beeps, (std::vector<sim::DoorPanel::Beep>{{33, 50}}));
  EXPECT_EQ(panel->backlights, (std::vector<uint8_t>{48}));
  EXPECT_EQ(panel->leds, 0x81);
  // Three commands but two off and on pairs: one of them runs without disabling the window.
  EXPECT_EQ(enables, (std::vector<bool>{false, true, false, true}));
  enabled = false;  // a disabled window sends nothing
  servis->Backlight(3);
  EXPECT_EQ(panel->backlights.size(), 1u);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(GensaServisTest, The7YTestWritesItsResults) {
  Make(50, sim::DoorPanel::kGensa7Y);
  servis->Show();
  panel->stateByte = 0x10;
  // The answers are used in order: 0 for the check with nothing pressed, then 1 for button 1. The
  // first reflection is taken with the hand in front, the second without.
  panel->buttons = {0, 1};
  panel->reflections = {37, 10};
  servis->RunTest();
  // The test measures with a time of 50, not the fixture's 20, so 37 reads as 74% and 10 as 20%. A
  // low reading without the hand passes only after a good one with it: 20% fails here after 74%,
  // while 24% passes after 76% in the next test.
  const Lines expected = {
      "Sepnutí relé zámku [OK]",    "Reproduktor [OK]",          "Tlačítka",
      "Test tlačítek [OK]",         "Test tlačítka 1 [OK]",      "Test podsvětlení",
      "Podsvětlení plný jas [OK]",  "Podsvětlení zhasnuto [OK]", "Podsvětlení PWM [OK]",
      "Test senzoru přiblížení",    "Bez signálu na LED [OK]",   "Odraz = 74% [Slabý]",
      "Bez odrazu = 20% [Selhalo]",
  };
  EXPECT_EQ(lines, expected);
  // A weak reflection has its own word but is formatted as a failure.
  EXPECT_EQ(LastFormat(11), GensaFormat::Selhalo);
  EXPECT_EQ(pieces[0][0].second, GensaFormat::Nazev);
  EXPECT_EQ(panel->outputs, 4);  // the lock relay stays on
  EXPECT_EQ(panel->beeps, (std::vector<sim::DoorPanel::Beep>{{40, 100}}));
  // Full, off and partial brightness, one for each question, then off again at the end.
  EXPECT_EQ(panel->backlights, (std::vector<uint8_t>{127, 0, 32, 0}));
  EXPECT_EQ(Requests(7), (std::vector<Bytes>{{50}, {50}}));
  EXPECT_EQ(enables.front(), false);
  EXPECT_EQ(enables.back(), true);
  const Lines asked = {
      "Je sepnuto relé zámku?",
      "Pípnul reproduktor",
      "Stiskněte a držte stisknuté tlačítko 1\r\nPak klikněte na OK",
      "Můžete pustit tlačítko, další tlačítka musíte otestovat v záložce klávesnice",
      "Svítí podsvětlení plným jasem?",
      "Je podsvětlení zhasnuto?",
      "Svítí podsvětlení na částečný výkon?",
      "Dejte ruku před gensa, aby byl odraz IR záření",
      "Ruce pryč, aby nebyl odraz IR záření"};
  EXPECT_EQ(ui.Texts(), asked);
  // The state request went with configurator command 7, the others with 1.
  for (const Bytes& w : Carried()) EXPECT_EQ(w[0], w[10] == 2 ? 7 : 1) << int(w[10]);
  EXPECT_TRUE(servis->Polling());
}

TEST_F(GensaServisTest, ReflectionAndButtonVerdicts) {
  Make(50, sim::DoorPanel::kGensa7Y);
  servis->Show();
  struct Case {
    uint8_t hand, without, button0, button1;
    std::string odraz, bez, tlacitka, tlacitko1;
  };
  // The limits lie between tested neighbours: 37 of 50 (74%) is weak and 38 (76%) passes; without
  // the hand 12 (24%) passes and 13 (26%) is too strong, even after a failed first reading. In the
  // check with nothing pressed, code 3 is reported as a short on button 3 and 255 as a plain
  // failure.
  const std::vector<Case> cases = {
      {38, 12, 255, 0, "Odraz = 76% [OK]", "Bez odrazu = 24% [OK]", "Test tlačítek [Selhalo]",
       "Test tlačítka 1 [Nestisknuto]"},
      {0, 13, 3, 5, "Odraz = 0% [Selhalo]", "Bez odrazu = 26% [Silný]",
       "Test tlačítek [Zkrat tlačítka 3]", "Test tlačítka 1 [Stisknuto 5]"},
  };
  for (const Case& c : cases) {
    panel->reflections = {c.hand, c.without};
    panel->buttons = {c.button0, c.button1};
    servis->RunTest();
    // Thirteen lines on each pass show that a run clears the earlier results first.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[11], c.odraz);
    EXPECT_EQ(lines[12], c.bez);
    EXPECT_EQ(lines[3], c.tlacitka);
    EXPECT_EQ(lines[4], c.tlacitko1);
  }
  // Answers No fail the questions.
  ui.answers = {mbNo};
  servis->RunTest();
  EXPECT_EQ(lines[0], "Sepnutí relé zámku [Selhalo]");
}

TEST_F(GensaServisTest, FailedExchangesInTheTest) {
  Make(50, sim::DoorPanel::kGensa7Y);
  servis->Show();
  panel->muted = {1, 2, 8};
  servis->RunTest();
  ASSERT_GE(lines.size(), 6u);
  // An error after a label takes a line of its own and the verdict lands on the next one; an error
  // that comes first stays in front of the following label, as in lines[3] and lines[5]. The
  // relay's OK comes from the answer to the question, not from the exchange.
  EXPECT_EQ(lines[0], "Sepnutí relé zámku ");
  EXPECT_EQ(lines[1], "<Nepodařilo se odeslat požadavek>");
  EXPECT_EQ(pieces[1][0].second, GensaFormat::Chyba);
  EXPECT_EQ(lines[2], "[OK]");
  EXPECT_EQ(lines[3], "<Nepodařilo se odeslat požadavek>Reproduktor [OK]");
  EXPECT_EQ(lines[5], "<Nepodařilo se odeslat požadavek>Test tlačítek [Selhalo]");
  // The failed state request leaves step 7 failed.
  const auto led = std::find(lines.begin(), lines.end(), "Bez signálu na LED [Selhalo]");
  // Found by text and not by index, because the error lines shift the positions of later results.
  EXPECT_NE(led, lines.end());
}

TEST_F(GensaServisTest, The6PReadingsSourcesAndTest) {
  Make(51, sim::DoorPanel::kGensa6P);
  panel->fwDay = 23;
  panel->fwMonth = 1;
  panel->fwYear = 12;
  // A firmware date of 23.1.12 is old enough for the warning, which does not hold back the poll.
  servis->Show();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text.rfind("Stará verze firmwaru v gensa.", 0), 0u);
  EXPECT_TRUE(servis->Polling());
  // With the outputs on, the panel reports its On and loaded values; the test's first phase reads
  // lineIdle and 0.00 V instead. The amplifier and the line are scaled to 15 V, the TEA1062 to 5
  // V.
  panel->outputs = 3;
  panel->amplifierOn = 255;
  panel->teaOn = 255;
  panel->lineLoaded = 153;
  panel->stateByte = 0x01;
  clock.RunFor(200);
  ASSERT_EQ(readings.size(), 1u);
  EXPECT_EQ(readings[0].amplifier, "15.00 V");
  EXPECT_EQ(readings[0].tea1062, "5.00 V");
  EXPECT_EQ(readings[0].line, "9.00 V");
  EXPECT_TRUE(readings[0].iButton);
  page = gpKlavesnice;
  panel->sourceKind = 4;
  panel->sourceValue = 7;
  clock.RunFor(200);
  EXPECT_EQ(buttonTexts, Lines{"I2C tlačítka 7"});

  struct Case {
    uint8_t line;
    std::string text;
  };
  // Walks the idle line across its limit: 153 (9.00 V) passes and 152 (8.94 V) is low. The full
  // list after the loop belongs to the last pass, at 15.00 V.
  for (const Case& c : std::vector<Case>{{153, "Napájení linky off = 9.00V [OK]"},
                                         {152, "Napájení linky off = 8.94V [Nízké]"},
                                         {255, "Napájení linky off = 15.00V [OK]"}}) {
    panel->lineIdle = c.line;
    // 30 * 15 / 255 gives the 1.76 V expected for the line under load.
    panel->lineLoaded = 30;
    panel->amplifierOn = 80;  // 4.71 V
    panel->teaOn = 220;       // 4.31 V
    // The state at rest and the one with the iButton differ only in bit 0, set at rest and clear
    // when closed.
    panel->stateByte = 0x11;
    panel->stateWithIButton = 0x10;
    panel->buttons = {0, 1};
    panel->reflections = {40, 12};
    servis->RunTest();
    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(lines[0], "Napájení v klidu..........");
    EXPECT_EQ(lines[1], c.text);
  }
  const Lines expected = {
      "Napájení v klidu..........",
      "Napájení linky off = 15.00V [OK]",
      "Napájení zesilovače off = 0.00V [OK]",
      "Napájení TEA1062 off = 0.00V [OK]",
      "Napájení zapnutých částí..........",
      "Napájení zesilovače on = 4.71V [OK]",
      "Napájení TEA1062 on = 4.31V [OK]",
      "Linka on = 1.76V [OK]",
      "Sepnutí relé zámku [OK]",
      "Sepnutí spínače světla [OK]",
      "iButton",
      "iButton v klidu [OK]",
      "iButton sepnut [OK]",
      "Reproduktor [OK]",
      "Tlačítka",
      "Test MCP23016 [OK]",
      "Test tlačítka 1 [OK]",
      "Test podsvětlení",
      "Podsvětlení plný jas [OK]",
      "Podsvětlení zhasnuto [OK]",
      "Podsvětlení PWM [OK]",
      "Test senzoru přiblížení",
      "Bez signálu na LED [OK]",
      "Odraz = 80% [OK]",
      "Bez odrazu = 24% [OK]",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(pieces[7][0].second, GensaFormat::OK);  // "Linka on" is written in fmtOK
  // Unlike the 7Y test, which leaves the lock relay on, this one ends with the outputs off.
  EXPECT_EQ(panel->outputs, 0);
  // The data requests went with configurator command 7.
  for (const Bytes& w : Carried())
    if (w[9] == 12) {
      EXPECT_EQ(w[0], (w[10] == 2 || w[10] == 11 || w[10] == 13) ? 7 : 1);
    }
}

// --- the I2C button modules

class I2CTlacitkaTest : public testing::SimFixture {
 protected:
  sim::DoorPanel* panel = nullptr;
  I2CTlacitka dialog;
  Lines log;
  void SetUp() override {
    SimFixture::SetUp();
    // The password is kept outside the fixture, so a value left by another test would change the
    // unlock frames.
    ResetI2CButtonsPassword();
    panel = static_cast<sim::DoorPanel*>(
        &bus.Add(std::make_unique<sim::DoorPanel>(51, sim::DoorPanel::kGensa6P)));
    panel->modules.resize(3);
    dialog.IDZarizeni = 51;
    dialog.log = [this](const std::string& s) { log.push_back(s); };
  }
  // Plays one press of the dialog's continue button while the given module's buttons are held; -1
  // holds none. The other modules are released first, so a single one can take the frames.
  bool Next(const std::string& address, const std::string& button, int step, int module) {
    for (auto& m : panel->modules) m.held = false;
    if (module >= 0) panel->modules[size_t(module)].held = true;
    const bool ok = dialog.Pokracovat(address, button, step);
    return ok;
  }
};

TEST_F(I2CTlacitkaTest, ThreeModulesFromAddress20WithStep4) {
  ASSERT_TRUE(Next("20", "1", 4, 0));
  // Feeds the dialog's own proposals back, as a user would who edits nothing. A success moves the
  // address on by 2 and the first button by the step, here 1 to 5 to 9.
  ASSERT_TRUE(Next(dialog.AddressText(), std::to_string(dialog.PrvniTlacitko), 4, 1));
  ASSERT_TRUE(Next(dialog.AddressText(), std::to_string(dialog.PrvniTlacitko), 4, 2));
  EXPECT_EQ(log, (Lines{"Nastavena adresa 0x20, TL1=1", "Nastavena adresa 0x22, TL1=5",
                        "Nastavena adresa 0x24, TL1=9"}));
  const std::vector<std::pair<int, int>> got = {
      {panel->modules[0].address, panel->modules[0].firstButton},
      {panel->modules[1].address, panel->modules[1].firstButton},
      {panel->modules[2].address, panel->modules[2].firstButton}};
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0x20, 1}, {0x22, 5}, {0x24, 9}}));
  EXPECT_EQ(dialog.ModulesSet(), 3);
  EXPECT_EQ(dialog.FirstAddress(), 0x20);
  EXPECT_EQ(dialog.LabelText(), "Stiskněte tlačítka 1 a 2 na panelu 4");
  // The unlock frame carries the six characters of the setting.
  ASSERT_EQ(panel->moduleFrames.size(), 9u);
  // Three frames go out per module, nine in all: the unlock, the setting of address and first
  // button, and an 8-byte one.
  const Bytes& unlock = panel->moduleFrames[0];
  ASSERT_EQ(unlock.size(), 15u);
  EXPECT_EQ(std::string(unlock.begin() + 8, unlock.begin() + 14), I2CButtonsPassword());
  // Bytes 8 and 9 are the new address and first button. The sum covers the ten bytes before it,
  // 484 here, and keeps the low eight bits, 228.
  EXPECT_EQ(panel->moduleFrames[1], (Bytes{1, 51, 255, 11, 0, 5, 0, 0x80, 0x20, 1,
                                           uint8_t(1 + 51 + 255 + 11 + 5 + 0x80 + 0x20 + 1)}));
  EXPECT_EQ(panel->moduleFrames[2].size(), 8u);
}

TEST_F(I2CTlacitkaTest, AStepOfZeroAndAFailedModuleRepeated) {
  ASSERT_TRUE(Next("30", "7", 0, 0));
  EXPECT_EQ(dialog.PrvniTlacitko, 7);
  // No module held: the unlock goes unanswered, nothing changes.
  EXPECT_FALSE(Next(dialog.AddressText(), "7", 0, -1));
  EXPECT_EQ(log.back(), "Došlo k chybě, opakujte akci");
  // Still the proposal made by the first success, 30 plus 2 in hexadecimal; a failure moves
  // neither the address nor the panel number.
  EXPECT_EQ(dialog.AddressText(), "32");
  EXPECT_EQ(dialog.CisloPanelu, 2);
  // A failed set-address frame: the same module next time.
  panel->i2cWord = "jinak!";
  // The panel now expects another word than the dialog sends, so this attempt fails although a
  // module is held.
  EXPECT_FALSE(Next("32", "7", 0, 1));
  EXPECT_EQ(log.back(), "Došlo k chybě, opakujte akci");
  panel->i2cWord = I2CButtonsPassword();
  ASSERT_TRUE(Next("32", "7", 0, 1));
  EXPECT_EQ(log.back(), "Nastavena adresa 0x32, TL1=7");
  EXPECT_EQ(panel->modules[1].address, 0x32);
  EXPECT_EQ(dialog.CisloPanelu, 3);
}

TEST_F(I2CTlacitkaTest, BadFieldsAndALostLinkSendNothing) {
  // 21 is odd, 00 lies below the lowest address and xy is not hexadecimal; 256 does not fit a
  // byte, and an empty field is not taken as 0. The checks come before the first frame, so nothing
  // may reach the bus.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"21", "1", "Chybně zadaná adresa I2C tlačítek (02h-FEh), pouze sudá čísla"},
      {"00", "1", "Chybně zadaná adresa I2C tlačítek (02h-FEh), pouze sudá čísla"},
      {"xy", "1", "Chybně zadaná adresa I2C tlačítek (02h-FEh), pouze sudá čísla"},
      {"20", "256", "Chybně zadané první tlačítko (0-255)"},
      {"20", "", "Chybně zadané první tlačítko (0-255)"},
  };
  for (const auto& [address, button, line] : cases) {
    EXPECT_FALSE(Next(address, button, 4, 0));
    EXPECT_EQ(log.back(), line) << address << " " << button;
  }
  EXPECT_TRUE(CarriedWrites().empty());
  bus.Unplug();
  EXPECT_NE(PingConfiguratorNoPause(), stOk);  // the link reports its error
  // Drops the ping's own write from the trace, so that the empty list below speaks for the dialog
  // alone.
  bus.ClearTrace();
  EXPECT_FALSE(Next("20", "1", 4, 0));
  EXPECT_EQ(log.back(), "Chyba komunikace (FT232)");
  EXPECT_TRUE(PcWrites().empty());
  EXPECT_EQ(dialog.CisloPanelu, 1);
}

}  // namespace
}  // namespace vemo
