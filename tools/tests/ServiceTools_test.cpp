// The service hub's bus work, the line measurement and the acoustic check end
// to end against the simulated configurator and devices on the virtual
// clock, and their formulas, verdicts and colours.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "buslink/tests/support/BusBytes.h"
#include "buslink/tests/support/SimFixture.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "tools/ServisControl.h"
#include "tools/VysledkyAkustiky.h"
#include "tools/ZmeritLinku.h"

namespace vemo {
namespace {

using sim::Bytes;

// Fixture for tests that go through a whole service action. Each test lists devices in the
// program's global list, puts simulated twins on the virtual bus, queues the prompt answers, runs
// the action and then reads three things: the frames sent, the last message box and the changed
// list entry.
class ServiceToolsTest : public testing::SimFixture {
 protected:
  // The base fixture comes up first, then the global registry and list are emptied so that indexes
  // start from 0 in each test. Only types 31 and 9 get names here, and the tester table test
  // relies on type 200 having none.
  void SetUp() override {
    SimFixture::SetUp();
    ResetDeviceRegistry();
    ResetDeviceList();
    Hw().DevTypes = {{31, "Zdroj", "Zdr"}, {9, "Telefon", "Tel"}};
  }
  // Undoes SetUp in reverse order, so the global lists are emptied while the simulated hardware
  // still stands.
  void TearDown() override {
    ResetDeviceList();
    ResetDeviceRegistry();
    SimFixture::TearDown();
  }
  // A listed device with its random number, and its simulated twin.
  int Listed(int id, std::array<uint8_t, 4> info = {0x12, 0x34, 0x56, 0x78}) {
    const int index = AddDevice(id, 31);
    // The list entry and the twin hold the same four bytes, because the ID change sends the
    // entry's random number to the device.
    Devices()[size_t(index)].ListInfo = info;
    // Cleared so that a later value of 1 can only come from the action under test.
    Devices()[size_t(index)].Zmena = 0;
    sim::SimDevice& d = bus.AddGeneric(id, 31);
    d.listInfo = info;
    return index;
  }
  // Bus frames the configurator put on the bus with this command (byte 5).
  std::vector<Bytes> OnBus(uint8_t cmd) const {
    std::vector<Bytes> out;
    // The size check comes first, because a frame of five bytes or fewer has no byte 5 to compare.
    for (const Bytes& f : bus.SentOnBus())
      if (f.size() > 5 && f[5] == cmd) out.push_back(f);
    return out;
  }
  std::string LastText() const { return ui.messages.empty() ? "" : ui.messages.back().text; }
  // Virtual time at which a message box appeared. The tests of waiting times fill it from the
  // onMessage hook, since by the time the call returns the clock may have moved on.
  int64_t shownAtUs = 0;
};

// ---- quick list and the tester's own address

TEST_F(ServiceToolsTest, QuickListReadsDecimalAndAsksAllForAnythingElse) {
  EXPECT_EQ(QuickListDestination("abc"), 0);
  EXPECT_EQ(QuickListDestination(""), 0);
  EXPECT_EQ(QuickListDestination("0"), 0);
  EXPECT_EQ(QuickListDestination("42"), 42);
}

TEST_F(ServiceToolsTest, TesterOwnAddressOutsideOneTo255BecomesFF) {
  // The text is read as hexadecimal without a prefix: "7f" is 127, while "100" is 256 and so out
  // of range. Zero, empty text and "$10" also end at 255.
  const std::pair<std::string, int> cases[] = {
      {"0", 255}, {"100", 255}, {"", 255}, {"xyz", 255}, {"$10", 255}, {"FF", 255}, {"7f", 127},
      {"1", 1}};
  for (const auto& [text, address] : cases) {
    // A copy is needed because the function rewrites its argument: it becomes "FF" whenever the
    // result is 255, and otherwise keeps the typed form, such as the lower case "7f".
    std::string t = text;
    EXPECT_EQ(TesterOwnAddress(t), address) << text;
    EXPECT_EQ(t, address == 255 ? "FF" : text) << text;
  }
}

TEST_F(ServiceToolsTest, TesterTablesComeFromTheDeviceList) {
  TesterIdTables ids;
  // No device 7 is listed, so this entry must be wiped: the fill has to clear old rows and not
  // just overwrite those of listed devices.
  ids.TypeName[7] = "stale";
  AddDevice(10, 31);
  // Type 200 has no name in DevTypes, so the table shows its number as four hexadecimal digits:
  // 200 is 00C8.
  AddDevice(12, 200);
  Devices()[1].Popis = "Sklep";
  FillTesterIdTables(ids);
  EXPECT_EQ(ids.TypeName[7], "");
  EXPECT_EQ(ids.TypeCode[10], 31);
  EXPECT_EQ(ids.TypeName[10], "Zdroj");
  EXPECT_EQ(ids.TypeCode[12], 200);
  EXPECT_EQ(ids.TypeName[12], "00C8");
  EXPECT_EQ(ids.Description[12], "Sklep");
}

// ---- hardware ID change

TEST_F(ServiceToolsTest, IdChangeSendsTheRandomNumberAndTheEntryTakesTheNewId) {
  // A single nonzero byte is enough for a valid random number; all four at zero are refused, as
  // the "zeros" case further down shows.
  const int index = Listed(20, {0, 0, 0, 1});
  ui.promptAnswers.push_back({true, "33"});
  EXPECT_TRUE(ChangeHardwareId(index));
  EXPECT_EQ(ui.prompts.back(), "Změna ID|Zadejte nové ID");
  const std::vector<Bytes> sent = OnBus(ccChangeId);
  ASSERT_EQ(sent.size(), 1u);
  // Byte 3 is the frame length including the checksum, 12 here. The command in byte 5 is followed
  // by the four bytes of the random number and then the new ID, 33.
  EXPECT_EQ(sent[0], testing::WithSum({1, 20, 255, 12, 0, 42, 0, 0, 0, 1, 33, 0}));
  EXPECT_EQ(LastText(), "Nové ID úspěšně zavedeno do zařízení");
  EXPECT_EQ(ui.messages.back().kind, MsgKind::Information);
  EXPECT_EQ(Devices()[size_t(index)].ID, 33);
  EXPECT_EQ(Devices()[size_t(index)].Zmena, 1);
  // The simulated device has moved too: it now answers the lookup under 33 and has kept its type.
  EXPECT_EQ(bus.Find(33)->type, 31);
}

TEST_F(ServiceToolsTest, IdChangeConfirmedFromTheOldIdCountsToo) {
  const int index = Listed(20);
  // The device confirms from address 20 although it was told to become 21. The change must accept
  // this answer as well, or the list would keep an ID the device no longer has.
  bus.Find(20)->idChangeFromOld = true;
  ui.promptAnswers.push_back({true, "21"});
  EXPECT_TRUE(ChangeHardwareId(index));
  EXPECT_EQ(Devices()[size_t(index)].ID, 21);
}

// Each case ends at a different check, and none may send the change command or alter the entry.
// The flag traffic tells the checks made in the program alone from the one that has to ask the bus
// whether the ID is taken.
TEST_F(ServiceToolsTest, IdChangeStopsWithItsMessage) {
  struct Case {
    const char* name;
    std::array<uint8_t, 4> info;
    std::string typed;
    std::string text;
    bool traffic;
  };
  // "zeros" queues no answer because the refusal comes before the prompt. "$20" would be 32 in
  // hexadecimal, so its refusal shows that IDs are read as decimal only. 255 lies just past the
  // upper limit of 254.
  const Case cases[] = {
      {"listed", {1, 2, 3, 4}, "12", "Zařízení s tímto číslem již existuje v seznamu", false},
      {"zeros", {0, 0, 0, 0}, "", "Zařízení nemá přiřazeno náhodné číslo\r\n", false},
      {"text", {1, 2, 3, 4}, "abc", "ID musí být číslo v rozsahu 1 až 254", false},
      {"255", {1, 2, 3, 4}, "255", "ID musí být číslo v rozsahu 1 až 254", false},
      {"hex", {1, 2, 3, 4}, "$20", "ID musí být číslo v rozsahu 1 až 254", false},
      {"answers", {1, 2, 3, 4}, "30", "Zařízení s číslem 30 existuje v systému", true},
  };
  for (const Case& c : cases) {
    // SetUp runs once per test and not once per case, so the list, bus and messages are emptied
    // here. Device 12 is then listed but not on the bus, and device 30 is on the bus but not
    // listed, which separates the "listed" and "answers" cases.
    ResetDeviceList();
    bus.RemoveAll();
    ui.messages.clear();
    AddDevice(12, 31);
    const int index = Listed(20, c.info);
    bus.AddGeneric(30, 9);
    // Cleared last, so the trace holds only what the call itself sends.
    bus.ClearTrace();
    if (!c.typed.empty()) ui.promptAnswers.push_back({true, c.typed});
    EXPECT_FALSE(ChangeHardwareId(index)) << c.name;
    ASSERT_FALSE(ui.messages.empty()) << c.name;
    // A match at position 0 makes this a prefix test, so a message may go on after the expected
    // text.
    EXPECT_EQ(LastText().rfind(c.text, 0), 0u) << c.name << ": " << LastText();
    EXPECT_EQ(!bus.Trace().empty(), c.traffic) << c.name;
    EXPECT_TRUE(OnBus(ccChangeId).empty()) << c.name;
    EXPECT_EQ(Devices()[size_t(index)].ID, 20) << c.name;
  }
}

TEST_F(ServiceToolsTest, IdChangeWithoutConfirmationGivesUpAfterOneSecond) {
  const int index = Listed(20);
  bus.Find(20)->idChangeConfirms = false;
  ui.promptAnswers.push_back({true, "21"});
  ui.onMessage = [this](const testing::ShownMessage&) { shownAtUs = clock.NowUs(); };
  EXPECT_FALSE(ChangeHardwareId(index));
  EXPECT_EQ(LastText(), "Žádné zařízení nepotvrdilo změnu ID");
  int64_t sentUs = 0;
  // The trace holds writes to the configurator, where four bytes precede the bus frame. The
  // command at frame byte 5 is therefore at index 9. The loop keeps the last match, so the wait is
  // measured from the final sending.
  for (const auto& e : bus.Trace())
    if (e.fromPc && e.bytes.size() > 9 && e.bytes[0] == 1 && e.bytes[9] == ccChangeId) sentUs = e.us;
  // The lower bound proves that the full second is waited, the upper one that giving up takes at
  // most another 100 ms.
  EXPECT_GE(shownAtUs - sentUs, 1000'000);
  EXPECT_LT(shownAtUs - sentUs, 1100'000);
  EXPECT_EQ(Devices()[size_t(index)].ID, 20);
}

TEST_F(ServiceToolsTest, IdChangeWithoutSelectionOrConfigurator) {
  EXPECT_FALSE(ChangeHardwareId(-1));
  EXPECT_EQ(LastText(), "Vyberte zařízení v seznamu");
  const int index = Listed(20);
  // Here the configurator itself is mute, which must give a different message from a device that
  // does not answer.
  bus.SetSilent(true);
  ui.promptAnswers.push_back({true, "21"});
  EXPECT_FALSE(ChangeHardwareId(index));
  EXPECT_EQ(LastText(), "USB konfigurátor neodpovídá, zkuste to znovu");
}

// ---- bus statistics

TEST_F(ServiceToolsTest, StatisticsShowEveryCounterAndQuestionMarksForMissingOnes) {
  const int index = Listed(20);
  // A counter of -1 gets no reply and is shown as "?", while 0 is a real reading and is shown as
  // "0". 0x2710 is 10000.
  bus.Find(20)->busCounters = {0x2710, 5, 6, -1, 0, 65535};
  BusCounterTexts t;
  EXPECT_TRUE(ReadBusStatistics(index, BusStatisticsRead::Show, t));
  EXPECT_EQ(t, (BusCounterTexts{"10000", "5", "6", "?", "0", "65535"}));
  const std::vector<Bytes> asked = OnBus(ccReadBusCounter);
  ASSERT_EQ(asked.size(), 6u);
  // Counters are numbered from 1 on the bus, so the fourth request carries 4. That is the one left
  // unanswered, and the count of six requests shows that reading went on after it.
  EXPECT_EQ(asked[3], testing::WithSum({1, 20, 255, 8, 0, 43, 4, 0}));
  EXPECT_EQ(OnBus(2).size(), 1u);  // the session is closed
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ServiceToolsTest, StatisticsWithoutCounterOneAreNotSupported) {
  const int index = Listed(20);
  // Show takes counter 1 as the test of support: without it, one request goes out and the rest are
  // skipped, although counters 2 to 6 would answer.
  bus.Find(20)->busCounters = {-1, 5, 6, 7, 8, 9};
  BusCounterTexts t;
  size_t closedAtTheBox = 0;
  // Counts the closing frames at the moment the box opens. A count taken after the call could not
  // tell whether the session was closed before or after the user dismissed the box.
  ui.onMessage = [&](const testing::ShownMessage&) { closedAtTheBox = OnBus(2).size(); };
  EXPECT_FALSE(ReadBusStatistics(index, BusStatisticsRead::Show, t));
  ui.onMessage = {};
  EXPECT_EQ(LastText(), "Funkce není podporována");
  EXPECT_EQ(OnBus(ccReadBusCounter).size(), 1u);
  EXPECT_EQ(OnBus(2).size(), 1u);
  EXPECT_EQ(closedAtTheBox, 1u);  // the session ended before the box
  // Reload only refreshes the grid.
  ui.messages.clear();
  EXPECT_TRUE(ReadBusStatistics(index, BusStatisticsRead::Reload, t));
  EXPECT_EQ(t, (BusCounterTexts{"?", "5", "6", "7", "8", "9"}));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ServiceToolsTest, StatisticsClearEveryCounterAndEndTheSession) {
  const int index = Listed(20);
  EXPECT_TRUE(ClearBusStatistics(index));
  const std::vector<Bytes> cleared = OnBus(ccClearBusCounter);
  ASSERT_EQ(cleared.size(), 6u);
  // As with reading, the number after the command runs from 1, so the last of the six frames
  // carries 6.
  EXPECT_EQ(cleared[5], testing::WithSum({1, 20, 255, 10, 0, 44, 6, 0, 0, 0}));
  EXPECT_EQ(bus.Find(20)->busCounters, (std::array<int32_t, 6>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(OnBus(2).size(), 1u);
}

TEST_F(ServiceToolsTest, StatisticsNeedASelectedDeviceThatAnswers) {
  BusCounterTexts t;
  EXPECT_FALSE(ReadBusStatistics(-1, BusStatisticsRead::Show, t));
  EXPECT_EQ(LastText(), "Vyberte nejdříve zařízení v seznamu");
  // Listed without a twin, so the device check fails and no clearing frame may follow.
  const int index = AddDevice(20, 31);  // nothing answers at 20
  EXPECT_FALSE(ClearBusStatistics(index));
  EXPECT_EQ(LastText(), "Zařízení neodpovídá, zkuste to znovu");
  EXPECT_TRUE(OnBus(ccClearBusCounter).empty());
}

// ---- line measurement: formulas

TEST(LineMeasurement, DropAndDelaysWithVerdictsGaugesAndColours) {
  // The drop is a 16-bit value, high byte first, at about 0.0293 V per step: 34 steps are just
  // under 1 V, which the label rounds to 1.00 and the gauge cuts to 99 hundredths. A delay step is
  // about 0.1215 us, so 41 steps give 4.98 us.
  TLineResults r;
  ShowLineReply({0x00, 0x22, 41, 20}, r);
  EXPECT_EQ(r.UbytekLabel.Text, "1.00 V (Dobré)");
  EXPECT_EQ(r.UbytekGauge.Progress, 99);
  EXPECT_EQ(r.UbytekGauge.Color, RGBToColor(203, 255, 0));
  EXPECT_EQ(r.ZPLabel1.Text, "4.98 us (Výborné)");
  EXPECT_EQ(r.ZP1Gauge.Progress, 24);
  // The two delays have separate limits: 2.43 us is only "Dobré" here, while 4.98 us is "Výborné"
  // for the first one.
  EXPECT_EQ(r.ZPLabel2.Text, "2.43 us (Dobré)");
  ShowLineReply({0x01, 0x00, 42, 60}, r);
  EXPECT_EQ(r.ZPLabel1.Text, "5.10 us (Dobré)");
  EXPECT_EQ(r.UbytekLabel.Text, "7.51 V (Nemůže fungovat)");
  // 256 steps are 7.51 V, which would be 751 on the scale of hundredths, so the gauge stops at its
  // end, 250.
  EXPECT_EQ(r.UbytekGauge.Progress, 250);
  EXPECT_EQ(r.UbytekGauge.Color, RGBToColor(255, 0, 0));
  EXPECT_EQ(r.ZPLabel2.Text, "7.29 us (Nedostatečné)");
  EXPECT_EQ(r.ZP2Gauge.Progress, 72);
}

// The colour depends on the position within the range: red at both ends, yellow a quarter of the
// way in and green in the middle, so a voltage too high warns like one too low.
TEST(LineMeasurement, VoltageGaugesRunRedYellowGreenYellowRed) {
  EXPECT_EQ(ZoneColor(0, 400), RGBToColor(255, 0, 0));
  EXPECT_EQ(ZoneColor(200, 400), RGBToColor(0, 255, 0));
  EXPECT_EQ(ZoneColor(100, 400), RGBToColor(255, 255, 0));
  EXPECT_EQ(ZoneColor(400, 400), RGBToColor(255, 0, 0));
  TLineResults r;
  ShowLineVoltages(5.0, 15.0, 15.0, r);
  EXPECT_EQ(r.DNapetiLabel.Text, "5.00 V OK");
  EXPECT_EQ(r.DNapetiGauge.Progress, 200);
  EXPECT_EQ(r.DNapetiGauge.Color, RGBToColor(0, 255, 0));
  EXPECT_EQ(r.ANapetiGauge.Progress, 200);
  EXPECT_EQ(r.NapajeniGauge.Progress, 300);
  EXPECT_EQ(r.NapajeniGauge.Color, RGBToColor(0, 255, 0));
  // The first gauge starts at 3 V and moves 100 per volt, so 5 V stood at 200, its green middle.
  // The supply gauge moves 20 per volt: 15 V is 300 and 30 V is 600.
  ShowLineVoltages(3.0, 17.0, 30.0, r);
  EXPECT_EQ(r.DNapetiLabel.Text, "3.00 V Nízké");
  EXPECT_EQ(r.DNapetiGauge.Progress, 0);
  EXPECT_EQ(r.ANapetiLabel.Text, "17.00 V Vysoké");
  EXPECT_EQ(r.NapajeniLabel.Text, "30.00 V Vysoké");
  EXPECT_EQ(r.NapajeniGauge.Progress, 600);
}

TEST(LineMeasurement, TerminatingResistors) {
  struct Case {
    double s, a;
    std::string text;
    TColor background;
    int n;
  };
  // The count rises with line A divided by what it lacks to the supply: 6.32 / 8.68 = 0.73 gives
  // 1, 8.8125 / 6.1875 = 1.42 gives 2 and 14.4 / 0.6 = 24 gives 34. For a short, a count of zero
  // or an error the number handed back is 1, whatever the label says.
  const Case cases[] = {
      {15.0, 14.4, "Počet rezistorů = 34", clRed, 34},
      {15.0, 14.8, "Zkrat audio na +", clRed, 1},
      {15.0, 0.3, "Počet rezistorů = 0", clRed, 1},
      {15.0, 2.0, "Počet rezistorů = Chyba měření", clDefault, 1},
      {15.0, 8.8125, "Počet rezistorů = 2", clRed, 2},
      {15.0, 6.32, "Počet rezistorů = 1", clDefault, 1},
      // A supply below line A counts as 15 V.
      {5.0, 14.4, "Počet rezistorů = 34", clRed, 34},
      // A low supply equal to line A leaves nothing to divide.
      {6.0, 6.0, "Počet rezistorů = Chyba měření", clDefault, 1},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a path that forgets to set the count fails.
    int n = -1;
    const LineLabel l = CountResistors(c.s, c.a, n);
    EXPECT_EQ(l.Text, c.text) << c.s << " " << c.a;
    EXPECT_EQ(l.Background, c.background) << c.text;
    EXPECT_EQ(n, c.n) << c.text;
  }
}

TEST(LineMeasurement, AudioConnection) {
  // The first two dates are one day apart and lie on either side of the limit for old firmware. A
  // date that could not be read counts as old.
  const FirmwareDate old{true, 1, 3, 2018}, fresh{true, 2, 3, 2018}, unknown{};
  LineLabel l{"Chyba", clDefault};
  EXPECT_TRUE(AudioConnection(0, 15, 15, 1, old, l));
  EXPECT_EQ(l.Text, "Zařízení má starý firmware (připojení nelze zjistit)");
  EXPECT_TRUE(AudioConnection(0, 15, 15, 1, unknown, l));
  EXPECT_EQ(l.Text, "Zařízení má starý firmware (připojení nelze zjistit)");
  EXPECT_TRUE(AudioConnection(0, 15, 15, 1, fresh, l));
  EXPECT_EQ(l.Text, "Zařízení odmítá odpovědět (je použiváno?)");
  EXPECT_TRUE(AudioConnection(255, 15, 15, 1, fresh, l));
  EXPECT_EQ(l.Text, "Funkce není podporována");
  EXPECT_TRUE(AudioConnection(7, 15, 12.5, 1, fresh, l));
  EXPECT_EQ(l.Text, "Připojení OK (Rozdíl 2.50V)");
  EXPECT_EQ(l.Background, clDefault);
  // The required difference depends on the resistor count: 1.50 V is too little with one resistor
  // but enough with two.
  EXPECT_TRUE(AudioConnection(7, 15, 13.5, 0, fresh, l));  // N taken as 1
  EXPECT_EQ(l.Text, "Připojení audio nefunkční (Rozdíl 1.50V)");
  EXPECT_EQ(l.Background, clRed);
  EXPECT_TRUE(AudioConnection(7, 15, 13.5, 2, fresh, l));
  EXPECT_EQ(l.Text, "Připojení OK (Rozdíl 1.50V)");
  l = {"Chyba", clDefault};
  // A negative code returns false and must leave the label as it was, which is why it is set again
  // just above.
  EXPECT_FALSE(AudioConnection(-2, 15, 0, 1, fresh, l));
  EXPECT_EQ(l.Text, "Chyba");
}

// ---- line measurement on the bus

class LineMeasurementTest : public ServiceToolsTest {
 protected:
  void SetUp() override {
    ServiceToolsTest::SetUp();
    index = Listed(20);
    // Connecting the device pulls line A down by 26 steps, from 128 to 102.
    bus.Find(20)->audioLoad = 26;
    bus.lineBytes = {43, 128, 128};  // 5.04, 15.0 and 15.0 V
    bus.lineResistors = 2;
  }
  // Counts the writes of the two-byte cancel command, which is expected only when a measurement is
  // abandoned.
  int CountCancel() const { return CountWrites({6, 2}); }
  int index = 0;
  TLineResults r;
};

TEST_F(LineMeasurementTest, FillsEveryResultAndEndsTheSession) {
  bus.Find(20)->lineReply = {0x00, 0x22, 41, 20};
  EXPECT_TRUE(MeasureLine(index, r));
  EXPECT_TRUE(ui.messages.empty()) << LastText();
  // The configurator got the type-15 request for device 20.
  const Bytes request = testing::WithSum({15, 20, 255, 12, 0, 12, 0, 0, 2, 0, 0, 0});
  // The bus frame travels behind a four-byte header whose second byte is the total length: 4 + 12
  // = 16.
  Bytes command{24, 16, 1, 0};
  command.insert(command.end(), request.begin(), request.end());
  EXPECT_EQ(CountWrites(command), 1);
  EXPECT_EQ(progress.titles.back(), "Čekám na odpověď");
  EXPECT_FALSE(progress.gauge2);
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(r.UbytekLabel.Text, "1.00 V (Dobré)");
  EXPECT_EQ(r.ZPLabel1.Text, "4.98 us (Výborné)");
  EXPECT_EQ(r.DNapetiLabel.Text, "5.04 V OK");
  EXPECT_EQ(r.NapajeniLabel.Text, "15.00 V OK");
  EXPECT_EQ(r.AResistorsLabel.Text, "Počet rezistorů = 2");
  // Line A drops from 15.00 V to 102 steps (11.95 V, 12.61 V corrected)
  // while the device is connected.
  EXPECT_EQ(r.APripojeniLabel.Text, "Připojení OK (Rozdíl 2.39V)");
  // The line test is switched on with 255 and must be switched off again with 0, exactly once
  // each, or the line would stay under test after the measurement.
  EXPECT_EQ(CountWrites({19, 3, 255}), 1);
  EXPECT_EQ(CountWrites({19, 3, 0}), 1);
  EXPECT_EQ(bus.lineTest, 0);
  EXPECT_EQ(OnBus(2).size(), 1u);
  EXPECT_EQ(CountCancel(), 0);
}

TEST_F(LineMeasurementTest, OldFirmwareRefusingTheConnectionCheck) {
  sim::SimDevice& d = *bus.Find(20);
  // Code 0 is a refusal, and only the firmware date decides how it is explained. The measurement
  // as a whole still succeeds.
  d.lineMeasureCode = 0;
  d.fwDay = 1, d.fwMonth = 3, d.fwYear = 18;
  EXPECT_TRUE(MeasureLine(index, r));
  EXPECT_EQ(r.APripojeniLabel.Text, "Zařízení má starý firmware (připojení nelze zjistit)");
  // The fields now hold a later date, but the device does not support reading it, so the result is
  // the same as for old firmware.
  d.fwDateSupported = false;
  d.fwDay = 1, d.fwMonth = 1, d.fwYear = 24;
  EXPECT_TRUE(MeasureLine(index, r));
  EXPECT_EQ(r.APripojeniLabel.Text, "Zařízení má starý firmware (připojení nelze zjistit)");
}

TEST_F(LineMeasurementTest, NoReplyWithinFiveSecondsCancelsWithItsMessage) {
  bus.Find(20)->lineReplyDelayMs = -1;
  // A marker: a failed measurement must leave earlier results on the form untouched.
  r.UbytekLabel.Text = "before";
  ui.onMessage = [this](const testing::ShownMessage&) { shownAtUs = clock.NowUs(); };
  const int64_t start = clock.NowUs();
  EXPECT_FALSE(MeasureLine(index, r));
  EXPECT_EQ(LastText(), "Došlo k chybě, zařízení neodpovídá");
  EXPECT_GE(shownAtUs - start, 5000'000);
  // The progress gauge counts the wait in milliseconds, so it ends at the full five seconds.
  EXPECT_EQ(progress.pos, 5000);
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(CountCancel(), 1);
  EXPECT_EQ(r.UbytekLabel.Text, "before");
}

TEST_F(LineMeasurementTest, StopDuringTheWaitEndsSilentlyButCancels) {
  bus.Find(20)->lineReplyDelayMs = 3000;
  // Hiding the progress window is how Stop reaches the wait. It happens at 500 ms, well before the
  // reply due at 3000 ms.
  progress.onUpdate = [](testing::FakeProgress& p) {
    if (p.pos >= 500) p.visible = false;
  };
  EXPECT_FALSE(MeasureLine(index, r));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(CountCancel(), 1);
  // The cancelled reply never comes.
  clock.RunFor(4000);
  // The clock has run 4000 ms past the stop, beyond the time the reply was due, so a reply that
  // was still pending would be in the trace.
  for (const auto& e : bus.Trace()) EXPECT_FALSE(!e.fromPc && e.bytes[0] == 24);
}

TEST_F(LineMeasurementTest, NeedsASelectedDeviceThatAnswers) {
  EXPECT_FALSE(MeasureLine(-1, r));
  EXPECT_EQ(LastText(), "Vyberte nejdříve zařízení v seznamu, pomocí kterého budete linku měřit");
  bus.MuteDevice(20, true);
  EXPECT_FALSE(MeasureLine(index, r));
  EXPECT_EQ(LastText(), "Zařízení neodpovídá, zkuste to znovu");
}

// ---- acoustic crosstalk

TEST(Acoustics, VerdictsInTheirOrder) {
  // The voltage of line A is judged before the crosstalk: at 7 V even a crosstalk of 10 gives the
  // hint about a missing call and not a crosstalk verdict.
  EXPECT_EQ(AcousticVerdict(0.5, 0), "Zkrat na lince A");
  EXPECT_EQ(AcousticVerdict(5, 0), "Nízké napětí na lince A");
  EXPECT_EQ(AcousticVerdict(7, 10), "Malé průměrné napětí, neprobíhá v systému hovor?");
  EXPECT_EQ(AcousticVerdict(15, 1.4), "Přeslechy OK");
  // Each limit belongs to the worse verdict: 1.4 is still good, while exactly 1.5 is already
  // borderline.
  EXPECT_EQ(AcousticVerdict(15, 1.5),
            "Přeslechy na hranici použitelnosti handsfree\r\nDoporučení - zeslabit citlivost "
            "mikrofonu a/nebo reproduktoru. Pro handsfree lze vylepšit parametry vložením mezi "
            "reproduktor a kov bublinkový plast s dírou pro zmenšení rezonance.");
  EXPECT_EQ(AcousticVerdict(15, 3.5).rfind(
                "Přeslechy nepoužitelné pro handsfree, hlasité ozvuky ve sluchátku\r\nDoporučení", 0),
            0u);
  EXPECT_EQ(AcousticVerdict(15, 6).rfind("Přeslechy tak silné, že může začít samo vazbit. "
                                         "Nepoužitelné pro provoz.\r\nDoporučení",
                                         0),
            0u);
}

TEST(Acoustics, BarsOfTheChart) {
  // In a chart 360 wide the bars are 44 wide and start 80 apart, the first at 36. Full height is
  // 7, so 3.5 takes half of 220 and its top is at 110.
  const AcousticBar b = AcousticBarFor(1, 3.5, 360, 220);
  EXPECT_EQ(b.Left, 36);
  EXPECT_EQ(b.Right, 80);
  EXPECT_EQ(b.Top, 110);
  EXPECT_EQ(b.Bottom, 220);
  EXPECT_EQ(b.Color, TColor(0x00E3E3));
  EXPECT_EQ(b.Text, "3.5");
  const AcousticBar last = AcousticBarFor(4, 9.0, 360, 220);
  EXPECT_EQ(last.Left, 276);
  EXPECT_EQ(last.Right, 320);
  // 9.0 exceeds the full height of 7, so the bar is cut at the top edge while its text may still
  // show the value.
  EXPECT_EQ(last.Top, 0);
  EXPECT_EQ(last.Color, TColor(0x0000FF));
  EXPECT_EQ(AcousticBarFor(2, 1.0, 360, 220).Color, TColor(0xFFA080));
  EXPECT_EQ(AcousticBarFor(3, 1.5, 360, 220).Color, TColor(0x40FF40));
  EXPECT_EQ(AcousticBarFor(3, 0, 360, 220).Top, 220);
}

TEST_F(ServiceToolsTest, AcousticStepsSampledOnLineA) {
  const int index = Listed(40);
  sim::SimDevice& d = *bus.Find(40);
  d.acousticSwing = {0, 0, 0, 0};
  TAcousticResult r;
  EXPECT_TRUE(MeasureAcoustics(index, r));
  EXPECT_TRUE(ui.messages.empty()) << LastText();
  EXPECT_EQ(r.Pk, (std::array<double, 4>{0, 0, 0, 0}));
  EXPECT_NEAR(r.Uavg, 15.06, 0.005);
  EXPECT_EQ(AcousticVerdict(r.Uavg, 0), "Přeslechy OK");
  clock.RunFor(50);  // the end of the test goes out without an answer awaited
  std::vector<uint8_t> xs;
  // Byte 6, just after the command, is the step's level. Four levels are sampled and the closing 0
  // is not, hence five frames but four sampler armings.
  for (const Bytes& f : OnBus(ccAcousticStep)) xs.push_back(f[6]);
  EXPECT_EQ(xs, (std::vector<uint8_t>{255, 191, 127, 63, 0}));
  EXPECT_EQ(bus.samplerArmings, 4);
  EXPECT_EQ(bus.sampler.period, 200);

  // A sampler step is 30 / 255 V, so a swing of 17 steps is 2 V, 51 is 6 V and 102 is 12 V. The
  // second run reuses the result and must replace the zeros of the first.
  d.acousticSwing = {17, 51, 102, 0};
  EXPECT_TRUE(MeasureAcoustics(index, r));
  EXPECT_NEAR(r.Pk[0], 2.0, 1e-9);
  EXPECT_NEAR(r.Pk[1], 6.0, 1e-9);
  EXPECT_NEAR(r.Pk[2], 12.0, 1e-9);
  EXPECT_EQ(r.Pk[3], 0);
}

TEST_F(ServiceToolsTest, AcousticCheckEndsAtASilentOrUnsupportingDevice) {
  const int index = Listed(40);
  sim::SimDevice& d = *bus.Find(40);
  TAcousticResult r;
  // -1 stands for no answer and 0 for an answer that refuses the function. Both end the check at
  // the first step, before the sampler is armed, as the count of 0 armings below confirms.
  d.acousticCode = -1;
  EXPECT_FALSE(MeasureAcoustics(index, r));
  EXPECT_EQ(LastText(), "Zařízení neodpovídá");
  EXPECT_EQ(ui.messages.back().kind, MsgKind::Error);
  EXPECT_EQ(ui.messages.back().title, "Akustika");
  d.acousticCode = 0;
  EXPECT_FALSE(MeasureAcoustics(index, r));
  EXPECT_EQ(LastText(), "Funkce není podporována");
  EXPECT_EQ(ui.messages.back().title, "Akustika");
  EXPECT_EQ(bus.samplerArmings, 0);
  EXPECT_FALSE(MeasureAcoustics(-1, r));
  EXPECT_EQ(LastText(), "Vyberte nejdříve zařízení v seznamu");
}

}  // namespace
}  // namespace vemo
