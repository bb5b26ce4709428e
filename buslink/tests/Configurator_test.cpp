// The configurator's own commands and the special bus requests beside them,
// end to end against the simulated configurator on the virtual clock.
#include <gtest/gtest.h>

#include <functional>

#include "buslink/Hardware.h"
#include "buslink/tests/support/BusBytes.h"
#include "buslink/tests/support/SimFixture.h"

namespace vemo {
namespace {

using testing::Carried;
using testing::kLinkLost;
using testing::PutLe;
using testing::SimFixture;
using testing::WithSum;
using Bytes = std::vector<uint8_t>;

// A bootloader the way the bootloader commands expect one: answers 65 to an
// erase and answer 64 with the address (and 6 at byte 16) to the others.
class BootDevice : public sim::SimDevice {
 public:
  BootDevice(int id, uint32_t reported) : SimDevice(id, 0x40), reported(reported) {}
  uint32_t reported;  // the address it names in answers to the query
  int answersToQuery = 1;
  int64_t firstAnswerUs = 0;  // 0: after the device's answer time
  int64_t answerEveryUs = 0;  // 0: all answers at once
  uint8_t writeStatus = 6;
  void OnFrame(sim::SimBus& bus, const Bytes& f) override {
    if (f[0] != 1 || f.size() < 9) return SimDevice::OnFrame(bus, f);
    Bytes p(11, 0);  // answer bytes 6..16
    switch (f[5]) {
      case 65:
        Answer(bus, 65);
        return;
      case 67:
        std::copy(f.begin() + 8, f.begin() + 12, p.begin() + 2);
        p[10] = writeStatus;
        Answer(bus, 64, p);
        return;
      case 70:
        std::copy(f.begin() + 8, f.begin() + 12, p.begin() + 2);
        Answer(bus, 64, p);
        return;
      case 69:
        for (int i = 0; i < 4; ++i) p[2 + i] = uint8_t(reported >> (8 * i));
        if (answerEveryUs == 0 && firstAnswerUs == 0) {
          for (int i = 0; i < answersToQuery; ++i) Answer(bus, 64, p);
          return;
        }
        p.insert(p.begin(), {7, 255, uint8_t(id), 18, 0, 64});
        p.push_back(0);
        for (int i = 0; i < answersToQuery; ++i)
          bus.DeviceSend(p,
                         (firstAnswerUs ? firstAnswerUs : bus.deviceAnswerUs) + i * answerEveryUs);
        return;
      default:
        return SimDevice::OnFrame(bus, f);
    }
  }
};

class ConfiguratorTest : public SimFixture {
 protected:
  std::vector<int64_t> CarriedTimesMs() const {
    std::vector<int64_t> t;
    for (const auto& e : bus.Trace())
      if (e.fromPc && !e.bytes.empty() && e.bytes[0] == 1) t.push_back(e.us / 1000);
    return t;
  }
  void ReplyIn(int64_t ms, Bytes raw) {
    bus.InjectReply(std::move(raw), clock.NowUs() + ms * 1000);
  }
  void LoseLink() { bus.Unplug(); }
  sim::SimDevice& AddDevice(int id, uint16_t type) { return bus.AddGeneric(id, type); }
};

// --- configurator commands

TEST_F(ConfiguratorTest, ReadConfiguratorMemory) {
  bus.configuratorMemory[2] = 0x47;
  bus.configuratorMemory[3] = 0x11;
  bus.ClearTrace();
  uint8_t out[8] = {};
  ASSERT_TRUE(ReadConfiguratorMemory(2, 1, out));
  EXPECT_EQ(out[0], 0x47);
  EXPECT_EQ(PcWrites(), (std::vector<Bytes>{{20, 4, 2, 1}}));
  // The configurator answered [15, 2, 2, v].
  EXPECT_EQ(bus.Trace().back().bytes, (Bytes{15, 2, 2, 0x47}));
  ASSERT_TRUE(ReadConfiguratorMemory(2, 2, out));
  EXPECT_EQ((Bytes{out[0], out[1]}), (Bytes{0x47, 0x11}));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ConfiguratorTest, ReadConfiguratorMemoryRejectsAMismatchedReply) {
  bus.SetSilent(true);
  const Bytes wrong[] = {{15, 3, 2, 1, 1}, {15, 2, 3, 1}};  // wrong count, wrong address
  for (const auto& r : wrong) {
    ui.messages.clear();
    ReplyIn(3, r);
    uint8_t out[4] = {0xEE};
    EXPECT_FALSE(ReadConfiguratorMemory(2, 1, out));
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při práci čtení dat"}));
    EXPECT_EQ(ui.messages[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  }
  // Nothing within 20 ms: false without a message.
  ui.messages.clear();
  AlignToMs();
  const int64_t t0 = clock.NowMs();
  uint8_t out[4];
  EXPECT_FALSE(ReadConfiguratorMemory(2, 1, out));
  EXPECT_EQ(clock.NowMs() - t0, 1 + 20);  // 4 bytes leave in 1 ms, then the wait
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ConfiguratorTest, LineVoltages) {
  struct Case {
    uint8_t d, a, s;
    double lineD, lineA, supply;
  } cases[] = {
      {128, 120, 200, 15.0, 14.0625 + 14.0625 * 0.66 / 12, 23.4375},
      {128, 120, 100, 15.0, 14.0625, 11.71875},
      {255, 0, 0, 29.8828125, 0, 0},
  };
  for (const auto& c : cases) {
    bus.lineBytes = {c.d, c.a, c.s};
    bus.ClearTrace();
    double d = -1, a = -1, s = -1;
    ASSERT_TRUE(ReadLineVoltages(d, a, s));
    EXPECT_DOUBLE_EQ(d, c.lineD);
    EXPECT_DOUBLE_EQ(a, c.lineA);
    EXPECT_DOUBLE_EQ(s, c.supply);
    EXPECT_EQ(PcWrites(), (std::vector<Bytes>{{22, 2}}));
  }
  EXPECT_DOUBLE_EQ(14.0625 + 14.0625 * 0.66 / 12, 14.8359375);

  bus.SetSilent(true);
  AlignToMs();
  const int64_t t0 = clock.NowMs();
  double d, a, s;
  EXPECT_FALSE(ReadLineVoltages(d, a, s));
  EXPECT_EQ(clock.NowMs() - t0, 1 + 100);
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při čtení údajů o lince"}));
}

TEST_F(ConfiguratorTest, ComparatorRoundsHalvesToEvenAndUpdatesTheSettingByte) {
  struct Case {
    double ref;
    int divider;
    uint8_t sent;
  } cases[] = {
      {2.5, 0, 128},         {3.90625, 1, 200}, {0.5 * 5 / 256, 0, 0},  // 0.5 -> 0
      {1.5 * 5 / 256, 0, 2},                                            // 1.5 -> 2
      {2.5 * 5 / 256, 2, 2},                                            // 2.5 -> 2
      {4.84375, 3, 248},
  };
  for (const auto& c : cases) {
    bus.ClearTrace();
    EXPECT_TRUE(SetConfiguratorComparator(c.ref, c.divider)) << c.ref;
    EXPECT_EQ(PcWrites(), (std::vector<Bytes>{{18, 4, c.sent, uint8_t(c.divider)}})) << c.ref;
  }
  // The simulated v2 configurator keeps it in setting byte 2: reference in
  // 5/32 V steps (bits 0-4), divider index in bits 5-6.
  ASSERT_TRUE(SetConfiguratorComparator(3.90625, 1));
  uint8_t b = 0;
  ASSERT_TRUE(ReadConfiguratorMemory(2, 1, &b));
  EXPECT_EQ(b, 25 | 1 << 5);

  bus.SetSilent(true);
  EXPECT_FALSE(SetConfiguratorComparator(2.5, 0));
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při nastavení"}));
}

TEST_F(ConfiguratorTest, OperatingModeAndLineTest) {
  SetConfiguratorMode(165, true);
  EXPECT_EQ(bus.ConfiguratorMode(), 165);
  SetConfiguratorMode(0, true);
  EXPECT_EQ(bus.ConfiguratorMode(), 0);
  EXPECT_TRUE(SetConfiguratorLineTest(255));
  EXPECT_EQ(bus.lineTest, 255);
  EXPECT_TRUE(SetConfiguratorLineTest(0));
  EXPECT_EQ(bus.lineTest, 0);
  EXPECT_EQ(PcWrites(), (std::vector<Bytes>{{9, 3, 165}, {9, 3, 0}, {19, 3, 255}, {19, 3, 0}}));
  EXPECT_TRUE(ui.messages.empty());

  bus.SetSilent(true);
  AlignToMs();
  const int64_t t0 = clock.NowMs();
  SetConfiguratorMode(165, false);  // no message asked for
  EXPECT_EQ(clock.NowMs() - t0, 1 + 50);
  EXPECT_TRUE(ui.messages.empty());
  SetConfiguratorMode(165, true);
  EXPECT_FALSE(SetConfiguratorLineTest(255));
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{"Nemohu nastavit požadovaný mód", "Došlo k chybě"}));
}

TEST_F(ConfiguratorTest, ModeShowsTheDriverErrorOfAFailedWrite) {
  LoseLink();
  SetConfiguratorMode(165, true);
  // The driver layer's own box, then the same text once more from the command.
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_NE(ui.messages[1].text.find("General IO error..."), std::string::npos);
  EXPECT_EQ(ui.messages[1].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[1].buttons, unsigned(mbOK));
}

// A closed link is refused before anything is sent, with the link message;
// a link lost during the send leaves each command without its reply, which
// it reports with its own text.
TEST_F(ConfiguratorTest, CommandsOnAClosedOrLostLink) {
  uint8_t b[4];
  double d, a, s;
  struct Case {
    const char* name;
    std::function<bool()> call;
    const char* ownText;  // nullptr: fails silently
  } cases[] = {
      {"memory", [&] { return ReadConfiguratorMemory(2, 1, b); }, nullptr},
      {"voltages", [&] { return ReadLineVoltages(d, a, s); }, "Chyba při čtení údajů o lince"},
      {"comparator", [&] { return SetConfiguratorComparator(2.5, 0); }, "Chyba při nastavení"},
      {"line test", [&] { return SetConfiguratorLineTest(255); }, "Došlo k chybě"},
  };
  // The commands' own boxes, not the driver layer's (OK button).
  auto ownBoxes = [this] {
    std::vector<std::string> t;
    for (const auto& m : ui.messages)
      if (m.buttons == unsigned(mbAbort)) t.push_back(m.text);
    return t;
  };

  LoseLink();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.messages.clear();
    bus.ClearTrace();
    EXPECT_FALSE(c.call());
    EXPECT_EQ(ownBoxes(),
              c.ownText ? std::vector<std::string>{c.ownText} : std::vector<std::string>{});
  }
  ui.messages.clear();
  EXPECT_EQ(StartConfiguratorSearch(1, 254), stOk);  // nothing awaited
  EXPECT_EQ(SetDefaultConfig(5), stNotConnected);
  EXPECT_TRUE(ownBoxes().empty());

  CloseUsb();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.messages.clear();
    EXPECT_FALSE(c.call());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kLinkLost});
    EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  }
  ui.messages.clear();
  EXPECT_EQ(StartConfiguratorSearch(1, 254), stNotConnected);
  EXPECT_EQ(SetDefaultConfig(5), stNotConnected);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ConfiguratorTest, SearchAndSpeed) {
  EXPECT_EQ(StartConfiguratorSearch(1, 254), stOk);
  EXPECT_EQ(StartConfiguratorSearch(0, 0), stOk);
  EXPECT_EQ(PcWrites(), (std::vector<Bytes>{{25, 4, 1, 254}, {25, 4, 0, 0}}));

  bus.ClearTrace();
  AlignToMs();
  int64_t t0 = clock.NowMs();
  SetConfiguratorHighSpeed();
  EXPECT_EQ(PcWrites(), (std::vector<Bytes>{{31, 4, 9, 0}}));
  EXPECT_EQ(bus.usbBaud, 230400);
  EXPECT_EQ(clock.NowMs() - t0, 1 + 100);
  EXPECT_EQ(PingConfigurator(), stOk);  // both sides at 230400 Bd

  t0 = clock.NowMs();
  SetConfiguratorNormalSpeed();
  EXPECT_EQ(bus.usbBaud, 57600);
  EXPECT_EQ(clock.NowMs() - t0, 100);   // the break
  EXPECT_EQ(PingConfigurator(), stOk);  // the break reset the configurator's rate
}

// --- Control frames

TEST_F(ConfiguratorTest, ControlFramesBlockAndReleaseButtons) {
  auto& phone = AddDevice(5, 9);
  auto& supply = AddDevice(6, 31);
  SendDisableButtons(0, 0);
  clock.SleepMs(10);
  const Bytes disableAll =
      WithSum({15, 0, 255, 20, 0, 15, 0, 11, 'C', 'o', 'n', 't', 'r', 'o', 'l', 0, 0, 0, 0, 0});
  ASSERT_EQ(CarriedWrites().size(), 1u);
  EXPECT_EQ(CarriedWrites()[0], Carried(5, 0, disableAll));
  EXPECT_TRUE(phone.buttonsBlocked);
  EXPECT_TRUE(supply.buttonsBlocked);

  SendEnableButtons(0, 9);  // every device of type 9
  clock.SleepMs(10);
  EXPECT_FALSE(phone.buttonsBlocked);
  EXPECT_TRUE(supply.buttonsBlocked);
  SendEnableButtons(6, 0);  // one device of any type
  clock.SleepMs(10);
  EXPECT_FALSE(supply.buttonsBlocked);
  EXPECT_EQ(CarriedWrites()[2][4 + 1], 6);
  EXPECT_EQ(CarriedWrites()[2][4 + 15], 255);
  EXPECT_EQ(CarriedWrites()[2][4 + 17], 0);
  // Nobody answers a Control frame.
  EXPECT_EQ(bus.StoredFrames(), 0);
}

// --- the duplicate-ID probe

TEST_F(ConfiguratorTest, DuplicateIdListsEveryAnswerInProbeMode) {
  Hw().DevTypes = {{9, "Telefon", "TEL"}};
  AddDevice(17, 9);
  AddDevice(17, 32);
  struct Case {
    bool ask;
    MsgButton answer;
    bool result;
  } cases[] = {{true, mbYes, false}, {true, mbNo, true}, {false, mbOK, true}};
  for (const auto& c : cases) {
    ui.messages.clear();
    bus.ClearTrace();
    if (c.ask) ui.answers.push_back(c.answer);
    EXPECT_EQ(CheckDuplicateID(17, c.ask), c.result);
    if (c.ask) {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0].text,
                "2 zařízení se stejným ID (17)\r\nTelefon\r\n0020\r\n\r\n"
                "Mám ho zkusit přečíst (s chybama)?");
      EXPECT_EQ(ui.messages[0].kind, MsgKind::Warning);
      EXPECT_EQ(ui.messages[0].buttons, unsigned(mbYes | mbNo));
    } else {
      EXPECT_TRUE(ui.messages.empty());
    }
    // Probe mode around the request, sent once with one try on the bus.
    const auto w = PcWrites();
    EXPECT_EQ(w.front(), (Bytes{9, 3, 165}));
    EXPECT_EQ(w.back(), (Bytes{9, 3, 0}));
    EXPECT_EQ(bus.ConfiguratorMode(), 0);
    ASSERT_EQ(CarriedWrites().size(), 1u);
    EXPECT_EQ(CarriedWrites()[0], Carried(1, 7, WithSum({1, 17, 255, 7, 0, 9, 0})));
  }
}

TEST_F(ConfiguratorTest, DuplicateIdWithOneOrNoDevice) {
  AddDevice(17, 9);
  EXPECT_FALSE(CheckDuplicateID(17, true));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(bus.ConfiguratorMode(), 0);

  bus.ClearTrace();
  EXPECT_FALSE(CheckDuplicateID(18, true));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(bus.ConfiguratorMode(), 0);
  const auto t = CarriedTimesMs();
  ASSERT_EQ(t.size(), 5u);
  // 11 bytes leave in 2 ms, the poll in 1 ms, then the 200 ms wait.
  for (size_t i = 1; i < t.size(); ++i) EXPECT_EQ(t[i] - t[i - 1], 203);
  EXPECT_EQ(PcWrites().back(), (Bytes{9, 3, 0}));
}

TEST_F(ConfiguratorTest, DuplicateIdStopsAfterSixteenAnswers) {
  for (int i = 0; i < 20; ++i) AddDevice(17, uint16_t(100 + i));
  bus.bufferCapacity = 32;
  ui.answers.push_back(mbNo);
  EXPECT_TRUE(CheckDuplicateID(17, true));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text.rfind("16 zařízení se stejným ID (17)\r\n0064\r\n", 0), 0u);
  EXPECT_NE(ui.messages[0].text.find("\r\n0073\r\n\r\n"), std::string::npos);  // type 115
}

// --- requests answered by a device

TEST_F(ConfiguratorTest, MeasureLineWithDevice) {
  auto& d = AddDevice(5, 9);
  bus.lineBytes = {128, 120, 200};
  struct Case {
    uint8_t code;
    int32_t result;
    double lineA;  // -1: unchanged
  } cases[] = {{7, 7, 14.0625 + 14.0625 * 0.66 / 12}, {0, 0, -1}, {255, 255, -1}};
  for (const auto& c : cases) {
    d.lineMeasureCode = c.code;
    bus.ClearTrace();
    double a = -1;
    EXPECT_EQ(MeasureLineWithDevice(5, a, true), c.result);
    EXPECT_DOUBLE_EQ(a, c.lineA);
    EXPECT_EQ(CarriedWrites(),
              (std::vector<Bytes>{Carried(5, 7, WithSum({1, 5, 255, 7, 0, 45, 0}))}));
  }
  // Answer 7: 150 ms for the device, then the voltages are read.
  d.lineMeasureCode = 7;
  bus.ClearTrace();
  double a;
  ASSERT_EQ(MeasureLineWithDevice(5, a, true), 7);
  int64_t answerUs = 0, voltUs = 0;
  for (const auto& e : bus.Trace()) {
    if (!e.fromPc && e.bytes.size() > 6 && e.bytes[0] == 5 && e.bytes[6] == 7) answerUs = e.doneUs;
    if (e.fromPc && e.bytes == Bytes{22, 2}) voltUs = e.us;
  }
  // 150 ms after the ack [3, 2] and its reply 1, which take 2.5 ms.
  EXPECT_GE(voltUs - answerUs, 152'000);
  EXPECT_LE(voltUs - answerUs, 153'000);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ConfiguratorTest, MeasureLineWithoutAnswer) {
  double a = -1;
  AlignToMs();
  const int64_t t0 = clock.NowMs();
  EXPECT_EQ(MeasureLineWithDevice(9, a, false), stNoAnswer);
  EXPECT_EQ(CarriedWrites().size(), 5u);
  EXPECT_EQ(clock.NowMs() - t0, 5 * 203);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(MeasureLineWithDevice(9, a, true), stNoAnswer);
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Není odpověď"}));

  ui.messages.clear();
  bus.SetLineShort(true);
  EXPECT_EQ(MeasureLineWithDevice(9, a, true), stLineShort);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_DOUBLE_EQ(a, -1);
}

TEST_F(ConfiguratorTest, SetDefaultConfigNeedsConfigurationMode) {
  auto& d = AddDevice(5, 57);
  // Outside configuration mode the device ignores it: five tries, then -2.
  bus.ClearTrace();
  EXPECT_EQ(SetDefaultConfig(5), stNoAnswer);
  EXPECT_EQ(CarriedWrites().size(), 5u);
  EXPECT_EQ(d.defaultsRestored, 0);

  ASSERT_EQ(OpenConfigSession(5), stOk);
  bus.ClearTrace();
  EXPECT_EQ(SetDefaultConfig(5), stOk);
  EXPECT_EQ(CarriedWrites(),
            (std::vector<Bytes>{Carried(5, 7, WithSum({1, 5, 255, 7, 0, 46, 0}))}));
  EXPECT_EQ(d.defaultsRestored, 1);

  bus.SetLineShort(true);
  EXPECT_EQ(SetDefaultConfig(5), stLineShort);
}

TEST_F(ConfiguratorTest, TextMessage) {
  auto& d = AddDevice(5, 9);
  bus.ClearTrace();
  EXPECT_TRUE(SendTextMessage(5, "AB"));
  EXPECT_EQ(CarriedWrites(),
            (std::vector<Bytes>{Carried(5, 0, WithSum({4, 5, 255, 11, 0, 3, 42, 65, 66, 0, 0}))}));
  EXPECT_EQ(d.texts, (std::vector<std::string>{"AB"}));

  // The longest text that fits its frame, and one byte more.
  bus.ClearTrace();
  EXPECT_TRUE(SendTextMessage(5, std::string(242, 'x')));
  ASSERT_EQ(CarriedWrites().size(), 1u);
  EXPECT_EQ(CarriedWrites()[0].size(), 255u);
  bus.ClearTrace();
  EXPECT_FALSE(SendTextMessage(5, std::string(243, 'x')));
  EXPECT_TRUE(PcWrites().empty());
  EXPECT_EQ(std::string(kTextMessageTooLongText),
            "Text zprávy je příliš dlouhý, smí mít nejvýše 242 bajtů.");

  // Without the configurator's confirmation within 200 ms: false.
  bus.SetLineShort(true);
  EXPECT_FALSE(SendTextMessage(5, "AB"));
}

TEST_F(ConfiguratorTest, HardwareVersion) {
  AddDevice(5, 9).hwVersion = 3;
  bus.ClearTrace();
  EXPECT_EQ(ReadHardwareVersion(5), 3);
  EXPECT_EQ(CarriedWrites(),
            (std::vector<Bytes>{Carried(5, 7, WithSum({1, 5, 255, 7, 0, 63, 0}))}));
  bus.ClearTrace();
  EXPECT_EQ(ReadHardwareVersion(6), -1);
  EXPECT_EQ(CarriedWrites().size(), 5u);
}

// --- bootloader commands

TEST_F(ConfiguratorTest, BootloaderUnicastFrames) {
  auto& dev = static_cast<BootDevice&>(bus.Add(std::make_unique<BootDevice>(12, 0)));
  const uint8_t data[3] = {0xA1, 0xB2, 0xC3};
  bus.ClearTrace();
  EXPECT_TRUE(EraseFirmware(12, 0x1234));
  EXPECT_TRUE(WriteFirmwareBlock(12, 0x1234, 0x00012340, 3, data, 0xDEADBEEF));
  EXPECT_TRUE(SetFirmwareAddress(12, 0x1234, 0x00020000));
  Bytes write{1, 12, 255, 21, 0, 67, 0x34, 0x12};
  PutLe(write, 0x00012340, 4);
  PutLe(write, 0xDEADBEEF, 4);
  write.insert(write.end(), {3, 0xA1, 0xB2, 0xC3, 0});
  Bytes addr{1, 12, 255, 13, 0, 70, 0x34, 0x12};
  PutLe(addr, 0x00020000, 4);
  addr.push_back(0);
  EXPECT_EQ(CarriedWrites(), (std::vector<Bytes>{
                                 Carried(5, 7, WithSum({1, 12, 255, 9, 0, 65, 0x34, 0x12, 0})),
                                 Carried(5, 7, WithSum(write)),
                                 Carried(5, 7, WithSum(addr)),
                             }));

  // An answer with another status at byte 16 is not taken: five tries.
  dev.writeStatus = 5;
  bus.ClearTrace();
  EXPECT_FALSE(WriteFirmwareBlock(12, 0x1234, 0x100, 3, data, 0));
  EXPECT_EQ(CarriedWrites().size(), 5u);
  // A block that would not fit its frame is not sent.
  bus.ClearTrace();
  std::vector<uint8_t> big(234, 0);
  EXPECT_FALSE(WriteFirmwareBlock(12, 0x1234, 0, 234, big.data(), 0));
  EXPECT_TRUE(PcWrites().empty());
  dev.writeStatus = 6;
  EXPECT_TRUE(WriteFirmwareBlock(12, 0x1234, 0, 233, big.data(), 0));
}

TEST_F(ConfiguratorTest, BootloaderBroadcastsWaitForTheConfigurator) {
  const uint8_t data[1] = {0x55};
  bus.ClearTrace();
  EXPECT_TRUE(EraseFirmware(0, 0x0040));
  EXPECT_TRUE(WriteFirmwareBlock(0, 0x0040, 0x10, 1, data, 7));
  const auto c = CarriedWrites();
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0], Carried(3, 255, WithSum({1, 0, 255, 9, 0, 65, 0x40, 0, 0})));
  EXPECT_EQ((Bytes{c[1][2], c[1][3]}), (Bytes{1, 255}));
  // Without the configurator's reply within 100 ms: false.
  bus.SetSilent(true);
  AlignToMs();
  const int64_t t0 = clock.NowMs();
  EXPECT_FALSE(EraseFirmware(0, 0x0040));
  EXPECT_EQ(clock.NowMs() - t0, 3 + 100);  // 13 bytes leave in 3 ms
}

TEST_F(ConfiguratorTest, QueryFirmwareErrorsCollectsEachIdOnce) {
  auto& five = static_cast<BootDevice&>(bus.Add(std::make_unique<BootDevice>(5, 0x3000)));
  five.answersToQuery = 2;  // 5 answers twice
  bus.Add(std::make_unique<BootDevice>(7, 0x2000));
  SetConfiguratorMode(165, false);  // in probe mode the answers do not collide
  bus.ClearTrace();
  uint32_t address = 0x8000;
  std::vector<uint8_t> ids{99};
  EXPECT_TRUE(QueryFirmwareErrors(1, 2, address, 0xCAFEBABE, 0x0040, 50, ids));
  EXPECT_EQ(ids, (std::vector<uint8_t>{5, 7}));
  EXPECT_EQ(address, 0x2000u);
  Bytes q{1, 0, 255, 21, 0, 69, 0x40, 0};
  PutLe(q, 0x8000, 4);
  PutLe(q, 0xCAFEBABE, 4);
  q.insert(q.end(), {2, 1, 50, 0, 0});
  ASSERT_EQ(CarriedWrites().size(), 1u);
  EXPECT_EQ(CarriedWrites()[0], Carried(3, 7, WithSum(q)));

  // Nobody answers: false, IDs empty, address unchanged.
  bus.RemoveAll();
  address = 0x8000;
  EXPECT_FALSE(QueryFirmwareErrors(1, 2, address, 0, 0x0040, 50, ids));
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(address, 0x8000u);
}

// Every answer waits the window again, but answers repeated by a listed
// device do not: it is given up ten windows after the last new device.
TEST_F(ConfiguratorTest, QueryFirmwareErrorsEndsWhenOnlyRepeatsKeepComing) {
  auto& five = static_cast<BootDevice&>(bus.Add(std::make_unique<BootDevice>(5, 0x3000)));
  five.answersToQuery = 100;  // every 10 ms for a second
  five.answerEveryUs = 10'000;
  auto& seven = static_cast<BootDevice&>(bus.Add(std::make_unique<BootDevice>(7, 0x2000)));
  seven.firstAnswerUs = 100'000;
  SetConfiguratorMode(165, false);
  bus.ClearTrace();
  uint32_t address = 0x8000;
  std::vector<uint8_t> ids;
  const int64_t t0 = clock.NowMs();
  EXPECT_TRUE(QueryFirmwareErrors(8, 6, address, 0, 0x0040, 10, ids));
  EXPECT_EQ(ids, (std::vector<uint8_t>{5, 7}));
  EXPECT_EQ(address, 0x2000u);
  // Seven answers 100 ms after the query reached it; ten waits of 15 ms
  // later it ends (plus the frames' way over USB and the bus), long before
  // five stops repeating.
  const int64_t elapsed = clock.NowMs() - t0;
  EXPECT_GE(elapsed, 100 + 150);
  EXPECT_LT(elapsed, 100 + 150 + 30);
}

TEST(CodeLength, ByCodeType) {
  const std::pair<int, int> table[] = {{0, 7},  {1, 4},  {2, 7},  {4, 4},  {32, 5}, {33, 6},
                                       {34, 3}, {35, 4}, {36, 7}, {37, 6}, {49, 1}, {50, 2},
                                       {51, 3}, {52, 4}, {53, 5}, {54, 6}, {55, 7}, {56, 8},
                                       {57, 7}, {64, 6}, {65, 7}, {255, 7}};
  for (auto [type, len] : table) EXPECT_EQ(CodeLengthForType(type), len) << type;
}

}  // namespace
}  // namespace vemo
