// The main window's firmware commands without their windows: the chooser's
// targets, the configurator's update from a file, and the direct serial
// update of a handset through the configurator's pass-through, end to end
// on the virtual clock.
#include "mainwindow/FirmwareCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "buslink/Firmware.h"
#include "buslink/Hardware.h"
#include "buslink/tests/support/HexRecords.h"
#include "mainwindow/tests/FirmwareFixture.h"
#include "sim/QuietDevice.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;
using sim::BootloaderDevice;
using Items = std::vector<std::string>;

constexpr const char* kHandsetFile = "Firmware/Nerda RK14.hex";
constexpr const char* kV1 = "Vemo configurator v1 (USB)";
constexpr const char* kSimV2 = "Vemo configurator v2 (simulace)";

Bytes Pattern(size_t n, int salt) {
  Bytes d(n);
  for (size_t i = 0; i < n; ++i) d[i] = uint8_t(i * 11 + size_t(salt));
  return d;
}

class FirmwareCommandsTest : public testing::FirmwareFixture {
 protected:
  void SetUp() override {
    FirmwareFixture::SetUp();
    Hw().DevTypes.push_back({31, "Zdroj", "Z"});
  }
  Items Targets(const std::string& description, int32_t selected = -1) {
    const FirmwareTargets t = CollectFirmwareTargets(description, selected);
    return t.endSilently ? Items{"<silent>"} : t.items;
  }
  // The serial update as the chooser's fast item runs it.
  void RunSerial() {
    bus.ClearTrace();
    RunDeviceFirmwareItem("Rychle:Nerda RK14", window, 0);
  }
  // Packets the PC wrote at 230400 Bd: every write after the switch and
  // before the break.
  std::vector<Bytes> SerialWrites() const {
    std::vector<Bytes> out;
    bool fast = false;
    for (const Bytes& w : PcWrites()) {
      if (w == Bytes{31, 4, 9, 0}) {
        fast = true;
        continue;
      }
      if (fast) out.push_back(w);
    }
    return out;
  }
};

// --- the chooser

TEST_F(FirmwareCommandsTest, ChooserOffersWhatTheInterfaceFolderAndListAllow) {
  cwd->Write("Firmware/Dorevozodivo.hex", "");
  EXPECT_EQ(Targets(kV1), Items{"Vemo configurator v1"});
  EXPECT_EQ(FirmwareImage().ImageLimit, 0x8000);
  // v2 by its first 20 characters, but its file is missing: silent, also
  // with a handset listed.
  AddDevice(49, kHandset);
  EXPECT_EQ(Targets(kSimV2), Items{"<silent>"});
  EXPECT_EQ(FirmwareImage().ImageLimit, 0x10000);
  cwd->Write("Firmware/Zezorirudivi2.hex", "");
  // One listed handset, selected: all four kinds of item in order.
  EXPECT_EQ(Targets(kSimV2, 0), (Items{"Vemo configurator v2", "Nerda RK14", "Vybrané:Nerda RK14",
                                       "Rychle:Nerda RK14"}));
  // Two handsets and a power supply, the second handset selected: no fast item.
  AddDevice(10, 31);
  AddDevice(48, kHandset);
  // The list keeps ID order: 10, 48, 49.
  EXPECT_EQ(Targets("Něco jiného", 1), (Items{"Nerda RK14", "Vybrané:Nerda RK14"}));
  EXPECT_EQ(Targets("Něco jiného", 0), Items{"Nerda RK14"});
  ResetDeviceList();
  EXPECT_TRUE(Targets("Něco jiného").empty());
}

TEST_F(FirmwareCommandsTest, GenerationByTheFirstTwentyCharacters) {
  int32_t limit = -1;
  std::string typeText;
  EXPECT_TRUE(ConfiguratorGeneration(kSimV2, limit, typeText));
  EXPECT_EQ(limit, 0x10000);
  EXPECT_EQ(typeText, "Vemo configurator v.2");
  EXPECT_TRUE(ConfiguratorGeneration("Vemo configurator v1", limit, typeText));
  EXPECT_EQ(typeText, "Vemo configurator v.1");
  EXPECT_FALSE(ConfiguratorGeneration("Vemo configurator v", limit, typeText));
  EXPECT_EQ(limit, 0);
  EXPECT_FALSE(ConfiguratorGeneration("USB RFID", limit, typeText));
}

TEST_F(FirmwareCommandsTest, DemoImagesComeOnlyThroughTheSimulatedConfigurator) {
  cwd->Write("demo/bus.ini", "[Bus]\nBootloader=1\n");
  cwd->Write("demo/Firmware/Zezorirudivi2.hex", testing::HexFileText(Pattern(300, 3), 0));
  cwd->Write("demo/Firmware/Nerda RK14.hex", testing::HexFileText(Pattern(300, 4), 0x1D006000));
  // Before a bus file is loaded there are no demo images.
  EXPECT_EQ(FirmwareFile("Zezorirudivi2.hex"), "Firmware/Zezorirudivi2.hex");
  EXPECT_EQ(Targets(kSimV2), Items{"<silent>"});
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile((cwd->Path() / "demo" / "bus.ini").string(), err)) << err;
  const std::filesystem::path demo = cwd->Path() / "demo" / "Firmware";
  EXPECT_EQ(FirmwareFile("Zezorirudivi2.hex"), (demo / "Zezorirudivi2.hex").string());
  EXPECT_EQ(DeviceFirmwareFile(kHandset), (demo / "Nerda RK14.hex").string());
  EXPECT_EQ(FirmwareFile("Dorevozodivo.hex"), "Firmware/Dorevozodivo.hex") << "no such demo image";
  const FirmwareTargets t = CollectFirmwareTargets(kSimV2, -1);
  EXPECT_EQ(t.items, Items{"Vemo configurator v2"});
  EXPECT_TRUE(UpdateConfiguratorFromFile(t.configuratorFile, t.typeText));
  const Bytes data = Pattern(300, 3);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), bus.configuratorBoot.memory.begin()));
  // The program's own folder comes first.
  cwd->Write("Firmware/Nerda RK14.hex", "");
  EXPECT_EQ(DeviceFirmwareFile(kHandset), "Firmware/Nerda RK14.hex");
  // A real configurator is never offered a demo image.
  Hw().usb.Attach(std::make_unique<sim::QuietDevice>());
  EXPECT_EQ(FirmwareFile("Zezorirudivi2.hex"), "Firmware/Zezorirudivi2.hex");
  CloseUsb();
  EXPECT_EQ(FirmwareFile("Zezorirudivi2.hex"), "Firmware/Zezorirudivi2.hex");
}

// --- the configurator from a file

TEST_F(FirmwareCommandsTest, ConfiguratorFromAFileNeedsNoFirmwareFolder) {
  bus.configuratorBoot.present = true;
  cwd->Write("elsewhere/new.hex", testing::HexFileText(Pattern(300, 1), 0));
  FirmwareImage().ImageLimit = kConfiguratorV2ImageLimit;
  EXPECT_TRUE(UpdateConfiguratorFromFile("elsewhere/new.hex", kConfiguratorV2TypeText));
  EXPECT_EQ(ui.Texts(), Items{"Firmware update proveden"});
  EXPECT_EQ(ui.messages.back().kind, MsgKind::Information);
  EXPECT_FALSE(progress.visible);
  EXPECT_TRUE(FirmwareImage().Bytes.empty());
  const Bytes data = Pattern(300, 1);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), bus.configuratorBoot.memory.begin()));
}

TEST_F(FirmwareCommandsTest, ConfiguratorErrorsAreShownAndTheImageCleared) {
  bus.configuratorBoot.present = true;
  bus.configuratorBoot.typeText = kConfiguratorV1TypeText;
  cwd->Write("new.hex", testing::HexFileText(Pattern(100, 2), 0));
  FirmwareImage().ImageLimit = kConfiguratorV2ImageLimit;
  EXPECT_FALSE(UpdateConfiguratorFromFile("new.hex", kConfiguratorV2TypeText));
  EXPECT_EQ(ui.Texts(),
            Items{"Zařízení není Vemo configurator v.2, odpověď:Vemo configurator v.1"});
  EXPECT_EQ(ui.messages.back().kind, MsgKind::Error);
  EXPECT_TRUE(FirmwareImage().Bytes.empty());
  EXPECT_FALSE(progress.visible);

  ui.messages.clear();
  cwd->Write("bad.hex", ":zz\r\n");
  EXPECT_FALSE(UpdateConfiguratorFromFile("bad.hex", kConfiguratorV2TypeText));
  EXPECT_EQ(ui.Texts(), Items{"Chyba formátu HEX souboru"});
  EXPECT_TRUE(FirmwareImage().Bytes.empty());
}

// --- the direct serial update

class SerialFirmwareTest : public FirmwareCommandsTest {
 protected:
  BootloaderDevice* handset = nullptr;
  void SetUp() override {
    FirmwareCommandsTest::SetUp();
    handset = &AddHandset(49);
    // Pages 48 to 50 (0x6000 to 0x644B).
    cwd->Write(kHandsetFile, testing::HexFileText(Pattern(1100, 5), 0x1D006000));
  }
  sim::SerialBootloader& Serial() { return handset->serial; }
};

TEST_F(SerialFirmwareTest, AOnePageImageEndsWithAFullBar) {
  // Page 48 only (0x6000 to 0x61FF).
  cwd->Write(kHandsetFile, testing::HexFileText(Pattern(300, 5), 0x1D006000));
  RunSerial();
  EXPECT_EQ(window.statuses.back(), "Hotovo");
  EXPECT_EQ(Serial().pagesWritten, (std::vector<uint32_t>{0x6000}));
  EXPECT_GT(window.gaugeMax, window.gaugeMin);
  EXPECT_EQ(window.gaugeProgress, window.gaugeMax);
}

TEST_F(SerialFirmwareTest, WritesThePagesFromTheHighestDownAndStarts) {
  RunSerial();
  EXPECT_EQ(window.statuses, (Items{"Inicializuji", "Smazání paměti", "Zápis firmwaru",
                                    "Spuštění aplikace", "Hotovo"}));
  EXPECT_EQ(Serial().pagesWritten, (std::vector<uint32_t>{0x6400, 0x6200, 0x6000}));
  const Bytes data = Pattern(1100, 5);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), Serial().application.begin()));
  EXPECT_EQ(Serial().starts, 1);
  EXPECT_EQ(window.stopCaption, "Zavřít");
  EXPECT_EQ(window.gaugeProgress, 50);
  EXPECT_TRUE(FirmwareImage().Bytes.empty());
  EXPECT_EQ(handset->fwDay, 3);
  EXPECT_EQ(bus.usbBaud, 57600);

  // The packets: handshake, erase, three writes, start.
  const std::vector<Bytes> w = SerialWrites();
  ASSERT_EQ(w.size(), 6u);
  EXPECT_EQ(w[0], (Bytes{'B', 'O', 'O', 'T', 'L', 'O', 'A', 'D', 'E', 'R', 0}));
  EXPECT_EQ(w[1], (Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(w[2].size(), 524u);
  EXPECT_EQ(Bytes(w[2].begin(), w[2].begin() + 4), (Bytes{1, 0, 0, 2}));
  EXPECT_EQ(Bytes(w[2].begin() + 8, w[2].begin() + 12), (Bytes{0x00, 0x04, 0, 0}));
  EXPECT_EQ(Bytes(w[4].begin() + 8, w[4].begin() + 12), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(w[5], (Bytes{4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(SerialFirmwareTest, ASilentDeviceGetsOnlyTheCallUntilTheWindowCloses) {
  Serial().neverReady = true;
  int processed = 0;
  ui.onProcessMessages = [&] {
    clock.RunDueTimers();
    if (++processed == 100) window.Hide();
  };
  RunSerial();
  const std::vector<Bytes> w = SerialWrites();
  ASSERT_GE(w.size(), 4u);
  for (const Bytes& b : w)
    EXPECT_EQ(b, (Bytes{'B', 'O', 'O', 'T', 'L', 'O', 'A', 'D', 'E', 'R', 0}));
  EXPECT_EQ(window.statuses, Items{"Inicializuji"});
  EXPECT_EQ(Serial().erases, 0);
  EXPECT_TRUE(FirmwareImage().Bytes.empty());
  EXPECT_EQ(bus.usbBaud, 57600);
}

// Stop while the handset erases: its program is gone, so the update says so
// once; the window is served all through the erase wait.
TEST_F(SerialFirmwareTest, StopDuringTheEraseSaysTheDeviceHasNoProgram) {
  int64_t last = clock.NowMs(), longest = 0;
  ui.onProcessMessages = [&] {
    const int64_t now = clock.NowMs();
    if (window.label == "Smazání paměti") longest = std::max(longest, now - last);
    last = now;
    if (window.label == "Smazání paměti") window.Hide();
  };
  RunSerial();
  ui.onProcessMessages = nullptr;
  EXPECT_EQ(Serial().erases, 1);
  EXPECT_TRUE(Serial().pagesWritten.empty());
  EXPECT_EQ(ui.Texts(), Items{kFirmwareStoppedText});
  EXPECT_LT(longest, 50);
  EXPECT_EQ(bus.usbBaud, 57600);
}

// A report of the configurator waiting in the receive queue (a key held to
// its reader) does not stand in front of the ready text.
TEST_F(SerialFirmwareTest, BytesWaitingBeforeTheHandshakeAreDropped) {
  bus.iButtonKey = {0x01, 0xA2, 0x3B, 0xC4, 0x5D, 0xE6};
  bus.InjectReply({9, 0x01, 0xA2, 0x3B, 0xC4, 0x5D, 0xE6}, clock.NowUs());
  clock.RunFor(1500);
  int processed = 0;
  ui.onProcessMessages = [&] {
    clock.RunDueTimers();
    if (++processed == 2000) window.Hide();
  };
  RunSerial();
  EXPECT_EQ(window.statuses, (Items{"Inicializuji", "Smazání paměti", "Zápis firmwaru",
                                    "Spuštění aplikace", "Hotovo"}));
  EXPECT_EQ(Serial().starts, 1);
}

TEST_F(SerialFirmwareTest, AnUnpluggedLinkEndsTheHandshake) {
  Serial().neverReady = true;
  int processed = 0;
  ui.onProcessMessages = [&] {
    clock.RunDueTimers();
    if (++processed == 30) bus.Unplug();
    if (processed == 100'000) window.Hide();  // a bound for the test alone
  };
  RunSerial();
  EXPECT_LT(processed, 100'000);
  EXPECT_EQ(window.statuses, (Items{"Inicializuji", kLinkLostText}));
  EXPECT_EQ(Serial().erases, 0);
  EXPECT_TRUE(FirmwareImage().Bytes.empty());
}

TEST_F(SerialFirmwareTest, FailuresEndTheUpdateWithTheirText) {
  struct Case {
    const char* name;
    std::function<void(sim::SerialBootloader&)> fault;
    Items log;
    std::string status;
  };
  const std::string page6400 = "Chyba 0x01 na adrese 0x0000000000006400";
  const std::string page6000 = "Chyba 0xFFFF na adrese 0x0000000000006000";
  const Case cases[] = {
      {"wrong CRC echo", [](auto& s) { s.wrongCrcEchoes = -1; },
       Items{page6400, page6400, page6400}, "Chyba při zápisu do paměti na adresa 0x00006400"},
      {"page unanswered", [](auto& s) { s.silentPageOffset = 0x6000; },
       Items{page6000, page6000, page6000}, "Chyba při zápisu do paměti na adresa 0x00006000"},
      {"no erase answer", [](auto& s) { s.noEraseAnswer = true; }, Items{},
       "Selhání smazávání paměti"},
      {"no start answer", [](auto& s) { s.noStartAnswer = true; }, Items{}, "Start neproveden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Serial() = sim::SerialBootloader{};
    c.fault(Serial());
    window = testing::FakeFirmwareWindow{};
    RunSerial();
    ASSERT_FALSE(window.statuses.empty());
    EXPECT_EQ(window.statuses.back(), c.status);
    Items errors;
    for (const std::string& line : window.log)
      if (line.rfind("Chyba 0x", 0) == 0) errors.push_back(line);
    EXPECT_EQ(errors, c.log);
    EXPECT_EQ(window.stopCaption, "Stop");
    EXPECT_TRUE(FirmwareImage().Bytes.empty());
    EXPECT_EQ(bus.usbBaud, 57600);
  }
}

// Stop is looked at after each page's attempts: the page under way is still
// written, the start packet is not sent.
TEST_F(SerialFirmwareTest, StopDuringThePagesSendsNoStart) {
  window.onUpdate = [](testing::FakeFirmwareWindow& w) {
    if (w.label == "Zápis firmwaru" && w.gaugeProgress == 49) w.Hide();
  };
  RunSerial();
  EXPECT_EQ(window.statuses.back(), "Zápis firmwaru");
  EXPECT_EQ(Serial().pagesWritten.size(), 3u);
  EXPECT_EQ(Serial().starts, 0);
  EXPECT_TRUE(FirmwareImage().Bytes.empty());
  EXPECT_EQ(bus.usbBaud, 57600);
}

// Data only in the bootloader's part below 0x6000: the device would be erased
// and started without an application, so nothing is sent.
TEST_F(SerialFirmwareTest, AnImageWithoutApplicationIsRefused) {
  cwd->Write(kHandsetFile, testing::HexFileText(Pattern(256, 5), 0x1D005000));
  RunSerial();
  EXPECT_EQ(window.statuses, Items{"Žádný záznam v HEX souboru"});
  EXPECT_TRUE(SerialWrites().empty());
  EXPECT_EQ(Serial().erases, 0);
}

TEST_F(SerialFirmwareTest, AMissingFileIsShownWithoutSending) {
  std::filesystem::remove(cwd->Path() / kHandsetFile);
  RunSerial();
  EXPECT_EQ(window.statuses, Items{"Soubor firmwaru Firmware/Nerda RK14.hex neexistuje"});
  EXPECT_TRUE(SerialWrites().empty());
  EXPECT_EQ(bus.usbBaud, 57600);
}

}  // namespace
}  // namespace vemo
