// The readers' self-test, service and debug windows without their widgets,
// end to end against the simulated readers on the virtual clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "buslink/tests/support/SimFixture.h"
#include "devices/access/ReaderServis.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ReaderLogin.h"
#include "sim/devices/BTReader.h"
#include "sim/devices/CardReader.h"
#include "sim/devices/ModuleDevice.h"
#include "sim/devices/RfidKXReader.h"

namespace vemo {
namespace reader_servis_bus {

// What a window's log and lamps showed.
struct Screen {
  // One entry per log line. An append extends the last entry, so a line built from several pieces
  // reads here as one string.
  std::vector<std::string> lines;
  // Keeps each append apart with its format, because the joined lines no longer show which part
  // had which colour.
  std::vector<std::pair<std::string, ReaderFmt>> pieces;
  // Holds the lamp's whole history, so tests look at back() for its present state.
  std::vector<bool> status;
  bool enabled = true;
  bool firstPage = true;
  // Stands for the outputs the user has chosen; a test sets it before calling Nastav, which reads
  // it through the view.
  std::array<uint8_t, 2> outputs{};
  std::vector<std::pair<uint8_t, uint8_t>> pins;
  int batches = 0;

  // The callbacks capture this Screen by pointer, so it must outlive the window under test and
  // must not be moved or copied while the view is in use.
  ReaderServisView View() {
    ReaderServisView v;
    // Clears the text only. The lamp states and pins stay, so a test that needs fresh ones has to
    // clear them itself.
    v.clear = [this] {
      lines.clear();
      pieces.clear();
    };
    v.append = [this](const std::string& t, ReaderFmt f) {
      // After a clear there is no line to extend, so the first append starts one.
      if (lines.empty()) lines.emplace_back();
      lines.back() += t;
      pieces.emplace_back(t, f);
    };
    // Opens an empty line at once. A window that ends its output with newLine therefore leaves an
    // empty last entry.
    v.newLine = [this] { lines.emplace_back(); };
    // Counts only the starts of a batch, since false adds zero.
    v.batch = [this](bool on) { batches += on; };
    v.enableWindow = [this](bool on) { enabled = on; };
    v.visible = [] { return true; };
    v.firstPage = [this] { return firstPage; };
    v.status = [this](bool ok) { status.push_back(ok); };
    v.outputs = [this] { return outputs; };
    v.showPins = [this](uint8_t a, uint8_t b) { pins.emplace_back(a, b); };
    return v;
  }
  // The format of the first piece with this text.
  ReaderFmt FormatOf(const std::string& text) const {
    for (const auto& [t, f] : pieces)
      if (t == text) return f;
    ADD_FAILURE() << "no piece " << text;
    return ReaderFmt::Info;
  }
  // Compares whole lines, so the verdict and the spacing must match too.
  bool Has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

// Ends every entry with a line break, the last one included. An empty last entry thus shows as a
// second "\n" at the end of an expected text.
std::string Lines(const Screen& s) {
  std::string out;
  for (const auto& l : s.lines) out += l + "\n";
  return out;
}

class ReaderServisBusTest : public testing::SimFixture {
 protected:
  Screen screen;

  // The cipher and the device list are reset both here and in TearDown, so a test neither inherits
  // nor leaves behind a login or a device.
  void SetUp() override {
    SimFixture::SetUp();
    ResetCipher();
    ResetDeviceList();
    sim::AddRfidReaderFactory(bus);
  }
  void TearDown() override {
    ResetCipher();
    ResetDeviceList();
    SimFixture::TearDown();
  }
  template <typename T>
  T* Add(int id, uint16_t type) {
    // The cast is not checked: T must be the class the factory makes for this type number. The
    // tests use RfidKXReader for 68, CardReader for 57 and 69, and BTReaderDevice for 58. The
    // pointer is borrowed from the bus.
    return static_cast<T*>(&bus.Add(bus.makeDevice(id, type)));
  }
  // Sub-codes of the service requests the reader got, in order.
  static std::vector<int> Subs(const std::vector<sim::Bytes>& requests) {
    // Byte 6 of a request is its sub-code, so the recorded frames must have at least seven bytes.
    std::vector<int> out;
    for (const auto& r : requests) out.push_back(r[6]);
    return out;
  }
};

// --- the type-68 self-test

TEST(ReaderServisLines, RfidKXMeasurementsAreJudgedAgainstTheirBands) {
  struct Case {
    // Index in the whole answer frame, not among the thirteen measured bytes that start at byte 7.
    int at;
    uint8_t value;
    std::string line;
  };
  // LED, button and piezo bytes span 5 V over 255: 140 gives 2.745, shown as 2.75 and still in the
  // band, while 141 gives 2.76 and leaves it. The supply byte runs the other way: 102 means 5.12
  // V, 104 means 5.02 V, and 0 yields no voltage, hence the measurement error.
  const Case cases[] = {
      {10, 140, "LEDW = 2.75V [OK]"},
      {10, 141, "LEDW = 2.76V [Jiná barva nebo rezistor]"},
      {19, 102, "Napájení = 5.12V [Vysoké]"},
      {19, 104, "Napájení = 5.02V [OK]"},
      {19, 0, "Napájení = [Chyba měření]"},
      {7, 49, "VerzeHW = 1"},
      {14, 0, "Tlačítko = 0.00V [Zkrat/Sepnuto]"},
      {18, 255, "Piezo = 5.00V [Vysoké]"},
      {8, 0x21, "TestHTRC11001T (1) = 0x21 [Chyba]"},
      {13, 20, "LEDR = 0.39V [Zkrat na zem u LED]"},
  };
  for (const Case& c : cases) {
    uint8_t a[32] = {};
    // Bytes 7 to 19 of a healthy reader: hardware version, two HTRC tests, LEDs W, B, G and R,
    // button, SDA, SCL, INT, piezo, supply. Starting from these, the one byte replaced below is
    // the only deviation.
    const uint8_t good[13] = {25, 0x20, 0, 135, 132, 118, 97, 178, 168, 168, 168, 204, 104};
    std::memcpy(a + 7, good, sizeof good);
    a[c.at] = c.value;
    Screen s;
    ReaderServisView v = s.View();
    AppendRfidKXMeasurement(a, v);
    EXPECT_TRUE(s.Has(c.line)) << c.line << "\n" << Lines(s);
  }
  // A healthy reader passes every line.
  uint8_t a[32] = {};
  const uint8_t good[13] = {25, 0x20, 0, 135, 132, 118, 97, 178, 168, 168, 168, 204, 104};
  std::memcpy(a + 7, good, sizeof good);
  Screen s;
  ReaderServisView v = s.View();
  AppendRfidKXMeasurement(a, v);
  // Comparing the full text also fixes the order of the lines and the empty line after the last
  // one.
  EXPECT_EQ(Lines(s),
            "VerzeHW = 1\nTestHTRC11001T (1) = 0x20 [OK]\nTestHTRC11001T (2) = 0x00 [OK]\n"
            "LEDW = 2.65V [OK]\nLEDB = 2.59V [OK]\nLEDG = 2.31V [OK]\nLEDR = 1.90V [OK]\n"
            "Tlačítko = 3.49V [OK]\nSDA = 3.29V [OK]\nSCL = 3.29V [OK]\nINT = 3.29V [OK]\n"
            "Piezo = 4.00V [OK]\nNapájení = 5.02V [OK]\n\n");
  EXPECT_EQ(s.FormatOf("[OK]"), ReaderFmt::OK);
  // The version gets no verdict, so its whole line is a single piece in the neutral format.
  EXPECT_EQ(s.FormatOf("VerzeHW = 1"), ReaderFmt::Info);
}

TEST(ReaderServisLines, HelpTopicsOfResultLines) {
  // The topic is the part before " = ", " : " or " [", without the angle brackets. The hyphen in
  // the last case does not cut the text.
  const std::pair<const char*, const char*> cases[] = {
      {"LEDW = 2.75V [OK]", "LEDW"},
      {"<Nepodařilo se odeslat požadavek>", "Nepodařilo se odeslat požadavek"},
      {"Přiložte kartu : [0102030405]", "Přiložte kartu"},
      {"Verze PN512 = 0x83 [Chyba]", "Verze PN512"},
      {"Komunikace s PN512", "Komunikace s PN512"},
      {"Piezo [OK]", "Piezo"},
      {"Nelze inicializovat jednotku - konec", "Nelze inicializovat jednotku - konec"},
  };
  for (const auto& [line, topic] : cases) EXPECT_EQ(ReaderResultTopic(line), topic) << line;
}

TEST_F(ReaderServisBusTest, RfidKXSelfTestMeasuresThenReadsTheCard) {
  auto* dev = Add<sim::RfidKXReader>(72, 68);
  dev->card = {1, 2, 3, 4, 5};
  // Twelve polls come back without a card and the thirteenth brings it, which gives one dot and a
  // count of 13 below.
  dev->cardAfterPolls = 12;
  RfidKXServis servis(screen.View());
  servis.DeviceID = 72;
  servis.Test();
  // The streamed text is evaluated only when the assertion fails, so indexing the first message is
  // fine although the list is normally empty.
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(dev->measurementRequests, 1);
  EXPECT_TRUE(screen.Has("LEDW = 2.65V [OK]")) << Lines(screen);
  // Five bytes from byte 7 of a message 136 whose byte 5 is 6; a dot after
  // every tenth poll.
  EXPECT_EQ(screen.lines.back(), "Přiložte kartu : .[0102030405]");
  EXPECT_EQ(screen.FormatOf("[0102030405]"), ReaderFmt::OK);
  EXPECT_EQ(dev->cardPolls, 13);
  EXPECT_TRUE(screen.enabled);
  // The request: index 1, command 12, sub-code 0x80, length 8.
  bool seen = false;
  // Each matching frame overwrites the flag, so the last one sent decides.
  for (const auto& f : bus.SentOnBus())
    if (f.size() == 8 && f[0] == 1 && f[1] == 72 && f[5] == 12)
      seen = f[3] == 8 && f[4] == 1 && f[6] == 0x80;
  EXPECT_TRUE(seen);
}

TEST_F(ReaderServisBusTest, RfidKXSilentReaderEncipheredAndMissingCard) {
  auto* dev = Add<sim::RfidKXReader>(72, 68);
  // A measurement without an answer does not end the self-test: the error line is written and the
  // card step still runs.
  dev->silentMeasurement = true;
  RfidKXServis servis(screen.View());
  servis.DeviceID = 72;
  servis.Test();
  EXPECT_EQ(Lines(screen),
            "<Nepodařilo se odeslat požadavek>\n"
            "Přiložte kartu : ..........[Selhalo]\n");
  EXPECT_EQ(screen.FormatOf("<Nepodařilo se odeslat požadavek>"), ReaderFmt::Chyba);
  // The wait gives up after 100 polls; with a dot after each tenth that makes the ten dots above.
  EXPECT_EQ(dev->cardPolls, 100);

  dev->silentMeasurement = false;
  // An expired key ends the card step without a single dot, because waiting longer would not bring
  // a readable card number.
  dev->keyExpired = true;
  servis.Test();
  EXPECT_EQ(screen.lines.back(), "Přiložte kartu : [Šifrované spojení]");

  // A card whose count claims more bytes than its frame holds shows those
  // it holds.
  uint8_t f[64] = {4, 255, 72, 10, 0, 200, 136, 0xAA, 0xBB, 0};
  CardPollResult r;
  int last = 0;
  // Byte 3 gives a frame of 10 bytes with its sum in byte 9, so only bytes 7 and 8 can belong to
  // the card, although byte 5 claims 200.
  EXPECT_TRUE(CardPollFrame(f, r, last));
  EXPECT_EQ(r.hex, "AABB");
}

// --- the MIFARE/DESFire readers

TEST_F(ReaderServisBusTest, PN512SelfTestWalksItsStepsWithTheUser) {
  auto* dev = Add<sim::CardReader>(73, 57);
  // 131 is the 0x83 in the log. The wrong version is marked as an error and the steps after it run
  // all the same.
  dev->pn512Version = 131;
  dev->keyExpired = true;
  int beepReads = 0, ledReads = 0;
  // The hook runs after the request is recorded, so back() is the current one, and before the
  // reader answers, so a change made here already affects this answer.
  dev->onService = [&](sim::CardReader& r, uint8_t sub) {
    if (sub != 2) return;
    const uint8_t index = r.serviceRequests.back()[4];
    // The user wires D1 to BEEP after a few polls, the reader missing some.
    if (index == 5) {
      ++beepReads;
      // Reads 1 to 3 go unanswered, 4 and 5 find no wire, and 6 sees it. Unanswered reads must not
      // end the wait.
      if (beepReads <= 3)
        r.silentSubs.insert(2);
      else
        r.silentSubs.erase(2);
      if (beepReads == 6) r.d1BeepWired = true;
    }
    // LED R is laid on + at the fourth poll; then the reader falls silent.
    if (index == 10 && ++ledReads == 4) r.ledInputs = 1;
    // Only sub-code 2 falls silent. The LED2 G step therefore runs through its ten dots and fails,
    // while the reset is still answered.
    if (index == 12) r.silentSubs.insert(2);
  };
  // One answer is enough, as the piezo question is the only box this run shows.
  ui.answers = {mbYes};
  PN512Servis servis(57, screen.View());
  servis.DeviceID = 73;
  servis.Test();
  EXPECT_EQ(Lines(screen),
            "Komunikace s PN512\n"
            "Verze PN512 = 0x83 [Chyba]\n"
            "Délka selftestu = 64 [OK]\n"
            "Výsledek selftestu = 0 [OK]\n"
            "Piezo\n"
            "Piezo [OK]\n"
            "D1 a komparátor\n"
            "Spojte D1/TX a BEEP : [OK]\n"
            "Test D1/TX a BEEP [OK]\n"
            "LED\n"
            "LED1 R v klidu [OK]\n"
            "Připojte LED1 R na + : [OK]\n"
            "LED2 G v klidu [OK]\n"
            "Připojte LED2 G na + : ..........[Selhalo]\n"
            "Reset [OK]\n"
            "Přiložte kartu : [Šifrované spojení]\n\n");
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Píplo piezo?"});
  EXPECT_EQ(screen.FormatOf("Komunikace s PN512"), ReaderFmt::Nazev);
  EXPECT_EQ(screen.FormatOf("[Chyba]"), ReaderFmt::Selhalo);
  // The step ends with the very read that sees the wire; a seventh read would mean it polled on
  // after success.
  EXPECT_EQ(beepReads, 6);
  EXPECT_EQ(ledReads, 4);
  EXPECT_EQ(dev->beeps, 1);
  EXPECT_TRUE(screen.enabled);
  // Indexes 1 to 12 in order, then the reset.
  std::vector<int> indexes;
  // A waiting step repeats its index with each poll, so runs of equal indexes are folded into one.
  // A return to an earlier step would still show up.
  for (const auto& r : dev->serviceRequests)
    if (indexes.empty() || indexes.back() != r[4]) indexes.push_back(r[4]);
  EXPECT_EQ(indexes, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

// A close while the self-test waits for D1 to be wired (the reader silent)
// stops it there: no further step, no reset, the window usable again.
TEST_F(ReaderServisBusTest, AStoppedSelfTestEndsAtItsNextStep) {
  auto* dev = Add<sim::CardReader>(73, 57);
  int polls = 0;
  dev->onService = [&](sim::CardReader& r, uint8_t sub) {
    // The short circuit makes the counter advance only for pin reads of step 5.
    if (sub == 2 && r.serviceRequests.back()[4] == 5 && ++polls == 2) {
      r.silentSubs.insert(2);
      // Called in the middle of an exchange, as a window closed during the wait would do. With the
      // reader silent too, no answer can end the step instead.
      StopOperation();
    }
  };
  ui.answers = {mbYes};
  PN512Servis servis(57, screen.View());
  servis.DeviceID = 73;
  const int64_t t0 = clock.NowMs();
  servis.Test();
  // Measured on the virtual clock. A wait that ignored the stop would go on polling and also break
  // the count of two below.
  EXPECT_LT(clock.NowMs() - t0, 3000);
  EXPECT_EQ(polls, 2);
  for (const auto& r : dev->serviceRequests) EXPECT_LE(r[4], 5) << "a step after Stop";
  EXPECT_TRUE(screen.enabled);
}

TEST_F(ReaderServisBusTest, MifareKXMeasurementsAndARefusedStart) {
  struct Case {
    // The expected lines show the places: [1] is LEDG, [3] the exit button, [4] the supply and [5]
    // LEDW. The supply is inverse again: 1.2 gives 3.30 V, 1.3 gives 3.05 V, and 0 is a
    // measurement error.
    std::array<float, 6> measured;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {{1.85f, 2.00f, 2.17f, 3.3f, 1.2f, 1.0f},
       {"LEDG = 2.00V [OK]", "Napájení = 3.30V [OK]", "LEDW 1.00V [OK]"}},
      {{1.85f, 1.90f, 2.17f, 3.3f, 1.3f, 1.4f},
       {"LEDG = 1.90V [Nízké, jiná barva, zkrat]", "Napájení = 3.05V [Nízké]",
        "LEDW 1.40V [Nepřipojena]"}},
      {{1.85f, 0.40f, 2.17f, 3.3f, 0.0f, 1.0f},
       {"LEDG = 0.40V [Zkrat na zem u LED]", "Napájení = [Chyba měření]",
        "Odchodové tlačítko = 3.30V [Doprogramovat, až bude HW!!!]"}},
  };
  auto* dev = Add<sim::CardReader>(74, 69);
  dev->hwVersion = 2;
  PN512Servis servis(69, screen.View());
  servis.DeviceID = 74;
  for (const Case& c : cases) {
    dev->measured = c.measured;
    // Makes the card step end at once, so the rounds need not sit through the polls for a card.
    dev->keyExpired = true;
    // Supplied anew for each round, because each run asks about the piezo once. No gives "Piezo
    // [Selhalo]".
    ui.answers = {mbNo};
    servis.Test();
    EXPECT_EQ(screen.lines[0], "VerzeHW = 2");
    EXPECT_TRUE(screen.Has("Piezo [Selhalo]"));
    for (const auto& l : c.lines) EXPECT_TRUE(screen.Has(l)) << l << "\n" << Lines(screen);
  }
  EXPECT_EQ(screen.FormatOf("[Doprogramovat, až bude HW!!!]"), ReaderFmt::Selhalo);

  // A reader that refuses configuration mode ends the test at once.
  dev->SetPassword("jine");
  // With configuration mode off the window has to open it again, and the changed password makes
  // the reader refuse.
  dev->configMode = false;
  dev->serviceRequests.clear();
  servis.Test();
  // The exact text also shows that a run starts by clearing the log, which still held the third
  // round.
  EXPECT_EQ(Lines(screen), "Nelze inicializovat jednotku - konec\n");
  EXPECT_TRUE(dev->serviceRequests.empty());
}

TEST_F(ReaderServisBusTest, PinPagePollsAndCarriesOutAButtonAfterThePoll) {
  auto* dev = Add<sim::CardReader>(73, 57);
  dev->ledInputs = 0x02;
  dev->pinInputs = 0x11;
  PN512Servis servis(57, screen.View());
  servis.DeviceID = 73;
  servis.BusFree = true;
  // Starts on a whole millisecond, so that the narrow bounds on the read times below hold.
  AlignToMs();
  servis.PageChange();
  const int64_t t0 = clock.NowMs();
  // Configuration mode is opened right on the page change; the first pin read follows only a
  // second later.
  EXPECT_TRUE(dev->configMode);
  std::vector<int64_t> reads;
  bool pressed = false;
  dev->onService = [&](sim::CardReader&, uint8_t sub) {
    if (sub == 2) reads.push_back(clock.NowMs() - t0);
    // "Nastav" pressed while the second poll's exchange runs.
    if (sub == 2 && reads.size() == 2 && !pressed) {
      pressed = true;
      screen.outputs = {0x09, 0};
      servis.Nastav();
      // During a running exchange the button is only noted. Sending at once would put a second
      // request into the poll's exchange.
      EXPECT_TRUE(servis.CommandPending());
    }
  };
  // Reads fall near 1000, 1300, 1600 and 1900 ms. Even with up to 10 ms added to each step, the
  // fourth fits before 1950.
  clock.RunFor(1950);
  ASSERT_GE(reads.size(), 4u);
  EXPECT_GE(reads[0], 1000);
  EXPECT_LT(reads[0], 1010);
  EXPECT_GE(reads[1] - reads[0], 300);
  EXPECT_LT(reads[1] - reads[0], 310);
  // The button's request follows the poll's answer; the poll goes on.
  const std::vector<int> subs = Subs(dev->serviceRequests);
  // Must come first and be fatal, as the next line builds a range from three elements.
  ASSERT_GE(subs.size(), 3u);
  EXPECT_EQ((std::vector<int>(subs.begin(), subs.begin() + 3)), (std::vector<int>{2, 2, 1}));
  // Byte 7 carries the outputs the screen held when the button was pressed; byte 3 is the frame
  // length, 9.
  EXPECT_EQ(dev->serviceRequests[2][7], 0x09);
  EXPECT_EQ(dev->serviceRequests[2][3], 9);
  EXPECT_EQ(dev->outputs[0], 0x09);
  ASSERT_FALSE(screen.pins.empty());
  EXPECT_EQ(screen.pins.front(), (std::pair<uint8_t, uint8_t>{0x02, 0x11}));
  EXPECT_TRUE(screen.status.back());
  EXPECT_TRUE(ui.messages.empty());

  // A button the reader does not answer says so.
  dev->silentSubs.insert(3);
  servis.Beep();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nepodařilo se odeslat požadavek"});
  EXPECT_TRUE(servis.Polling());

  // Hiding stops the poll and ends manual control with a reset.
  servis.InitButton();
  EXPECT_TRUE(dev->manualControl);
  servis.Hide();
  EXPECT_FALSE(servis.Polling());
  EXPECT_FALSE(dev->configMode);
  // Taken after Hide, so requests made by Hide itself do not count and any later one must come
  // from a poll still running.
  const size_t n = dev->serviceRequests.size();
  clock.RunFor(1000);
  EXPECT_EQ(dev->serviceRequests.size(), n);
}

TEST_F(ReaderServisBusTest, PinPageResetAndALostReader) {
  auto* dev = Add<sim::CardReader>(74, 69);
  PN512Servis servis(69, screen.View());
  servis.DeviceID = 74;
  servis.PageChange();
  clock.RunFor(1100);
  ASSERT_FALSE(screen.status.empty());
  EXPECT_TRUE(screen.status.back());
  // A failed read shows the error and opens configuration mode again.
  dev->silentSubs.insert(2);
  // Switched off by hand, so that finding it on again proves the window reopened it after the
  // failed read.
  dev->configMode = false;
  clock.RunFor(310);
  EXPECT_FALSE(screen.status.back());
  EXPECT_TRUE(dev->configMode);
  dev->silentSubs.clear();
  // Emptied so that the lamp state checked next can come only from Reset, as the clock is not run
  // in between.
  screen.status.clear();
  servis.Reset();
  EXPECT_FALSE(screen.status.empty());
  EXPECT_TRUE(screen.status.back());
  EXPECT_TRUE(dev->configMode);
  EXPECT_TRUE(servis.Polling());
  // The Test page reads nothing.
  screen.firstPage = false;
  const size_t n = dev->serviceRequests.size();
  clock.RunFor(1000);
  EXPECT_EQ(dev->serviceRequests.size(), n);
}

// --- the Bluetooth reader

class BTServisBusTest : public ReaderServisBusTest {
 protected:
  sim::BTReaderDevice* dev = nullptr;
  void SetUp() override {
    ReaderServisBusTest::SetUp();
    dev = Add<sim::BTReaderDevice>(76, 58);
  }
  std::vector<std::pair<std::string, ReaderFmt>> Traffic() const {
    std::vector<std::pair<std::string, ReaderFmt>> out;
    for (const auto& p : screen.pieces)
      if (!p.first.empty()) out.push_back(p);
    return out;
  }
};

TEST_F(BTServisBusTest, MonitorShowsTheModuleTrafficOneLineEach) {
  BTServis servis(screen.View());
  servis.DeviceID = 76;
  servis.Shown();
  servis.Start();
  EXPECT_TRUE(dev->monitoring);
  EXPECT_TRUE(servis.Polling());
  servis.Odeslat("AT+NAME?");
  EXPECT_EQ(dev->moduleCommands, std::vector<std::string>{"AT+NAME?"});
  // Type 32 marks text received from the module. In the result below, 0x01, CR and LF are dropped
  // while 0x7F is kept.
  dev->MonitorMessage(bus, 32,
                      "RING\x01\r\n\x7f"
                      "x");
  // One tick fetches all the reader has queued.
  clock.RunFor(210);
  using P = std::pair<std::string, ReaderFmt>;
  EXPECT_EQ(Traffic(), (std::vector<P>{{"AT+NAME?", ReaderFmt::Tx},
                                       {"AT+NAME?", ReaderFmt::Tx},
                                       {"AT+NAME?OK", ReaderFmt::Rx},
                                       {"RING\x7f"
                                        "x",
                                        ReaderFmt::Rx}}));
  EXPECT_EQ(screen.lines.size(), 5u);
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];

  // An empty command sends nothing; one too long for its frame neither.
  servis.Odeslat("");
  servis.Odeslat(std::string(243, 'A'));
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Příkaz je příliš dlouhý, smí mít nejvýše 242 bajtů."});
  // Exactly at the limit. The count of two commands afterwards shows that neither the empty one
  // nor the one with 243 characters reached the module.
  servis.Odeslat(std::string(242, 'B'));
  ASSERT_EQ(dev->moduleCommands.size(), 2u);
  EXPECT_EQ(dev->moduleCommands[1], std::string(242, 'B'));

  servis.Stop();
  EXPECT_FALSE(dev->monitoring);
}

TEST_F(BTServisBusTest, StopAfterARefusedConfigurationModeLeavesTheTimerOff) {
  BTServis servis(screen.View());
  servis.DeviceID = 76;
  servis.Shown();
  servis.TimerOn();
  dev->SetPassword("jine");  // a password the window does not know
  dev->configMode = false;
  // Starts as true, so the check below also fails if the box never appears.
  bool heldAtTheBox = true;
  // Looks at the link while the box is open. It must be free by then, or the box would block other
  // exchanges until the user closes it.
  ui.onMessage = [&](const testing::ShownMessage&) { heldAtTheBox = LinkBusy(); };
  servis.Stop();
  // The hook refers to a local variable, so it is removed before that variable goes out of scope.
  ui.onMessage = {};
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nepodařilo se inicializovat konfiguraci"});
  EXPECT_FALSE(heldAtTheBox);
  EXPECT_FALSE(servis.Polling());
}

TEST_F(BTServisBusTest, OpeningIsEncipheredWithTheChallengeAndRetried) {
  BTServis servis(screen.View());
  servis.DeviceID = 76;
  // The bus record is cumulative; remembering its size limits the search below to frames of this
  // opening.
  const size_t from = bus.SentOnBus().size();
  servis.Otevrit();
  EXPECT_EQ(dev->doorOpenings, 1);
  ASSERT_EQ(dev->openBlocks.size(), 1u);
  EXPECT_EQ(std::memcmp(dev->openBlocks[0].data(), "Open door", 9), 0);
  const sim::Bytes* sent = nullptr;
  // Keeps the last matching frame, because login frames may precede the opening itself.
  for (size_t i = from; i < bus.SentOnBus().size(); ++i)
    if (bus.SentOnBus()[i][0] == 4) sent = &bus.SentOnBus()[i];
  ASSERT_NE(sent, nullptr);
  ASSERT_EQ(sent->size(), 24u);
  // Length 24 is seven leading bytes, a 16-byte enciphered block and the sum. The 17 counts the
  // command byte 30 together with the block.
  EXPECT_EQ((sim::Bytes(sent->begin(), sent->begin() + 7)),
            (sim::Bytes{4, 76, 255, 24, 0, 17, 30}));
  // The sum covers all bytes but the last and wraps at 256.
  uint8_t sum = 0;
  for (size_t i = 0; i + 1 < sent->size(); ++i) sum = uint8_t(sum + (*sent)[i]);
  EXPECT_EQ(sent->back(), sum);

  // A reader that does not hand out its challenge: Retry asks again.
  dev->loginFault = sim::ReaderDevice::LoginFault::NoChallenge;
  ui.answers = {mbRetry};
  // Cures the reader while the question is on screen, so the retry succeeds: two challenges asked,
  // one more door opening.
  ui.onMessage = [this](const testing::ShownMessage&) {
    dev->loginFault = sim::ReaderDevice::LoginFault::None;
  };
  const int before = dev->challenges;
  servis.Otevrit();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Zařízení neodpovídá (2). Opakovat?"});
  EXPECT_EQ(dev->challenges, before + 2);
  EXPECT_EQ(dev->doorOpenings, 2);
  ui.onMessage = nullptr;
}

TEST(ReaderServisLines, MonitorTextWithinItsFrame) {
  // [4, 255, id, L, 0, n, 33|32, text..., sum]
  uint8_t f[300] = {4, 255, 76, 13, 0, 6, 32, 'a', '\r', 'b', '\n', 'c', 0};
  std::string text;
  // Starts as the opposite of the expected value, so false must have been set by the call.
  bool tx = true;
  // The count 6 is the kind byte plus five text bytes, 7 to 11; byte 12 is the sum. CR and LF are
  // dropped, which leaves "abc".
  ASSERT_TRUE(BTMonitorText(f, text, tx));
  EXPECT_EQ(text, "abc");
  EXPECT_FALSE(tx);
  // A count beyond the frame reads only what the frame holds.
  f[5] = 250;
  // Byte 3 still says 13, so reading stops before the sum whatever the count claims.
  ASSERT_TRUE(BTMonitorText(f, text, tx));
  EXPECT_EQ(text, "abc");
  // Bytes that are not UTF-8 show as "?".
  f[7] = 0xC3;
  f[8] = 0xA1;
  f[9] = 0xFF;
  // Bytes C3 A1 form one valid character, FF alone becomes "?", the line feed is dropped and "c"
  // stays.
  ASSERT_TRUE(BTMonitorText(f, text, tx));
  EXPECT_EQ(text, "á?c");
  // Neither 32 nor 33, so the frame is not monitor text and is refused.
  f[6] = 31;
  EXPECT_FALSE(BTMonitorText(f, text, tx));
}

}  // namespace reader_servis_bus
}  // namespace vemo
