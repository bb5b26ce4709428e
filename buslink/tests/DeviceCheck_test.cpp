// What answers at a bus ID: type, firmware date, the "Existuje" check and the
// firmware warnings, end to end against the simulated bus.
#include <gtest/gtest.h>

#include "buslink/Hardware.h"
#include "buslink/tests/support/SimFixture.h"

namespace vemo {
namespace {

using testing::SimFixture;
using Bytes = std::vector<uint8_t>;

// DeviceChecks() keeps the reference date and the ignore latch between calls, so the reset on both
// sides keeps one test's settings out of the next. The base fixture is set up first and torn down
// last. DevTypes supplies the names for messages; a type code not listed there, such as 0x4A, is
// shown as four hex digits, 004A.
class DeviceCheckTest : public SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    ResetDeviceChecks();
    Hw().DevTypes = {{31, "Zdroj", "ZD"}, {19, "Telefon", "TEL"}, {18, "Dveře", "DV"}};
  }
  void TearDown() override {
    ResetDeviceChecks();
    SimFixture::TearDown();
  }

  // The year is kept as one byte counted from 2000, so 2023 becomes 23 and y must not be below
  // 2000. The returned reference lets a test change the device after it is on the bus.
  sim::SimDevice& Device(int id, uint16_t type, int d, int m, int y) {
    sim::SimDevice& dev = bus.AddGeneric(id, type);
    dev.fwDay = uint8_t(d);
    dev.fwMonth = uint8_t(m);
    dev.fwYear = uint8_t(y - 2000);
    return dev;
  }
};

// Answers the firmware-date request first with frames of another command,
// `otherFrames` of them `everyUs` apart, and with the date at `dateAtUs`.
class ChattyDevice : public sim::SimDevice {
 public:
  using SimDevice::SimDevice;
  // With these defaults one foreign frame comes at 1 ms and the date at 150 ms, inside the 200 ms
  // wait.
  int otherFrames = 1;
  int64_t everyUs = 0;
  int64_t dateAtUs = 150'000;
  void OnFrame(sim::SimBus& bus, const Bytes& f) override {
    // Byte 0 is 1 and byte 5 is 20 in the firmware-date request; other frames go to the base
    // class.
    if (f[0] != 1 || f[5] != 20) return SimDevice::OnFrame(bus, f);
    const uint8_t me = uint8_t(id);
    for (int k = 0; k < otherFrames; ++k)
      bus.DeviceSend({7, 255, me, 10, 0, 30, 1, 2, 3, 0}, 1000 + k * everyUs);
    // The answer's command is 21, and the date travels as year, month, day; byte 3 holds the
    // frame's length, 11 here.
    bus.DeviceSend({7, 255, me, 11, 0, 21, 0, fwYear, fwMonth, fwDay, 0}, dateAtUs);
  }
};

TEST(DateComparison, ComparesDayMonthYearNumbers) {
  // Together the cases rule out comparing month before day. If a month counts w days, this one
  // needs w above 30 (31 + w < 1 + 2w), and the last one needs w of at most 39 (40 + w >= 1 + 2w).
  EXPECT_FALSE(IsDateNotBefore(31, 1, 2020, 1, 2, 2020));
  EXPECT_TRUE(IsDateNotBefore(1, 2, 2020, 31, 1, 2020));
  EXPECT_TRUE(IsDateNotBefore(16, 7, 2024, 16, 7, 2024));
  // No calendar check: 40.1. lies after 1.2.
  EXPECT_TRUE(IsDateNotBefore(40, 1, 2020, 1, 2, 2020));
}

TEST(FirmwareRules, VerdictPerTypeAndDate) {
  // TReferenceDate lists year, month, day, the reverse of the cases below. They sit on the edges
  // of the rules: type 9 needs an upgrade on 21.6.2011 and none on 22.6.2011, and type 15 is
  // faulty on 3.2.2020 but a day earlier only gets a recommendation.
  const TReferenceDate ref;  // 16.7.2024
  struct Case {
    int type, d, m, y, verdict;
  } cases[] = {
      {18, 1, 1, 2012, fvUpgradeRecommended},
      {18, 1, 1, 2011, fvUpgradeRequired},
      {18, 24, 1, 2012, fvNone},
      {9, 21, 6, 2011, fvUpgradeRequired},
      {9, 22, 6, 2011, fvNone},
      {15, 3, 2, 2020, fvFaulty},  // also older than 24.10.2022
      {15, 2, 2, 2020, fvUpgradeRecommended},
      {15, 24, 10, 2022, fvNone},
      {41, 17, 10, 2022, fvUpgradeRecommended},
      {60, 25, 10, 2023, fvUpgradeRecommended},
      {33, 10, 8, 2023, fvUpgradeRecommended},
      {29, 23, 10, 2022, fvUpgradeRecommended},
      {31, 1, 1, 2000, fvNone},  // no rule of its own
      {31, 17, 7, 2024, fvNewerThanProgram},
      {31, 16, 7, 2024, fvNone},
      {18, 17, 7, 2024, fvNewerThanProgram},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirmwareVerdict(c.type, c.d, c.m, c.y, ref), c.verdict)
        << c.type << " " << c.d << "." << c.m << "." << c.y;
  // Newer than the program overrides an earlier rule.
  EXPECT_EQ(FirmwareVerdict(15, 3, 2, 2020, TReferenceDate{2019, 1, 1}), fvNewerThanProgram);
}

TEST_F(DeviceCheckTest, ReadDeviceTypeSendsOneRequestAndDecodesTheAnswer) {
  bus.AddGeneric(10, 0x0123);
  EXPECT_EQ(ReadDeviceType(10), 0x0123);
  const auto sends = CarriedWrites();
  ASSERT_EQ(sends.size(), 1u);
  // The second byte counts the whole write, 11 bytes, and the fourth the 7-byte frame after it.
  // The last byte is the low eight bits of the frame's sum: 1 + 10 + 255 + 7 + 9 = 282, which
  // leaves 26.
  EXPECT_EQ(sends[0], (Bytes{1, 11, 3, 7, 1, 10, 255, 7, 0, 9, (1 + 10 + 255 + 7 + 9) & 0xFF}));

  bus.ClearTrace();
  EXPECT_EQ(ReadDeviceType(11), stNoAnswer);
  EXPECT_EQ(CarriedWrites().size(), 1u) << "no retry";
  bus.SetLineShort(true);
  EXPECT_EQ(ReadDeviceType(10), stLineShort);
}

TEST_F(DeviceCheckTest, ReadFirmwareDate) {
  Device(10, 31, 3, 5, 2023);
  int32_t d = 0, m = 0, y = 0;
  ASSERT_EQ(ReadFirmwareDate(10, d, m, y), stOk);
  EXPECT_EQ((std::array{d, m, y}), (std::array<int32_t, 3>{3, 5, 2023}));
  const auto sends = CarriedWrites();
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0], (Bytes{1, 11, 5, 7, 1, 10, 255, 7, 0, 20, (1 + 10 + 255 + 7 + 20) & 0xFF}));

  // A device that is there but has no date gives stNotSupported, kept apart from the stNoAnswer of
  // the empty ID 12.
  Device(11, 31, 1, 1, 2020).fwDateSupported = false;
  EXPECT_EQ(ReadFirmwareDate(11, d, m, y), stNotSupported);
  EXPECT_EQ(ReadFirmwareDate(12, d, m, y), stNoAnswer);
  bus.SetLineShort(true);
  EXPECT_EQ(ReadFirmwareDate(10, d, m, y), stLineShort);
}

TEST_F(DeviceCheckTest, ReadFirmwareDateWaitsPastFramesOfOtherCommands) {
  auto dev = std::make_unique<ChattyDevice>(10, 31);
  dev->fwDay = 9;
  dev->fwMonth = 8;
  dev->fwYear = 21;
  bus.Add(std::move(dev));
  int32_t d = 0, m = 0, y = 0;
  ASSERT_EQ(ReadFirmwareDate(10, d, m, y), stOk);
  EXPECT_EQ((std::array{d, m, y}), (std::array<int32_t, 3>{9, 8, 2021}));
  EXPECT_EQ(CarriedWrites().size(), 1u) << "no second request";
}

TEST_F(DeviceCheckTest, ReadFirmwareDateGivesUpOnADeviceThatKeepsSendingOtherAnswers) {
  // Answers of another command every 190 ms, 50 of them, then the date.
  auto dev = std::make_unique<ChattyDevice>(10, 31);
  // The gap is shorter than the 200 ms wait, so a wait restarted by each frame would not run out
  // before the date at 9.5 s. Frames come at 1, 191, ... 1901 ms; the next, at 2091 ms, is past
  // the limit, which gives the 11 acknowledgements counted below.
  dev->otherFrames = 50;
  dev->everyUs = 190'000;
  dev->dateAtUs = 50 * 190'000;
  bus.Add(std::move(dev));
  // The exact elapsed time checked below needs a start on a millisecond boundary.
  AlignToMs();
  const int64_t t0 = clock.NowMs();
  int32_t d = 0, m = 0, y = 0;
  EXPECT_EQ(ReadFirmwareDate(10, d, m, y), stNoAnswer);
  // Ten times its 200 ms wait, from the moment the 11 bytes of the request
  // have left (2 ms).
  EXPECT_EQ(clock.NowMs() - t0, 2 + 2000);
  EXPECT_EQ(CarriedWrites().size(), 1u) << "no second request";
  // Each frame that came before the limit was acknowledged and polled past.
  EXPECT_EQ(CountWrites({3, 2}), 11);
}

TEST_F(DeviceCheckTest, ExistsReportsTheVersion) {
  Device(10, 31, 3, 5, 2023);
  EXPECT_TRUE(CheckDeviceExists(10, 31, "Zdroj"));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Information);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbOK));
  EXPECT_EQ(ui.messages[0].text, "Zařízení typu Zdroj\r\nVerze: 3.5.2023");
  // The check must leave the configurator in mode 0 with own address 255.
  EXPECT_EQ(bus.ConfiguratorMode(), 0);
  EXPECT_EQ(bus.ownAddress, 255);
}

TEST_F(DeviceCheckTest, ExistsFailures) {
  struct Case {
    // Also compared by value in the loop: renaming the "configurator silent" case alone would make
    // the mode check run for it.
    const char* name;
    std::function<void(sim::SimBus&)> setUp;
    MsgKind kind;
    std::string text;
  } cases[] = {
      {"two devices on one ID",
       [](sim::SimBus& b) {
         // Both types are listed in the message, one per line, in the order added; 0x0123 has no
         // name and appears as 0123.
         b.AddGeneric(10, 31);
         b.AddGeneric(10, 0x0123);
       },
       MsgKind::Error, "2 zařízení se stejným ID (10)\r\nZdroj\r\n0123"},
      {"both of the expected type",
       [](sim::SimBus& b) {
         b.AddGeneric(10, 31);
         b.AddGeneric(10, 31);
       },
       MsgKind::Error, "2 zařízení se stejným ID (10)\r\nZdroj\r\nZdroj"},
      {"other type", [](sim::SimBus& b) { b.AddGeneric(10, 19); }, MsgKind::Error,
       "Zařízení není typ Zdroj. DType=Telefon"},
      {"unknown type", [](sim::SimBus& b) { b.AddGeneric(10, 0x4A); }, MsgKind::Error,
       "Zařízení není typ Zdroj. DType=004A"},
      {"silent", [](sim::SimBus&) {}, MsgKind::Error, "Zařízení s číslem 10 neodpovídá"},
      {"no firmware date", [](sim::SimBus& b) { b.AddGeneric(10, 31).fwDateSupported = false; },
       MsgKind::Information, "Zařízení typu Zdroj,\r\nNepodporuje verze nebo chyba"},
      {"configurator silent", [](sim::SimBus& b) { b.SetSilent(true); }, MsgKind::Error,
       "USB konfigurátor neodpovídá, zkuste to znovu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one bus, so the devices and the silent flag of the previous case must go
    // before c.setUp runs.
    bus.RemoveAll();
    bus.SetSilent(false);
    c.setUp(bus);
    ui.messages.clear();
    EXPECT_FALSE(CheckDeviceExists(10, 31, "Zdroj"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, c.kind);
    EXPECT_EQ(ui.messages[0].text, c.text);
    // An error offers only Abort. The missing firmware date is the one case reported as
    // information with OK, yet it too returns false.
    EXPECT_EQ(ui.messages[0].buttons, unsigned(c.kind == MsgKind::Error ? mbAbort : mbOK));
    if (std::string(c.name) != "configurator silent") {
      EXPECT_EQ(bus.ConfiguratorMode(), 0);
    }
  }
}

TEST_F(DeviceCheckTest, ExistsNeedsTheConfigurator) {
  // The device itself would pass, so the failures below come from the hardware selection or the
  // link alone.
  Device(10, 31, 3, 5, 2023);
  Hw().HardwareKind = 0;
  EXPECT_FALSE(CheckDeviceExists(10, 31, "Zdroj"));
  EXPECT_TRUE(ui.messages.empty()) << "nothing open: silent";
  EXPECT_TRUE(bus.WrittenByPc().empty());

  Hw().HardwareKind = hkRfidReader;
  EXPECT_FALSE(CheckDeviceExists(10, 31, "Zdroj"));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            "Vybraný hardware není konfigurátor Vemo.\r\nVyberte konfigurátor Vemo.");

  // The configurator's kind with the link gone.
  Hw().HardwareKind = hkConfigurator;
  CloseUsb();
  ui.messages.clear();
  EXPECT_FALSE(CheckDeviceExists(10, 31, "Zdroj"));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            "Chyba při práci s konfiguračním zařízením\r\nZařízení může být nepřipojeno\r\n"
            "Zkuste prohledat USB zařízení");
}

TEST_F(DeviceCheckTest, FirmwareWarningsAndTheIgnoreLatch) {
  // IDs 10 to 13 draw one verdict each: upgrade recommended, upgrade required, newer than the
  // program and faulty.
  Device(10, 18, 1, 1, 2012);
  Device(11, 18, 1, 1, 2011);
  Device(12, 31, 17, 7, 2024);
  Device(13, 15, 3, 2, 2020);
  Device(14, 31, 16, 7, 2024).fwDateSupported = false;

  CheckFirmwareDate(10, 18);
  CheckFirmwareDate(11, 18);
  CheckFirmwareDate(12, 31);
  CheckFirmwareDate(13, 15);
  CheckFirmwareDate(14, 31);  // unsupported: silent
  CheckFirmwareDate(99, 31);  // silent device: silent
  const std::vector<std::string> expected = {
      "Zařízení 10 má starý firmware z data 1.1.2012.\r\nDoporučuji provést upgrade firmwaru "
      "pomocí programátoru, aby byly dostupné všechny funkce.\r\nPokud měníte zařízení za "
      "novější, zkontrilujte si všechny parametry (např. heslo).",
      "Zařízení 11 má starý firmware z data 1.1.2011.\r\nJe nutno provést upgrade firmwaru "
      "pomocí programátoru",
      "Zařízení 12 má novější firmware z data 17.7.2024. než je software konfigurátor.\r\nK "
      "dispozici je novější verze programu. Stáhnout si jej můžete na " +
          DeviceChecks().DownloadPage,
      "Zařízení 13 má chybu ve firmware z data 3.2.2020.\r\nJe nutno provést upgrade firmwaru "
      "pomocí programátoru nebo zařízení vyměnit.\r\nKontaktujte firmu Halvorstek pro "
      "aktualizaci firmwaru.",
  };
  EXPECT_EQ(ui.Texts(), expected);
  for (const auto& m : ui.messages) {
    EXPECT_EQ(m.kind, MsgKind::Warning);
    EXPECT_EQ(m.buttons, unsigned(mbOK | mbIgnore));
  }
  EXPECT_FALSE(DeviceChecks().IgnoreFirmwareCheck) << "OK does not latch";

  // Ignore silences the rest of the run, until the next run clears the latch.
  ui.messages.clear();
  ui.answers = {mbIgnore};
  CheckFirmwareDate(10, 18);
  EXPECT_TRUE(DeviceChecks().IgnoreFirmwareCheck);
  // The check on device 10 has already written to the bus, so the trace is cleared to show that
  // the latched calls write nothing.
  bus.ClearTrace();
  CheckFirmwareDate(11, 18);
  CheckFirmwareDate(12, 31);
  EXPECT_EQ(ui.messages.size(), 1u);
  EXPECT_TRUE(bus.WrittenByPc().empty()) << "nothing is asked while latched";
  DeviceChecks().IgnoreFirmwareCheck = false;
  CheckFirmwareDate(11, 18);
  EXPECT_EQ(ui.messages.size(), 2u);
}

TEST_F(DeviceCheckTest, ReferenceDateDecidesNewerFirmware) {
  Device(12, 31, 17, 7, 2024);
  // With the default 16.7.2024 this firmware draws a warning, as in the test before; a reference
  // equal to the firmware date no longer makes it newer.
  DeviceChecks().ReferenceDate = {2024, 7, 17};
  CheckFirmwareDate(12, 31);
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace vemo
