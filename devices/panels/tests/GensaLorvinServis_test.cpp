// The Gensa Lorvin service window's poll, commands, short-circuit test and
// production test against the simulated panel on the virtual clock.
#include "devices/panels/GensaLorvinServis.h"

#include <gtest/gtest.h>

#include "buslink/tests/support/SimFixture.h"
#include "devices/panels/GensaLorvin.h"
#include "platform/Rtl.h"
#include "sim/devices/GensaLorvin.h"
#include "sim/devices/MemoryCard.h"

namespace vemo {
namespace {

using sim::Bytes;
using Lines = std::vector<std::string>;

TEST(GensaLorvinServisModel, AnswersLampsVoltagesMeterAndHelp) {
  uint8_t a[64] = {};
  a[3] = 12;
  a[7] = 0x81;
  a[9] = 0x01;
  a[10] = 0x0B;
  LorvinIO io = LorvinIOFromAnswer(a);
  EXPECT_EQ(io.outputsA, 1);
  EXPECT_EQ(io.outputsB, 0);
  EXPECT_TRUE(io.proximity);
  EXPECT_FALSE(io.doorButton);
  EXPECT_EQ(io.dip, 1);
  EXPECT_TRUE(io.i2cKnown);
  EXPECT_EQ(io.i2c, 0x0B);
  // Byte 3 is the frame length. With 12 bytes the sum sits at index 11 and index 10 is still data.
  // With 11 bytes index 10 would be the sum itself, so the I2C state must come out as unknown
  // although a value stands there.
  a[3] = 11;
  EXPECT_FALSE(LorvinIOFromAnswer(a).i2cKnown);

  // A full count of 255 stands for 19.80 V on the line and 6.60 V on the analog input. A line
  // count of 120 therefore gives 120 * 19.8 / 255 = 9.32 V, a text the production test expects
  // further down.
  EXPECT_EQ(FloatToStrFixed(LorvinLineVolts(255), 2), "19.80");
  EXPECT_EQ(FloatToStrFixed(LorvinSupplyVolts(0), 2), "0.00");
  EXPECT_EQ(FloatToStrFixed(LorvinAnalogVolts(255), 2), "6.60");
  // The two bytes form a word, low byte first, and the percentage is half of it: 0x012C is 300,
  // which gives 150. The result is capped at 100 unless the third argument is false.
  EXPECT_EQ(LorvinCrosstalk(0x2C, 0x01), 100);
  EXPECT_EQ(LorvinCrosstalk(50, 0), 25);
  EXPECT_EQ(LorvinCrosstalk(0x2C, 0x01, false), 150);

  // The page name is what remains of a result line without the verdict in square brackets, the
  // value from the equals sign on and the angle brackets of an error. If nothing remains, there is
  // no page.
  const std::vector<std::pair<std::string, std::string>> help = {
      {"Vývody I2C [OK]", "GensaLorvin\\Vývody I2C.html"},
      {"Napájení linky off = 9.32V [OK]", "GensaLorvin\\Napájení linky off.html"},
      {"<Nepodařilo se odeslat požadavek>", "GensaLorvin\\Nepodařilo se odeslat požadavek.html"},
      {"Přeslech = 45%[Velmi vysoký, nepoužitelné]", "GensaLorvin\\Přeslech.html"},
      {"<", ""},
      {"", ""},
  };
  for (const auto& [line, page] : help) EXPECT_EQ(LorvinResultHelp(line), page) << line;

  // Support starts on 31 January 2014. The last case has a smaller day but a later year, so the
  // dates have to be compared by year first; a test of the day alone would refuse it.
  EXPECT_FALSE(LorvinShortTestSupported(30, 1, 2014));
  EXPECT_TRUE(LorvinShortTestSupported(31, 1, 2014));
  EXPECT_TRUE(LorvinShortTestSupported(1, 1, 2015));
}

// Plays the window around the servis object. The view callbacks read members a test sets, such as
// page or maskA, or record what is shown. A test changes those members, runs the virtual clock and
// then checks the records and the simulated panel.
class GensaLorvinServisTest : public testing::SimFixture {
 protected:
  static constexpr int kId = 50;
  sim::GensaLorvin* panel = nullptr;
  std::unique_ptr<GensaLorvinServis> servis;
  TGensaLorvin record;
  int page = lpIO;
  bool enabled = true;
  uint8_t maskA = 0, maskB = 0;
  int frequency = 50;
  std::vector<bool> statuses;
  std::vector<LorvinIO> ios;
  std::vector<std::array<std::string, 3>> volts;
  std::vector<std::string> keys;
  std::vector<int> meters;
  Lines lines;
  std::vector<std::vector<std::pair<std::string, GensaFormat>>> pieces;

  void SetUp() override {
    SimFixture::SetUp();
    panel = static_cast<sim::GensaLorvin*>(&bus.Add(std::make_unique<sim::GensaLorvin>(kId)));
    panel->card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Older);
    panel->flash[10] = 2;  // two button boards from 0x20
    record.PocetI2CTlacitek = 2;
    record.AdresaI2CTlacitek = 0x20;
    LorvinServisView v;
    v.page = [this] { return page; };
    v.visible = [] { return true; };
    v.enabled = [this] { return enabled; };
    v.enableWindow = [this](bool on) { enabled = on; };
    v.status = [this](bool ok) { statuses.push_back(ok); };
    v.outputMasks = [this](uint8_t& a, uint8_t& b) {
      a = maskA;
      b = maskB;
    };
    v.frequency = [this] { return frequency; };
    v.showIO = [this](const LorvinIO& io) { ios.push_back(io); };
    v.showVoltages = [this](const std::string& l, const std::string& s, const std::string& o) {
      volts.push_back({l, s, o});
    };
    v.showKey = [this](const std::string& t) { keys.push_back(t); };
    v.showMeter = [this](int m) { meters.push_back(m); };
    v.clearResults = [this] {
      lines.clear();
      pieces.clear();
    };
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
    servis = std::make_unique<GensaLorvinServis>(v);
    servis->DeviceID = kId;
    servis->DevicePassword = "trombix";
    servis->DeviceRecord = &record;
  }
  void TearDown() override {
    servis.reset();
    SimFixture::TearDown();
  }
  // The service requests of a sub: bus bytes 7.. without the sum.
  std::vector<Bytes> Requests(uint8_t sub) const {
    std::vector<Bytes> out;
    // Byte 6 of a bus frame is the sub number and the last byte is the sum. A beep goes out as 1,
    // 50, 255, 10, 0, 12, 4, 33, 50, sum, so Requests(4) gives 33, 50. Sending order is kept,
    // which lets callers use front() and back().
    for (const Bytes& f : panel->serviceRequests)
      if (f[6] == sub) out.emplace_back(f.begin() + 7, f.end() - 1);
    return out;
  }
  bool HasLine(const std::string& l) const {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
  }
  std::string Dump() const {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
  }
};

TEST_F(GensaLorvinServisTest, ThePollShowsPageZeroAndTheKeypad) {
  servis->Show();
  ASSERT_TRUE(servis->Polling());
  EXPECT_TRUE(panel->configMode);
  panel->outputsA = 0x01;
  panel->proximity = true;
  panel->dip = 0x01;
  panel->lineIdle = 255;
  panel->supplyOff = 0;
  panel->analogOff = 255;
  // One poll falls into 200 ms of virtual time, hence exactly one entry in ios and in volts. The
  // panel values have to be set before the clock runs.
  clock.RunFor(200);
  ASSERT_EQ(ios.size(), 1u);
  EXPECT_EQ(ios[0].outputsA, 1);
  EXPECT_TRUE(ios[0].proximity);
  EXPECT_FALSE(ios[0].doorButton);
  EXPECT_EQ(ios[0].dip, 1);
  EXPECT_TRUE(ios[0].i2cKnown);
  ASSERT_EQ(volts.size(), 1u);
  EXPECT_EQ(volts[0], (std::array<std::string, 3>{"19.80 V", "0.00 V", "6.60 V"}));
  EXPECT_EQ(statuses.back(), true);
  panel->oldFirmware = true;
  clock.RunFor(200);
  EXPECT_FALSE(ios.back().i2cKnown);

  page = lpKlavesnice;
  servis->PageChanged();
  // Each pair is the key source and its value. Source 2 prints the value as a number, while source
  // 3 sends a character code: 0x35 is the digit 5. A 0 from source 3 means that no key is pressed.
  const std::vector<std::pair<std::array<uint8_t, 2>, std::string>> keyCases = {
      {{2, 12}, "Gensa MCP23016 12"}, {{3, 0x35}, "I2C klávesnice 5"}, {{3, 0}, "Nestisknuto"}};
  for (const auto& [k, text] : keyCases) {
    panel->keySource = k[0];
    panel->keyValue = k[1];
    clock.RunFor(200);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), text);
  }
  // The Test page polls nothing but its ticks succeed.
  page = lpTest;
  servis->PageChanged();
  const size_t before = panel->serviceRequests.size();
  clock.RunFor(1000);
  EXPECT_EQ(panel->serviceRequests.size(), before);

  servis->Hide();
  EXPECT_FALSE(servis->Polling());
  EXPECT_FALSE(panel->configMode);
}

TEST_F(GensaLorvinServisTest, AnUnansweredPollShowsErrorAndLogsInAgain) {
  servis->Show();
  // muted lists the sub numbers the panel leaves unanswered, and 2 is the poll of page zero. The
  // login is still answered, so the panel is back in configuration mode and the next tick succeeds
  // without a new Show.
  panel->muted = {2};
  clock.RunFor(200);
  EXPECT_EQ(statuses.back(), false);
  EXPECT_TRUE(panel->configMode);
  panel->muted.clear();
  clock.RunFor(200);
  EXPECT_EQ(statuses.back(), true);
  // A wrong password: no poll, no message.
  servis->Hide();
  servis->DevicePassword = "jine";
  servis->Show();
  EXPECT_FALSE(servis->Polling());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(GensaLorvinServisTest, TheBalancePollSendsAMovedFrequencyOnceOnTheNextTick) {
  servis->Show();
  page = lpVyvazeni;
  servis->PageChanged();
  EXPECT_FALSE(servis->Polling());  // the balance page polls only after Start
  frequency = 60;
  servis->StartBalance();
  EXPECT_EQ(panel->frequencies, (std::vector<uint8_t>{60}));
  ASSERT_TRUE(servis->Polling());
  panel->crosstalk = 0x012C;
  clock.RunFor(200);
  EXPECT_EQ(meters, (std::vector<int>{100}));
  // Moved while a tick waits for its answer: sent on the next tick only.
  bool moved = false;
  ui.onProcessMessages = [&] {
    if (!moved && LinkBusy() && meters.size() == 2 && panel->serviceRequests.back()[6] == 16) {
      moved = true;
      frequency = 70;
      servis->FrequencyMoved();
    }
    clock.RunDueTimers();
  };
  panel->crosstalk = 50;
  clock.RunFor(200);
  EXPECT_TRUE(moved);
  EXPECT_EQ(meters.back(), 25);
  // The running time adds up to 200 + 200 + 400 = 800 ms, which at one tick per 200 ms makes the 4
  // balance ticks below. A frequency already sent is not repeated, so the list stays at 60, 70.
  clock.RunFor(400);
  EXPECT_EQ(panel->frequencies, (std::vector<uint8_t>{60, 70}));
  EXPECT_EQ(panel->balanceTicks, 4);
  EXPECT_EQ(panel->overlapping, 0);
  servis->StopBalance();
  EXPECT_FALSE(servis->Polling());
  EXPECT_EQ(panel->balanceEnds, 1);
}

TEST_F(GensaLorvinServisTest, NastavBeepAndBacklight) {
  servis->Show();
  maskA = 0x21;
  maskB = 0x12;
  servis->Nastav();
  EXPECT_EQ(Requests(1).back(), (Bytes{0x21, 0x12}));
  EXPECT_EQ(panel->outputsA, 0x21);
  EXPECT_EQ(panel->outputsB, 0x12);
  EXPECT_TRUE(servis->Polling());

  bus.ClearTrace();
  servis->Pip(33, 50);
  EXPECT_EQ(panel->beeps, (std::vector<sim::GensaLorvin::Beep>{{33, 50}}));
  // The hand-built frame: configurator header, bus frame, sum of the bus bytes.
  Bytes beep;
  // The bus frame sits behind a 4-byte configurator header, so the sub number at bus byte 6 is
  // found at index 10. The length 14 is that header plus the 10 bytes of the bus frame.
  for (const auto& w : PcWrites())
    if (w.size() == 14 && w[0] == 1 && w[10] == 4) beep = w;
  uint8_t sum = 0;
  // The sum leaves out the configurator header and keeps only the low 8 bits: the nine bytes add
  // up to 415, and 415 - 256 = 159.
  for (uint8_t b : {1, kId, 255, 10, 0, 12, 4, 33, 50}) sum = uint8_t(sum + b);
  EXPECT_EQ(beep, (Bytes{1, 14, 5, 7, 1, kId, 255, 10, 0, 12, 4, 33, 50, sum}));
  servis->Backlight(200);
  EXPECT_EQ(panel->backlights, (std::vector<uint8_t>{200}));
  EXPECT_TRUE(ui.messages.empty());

  panel->muted = {1, 4, 5};
  servis->Nastav();
  servis->Pip(33, 50);
  servis->Backlight(0);
  EXPECT_EQ(ui.Texts(), Lines(3, "Nepodařilo se odeslat požadavek"));
}

TEST_F(GensaLorvinServisTest, TheShortCircuitTestFollowsTheFirmwareAndTheResultCode) {
  struct Case {
    uint8_t day, month, year, code, pin;
    std::string line;
    GensaFormat last;
  };
  // The columns are firmware day, month and two-digit year, result code, pin, line and the format
  // of the last piece. The first two rows lie on either side of the supported date. Code 9 has no
  // verdict, so only the title is left and the last format is Nazev.
  const Case cases[] = {
      {30, 1, 14, 0, 0, "Proveďte update firmware (funkce není ve starší verzi podporována)",
       GensaFormat::Chyba},
      {31, 1, 14, 0, 0, "Test zkratů [OK]", GensaFormat::OK},
      {31, 1, 14, 3, 7, "Test zkratů [Zkrat na zem] (vývod 7)", GensaFormat::Selhalo},
      {1, 5, 20, 4, 9, "Test zkratů [Zkrat na VCC] (vývod 9)", GensaFormat::Selhalo},
      {1, 5, 20, 5, 2, "Test zkratů [Zkrat mezi vývody] (vývod 2)", GensaFormat::Selhalo},
      {1, 5, 20, 9, 2, "Test zkratů ", GensaFormat::Nazev},
  };
  for (const Case& c : cases) {
    panel->fwDay = c.day;
    panel->fwMonth = c.month;
    panel->fwYear = c.year;
    panel->shortResult = c.code;
    panel->shortPin = c.pin;
    servis->ShortTest();
    ASSERT_EQ(lines.size(), 1u) << c.line;
    EXPECT_EQ(lines[0], c.line);
    EXPECT_EQ(pieces[0].back().second, c.last);
  }
  panel->shortResult = 1;
  servis->ShortTest();
  EXPECT_EQ(lines, (Lines{"Test zkratů ", "Odpojte SD kartu", ""}));
  panel->muted = {19};
  servis->ShortTest();
  EXPECT_EQ(lines, (Lines{"Test zkratů ", "Jednotka neodpověděla", ""}));
  // Abort in the first box: nothing runs.
  ui.answers = {mbAbort};
  const size_t before = panel->serviceRequests.size();
  servis->ShortTest();
  EXPECT_EQ(panel->serviceRequests.size(), before);
}

TEST_F(GensaLorvinServisTest, TheProductionTestWithAGoodPanelPassesEveryStep) {
  servis->Show();
  page = lpTest;
  servis->PageChanged();
  ui.answers.assign(20, mbYes);
  int secondClicks = 0;
  // The second RunTest comes from inside the message loop of the first, as a click during the test
  // would. secondClicks limits it to one, and the full line list below shows that it neither
  // cleared nor doubled the results.
  ui.onProcessMessages = [&] {
    if (servis->Testing() && secondClicks == 0) {
      ++secondClicks;
      servis->RunTest();  // a second Spustit does nothing
    }
    clock.RunDueTimers();
  };
  bool disabledDuring = false;
  panel->proximity = true;
  // The hook plays the operator: the sensor reports a person until the box asks for the hands to
  // be taken away, so both sensor steps can pass. disabledDuring is overwritten at every box and
  // ends with the state at the last one.
  ui.onMessage = [&](const testing::ShownMessage& m) {
    disabledDuring = !enabled;
    if (m.text == "Ruce pryč, aby nebyl odraz IR záření") panel->proximity = false;
  };
  servis->RunTest();
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(disabledDuring);
  EXPECT_EQ(secondClicks, 1);
  // The whole list is compared, so a step that is skipped, repeated or moved fails here. The
  // boards appear at 0x20 and 0x22, two addresses apart, from the record's count of 2 and first
  // address 0x20.
  const Lines expected = {
      "Napájení v klidu..........",
      "Napájení linky off = 13.20V [OK]",
      "Napájení kamery off = 0.00V [OK]",
      "Výstup zesilovače off = 0.00V [OK]",
      "Napájení zapnutých částí..........",
      "Napájení kamery ON = 11.06V [OK]",
      "..........",
      "Výstup zesilovače on = 2.59V [OK]",
      "..........",
      "Napětí na lince ON = 10.87V [OK]",
      "Stav I2C [OK]",
      "Vývody I2C [OK]",
      "Test I2C rozšíření",
      "  [0x20 nalezeno] Typ=10",
      "  [0x22 nalezeno] Typ=10",
      "  [I2C Klávesnice] Typ=7 segmentů LED",
      "  [I2C Jmenovka]",
      "Test SD karty",
      "SD karta:[OK]",
      "Sepnutí relé zámku [OK]",
      "Brána 1 [OK]",
      "Brána 2 [OK]",
      "Video [OK]",
      "Reproduktor [OK]",
      "Test podsvětlení",
      "Plný jas podsvětlení [OK]",
      "Regulace jasu podsvětlení [OK]",
      "Zhasnutí podsvětlení [OK]",
      "Test senzoru přiblížení",
      "Přiblížení osoby [OK]",
      "Senzor bez odrazu [OK]",
      "Vyvážení linky ..........",
      "Přeslech = 10%[OK]",
      "",
  };
  EXPECT_EQ(lines, expected) << Dump();
  EXPECT_EQ(ui.Texts()[2], "Je sepnuto relé brány 2 (svorky B2)?");
  // A finished test must leave the panel at rest, with the outputs off and balancing ended once.
  // The frequency sent is 40 although the fixture's own is 50, so the test does not take the
  // window's setting.
  EXPECT_EQ(panel->outputsA, 0);
  EXPECT_EQ(panel->outputsB, 0);
  EXPECT_EQ(panel->balanceEnds, 1);
  EXPECT_EQ(panel->frequencies, (std::vector<uint8_t>{40}));
  EXPECT_EQ(panel->backlights, (std::vector<uint8_t>{255, 63, 0}));
  EXPECT_EQ(panel->beeps, (std::vector<sim::GensaLorvin::Beep>{{50, 50}}));
  EXPECT_EQ(Requests(1).front(), (Bytes{0}));  // the supply steps carry mask A alone
  // Formats: titles, values, verdicts.
  EXPECT_EQ(pieces[0][0].second, GensaFormat::Nazev);
  EXPECT_EQ(pieces[1][0].second, GensaFormat::Info);
  EXPECT_EQ(pieces[1][1].second, GensaFormat::OK);
}

TEST_F(GensaLorvinServisTest, TheProductionTestJudgesEachReading) {
  struct Case {
    std::function<void(sim::GensaLorvin&)> set;
    std::string line;
  };
  // Near values bracket the limits: 9.32 V passes and 8.93 V is low; a raw crosstalk of 78 is 39 %
  // and high, while 80 is 40 % and unusable. pinFaults 0x40 has no name and leaves the brackets
  // empty, but 0x21 sets two bits and lists two names.
  const Case cases[] = {
      {[](sim::GensaLorvin& p) { p.lineIdle = 120; }, "Napájení linky off = 9.32V [OK]"},
      {[](sim::GensaLorvin& p) { p.lineIdle = 115; }, "Napájení linky off = 8.93V [Nízké]"},
      {[](sim::GensaLorvin& p) { p.lineOn = 12; }, "Napětí na lince ON = 0.93V [Zkrat]"},
      {[](sim::GensaLorvin& p) { p.lineOn = 160; }, "Napětí na lince ON = 12.42V [Vysoké]"},
      {[](sim::GensaLorvin& p) { p.i2cState = 0x0F; }, "Stav I2C [Init]"},
      {[](sim::GensaLorvin& p) { p.i2cState = 0x04; }, "Stav I2C [SDA,SCL]"},
      {[](sim::GensaLorvin& p) { p.oldFirmware = true; }, "Stav I2C [Starý FW, nepodporováno]"},
      {[](sim::GensaLorvin& p) { p.pinFaults = 0x40; }, "Vývody I2C []"},
      {[](sim::GensaLorvin& p) { p.pinFaults = 0x21; }, "Vývody I2C [Zničený SDA,Zničený Intr]"},
      {[](sim::GensaLorvin& p) { p.pinCheck = false; }, "Vývody I2C [Starý FW, nepodporováno]"},
      {[](sim::GensaLorvin& p) { p.crosstalk = 78; }, "Přeslech = 39%[Vysoký]"},
      {[](sim::GensaLorvin& p) { p.crosstalk = 80; }, "Přeslech = 40%[Velmi vysoký, nepoužitelné]"},
      {[](sim::GensaLorvin& p) { p.cardState = 0x18; },
       "SD karta:[Selhalo],Přehrávám,Otevřený soubor"},
      {[](sim::GensaLorvin& p) { p.muted = {6}; }, "<Nepodařilo se odeslat požadavek>"},
      {[](sim::GensaLorvin& p) { p.card->modules.erase(0x22); }, "  [0x22 nenalezeno]"},
  };
  for (const Case& c : cases) {
    panel->card->modules.clear();
    // The cases share one panel, so the readings they change are first put back to a new
    // simulator's defaults. The modules must be added before set runs, because one case erases
    // board 0x22 from them.
    sim::GensaLorvin fresh(kId);
    panel->lineIdle = fresh.lineIdle;
    panel->lineOn = fresh.lineOn;
    panel->i2cState = fresh.i2cState;
    panel->oldFirmware = false;
    panel->pinFaults = 0;
    panel->pinCheck = true;
    panel->crosstalk = fresh.crosstalk;
    panel->cardState = fresh.cardState;
    panel->muted.clear();
    panel->AddDefaultModules();
    c.set(*panel);
    ui.answers.assign(20, mbYes);
    servis->RunTest();
    EXPECT_TRUE(HasLine(c.line)) << c.line << "\n" << Dump();
  }
}

TEST_F(GensaLorvinServisTest, WithoutButtonBoardsTheKeypadAndServerAreStillProbed) {
  // Only the record changes; flash[10] of the panel still says 2 boards. The keypad line coming
  // straight after the title shows that the count is taken from the record.
  record.PocetI2CTlacitek = 0;
  panel->AddDefaultModules();
  panel->card->modules.erase(17);  // the keypad's type goes unanswered
  panel->card->modules.erase(18);
  ui.answers.assign(20, mbNo);
  servis->RunTest();
  const auto at = std::find(lines.begin(), lines.end(), "Test I2C rozšíření");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at + 1), "  [I2C Klávesnice]");
  EXPECT_EQ(*(at + 2), "  [I2C jmenovka nenalezena]");
  EXPECT_TRUE(HasLine("Sepnutí relé zámku [Selhalo]"));
  EXPECT_TRUE(panel->card->modules[16].writes.size() == 1);
}

TEST_F(GensaLorvinServisTest, AFailedLoginEndsTheTestAtOnce) {
  // RunTest logs in on its own, without Show. When that fails it must stop before the first
  // service request and enable the window again, or the user could no longer work with it.
  servis->DevicePassword = "jine";
  servis->RunTest();
  EXPECT_EQ(lines, Lines{"Nelze inicializovat jednotku - konec"});
  EXPECT_EQ(pieces[0][0].second, GensaFormat::Chyba);
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(panel->serviceRequests.empty());
}

}  // namespace
}  // namespace vemo
