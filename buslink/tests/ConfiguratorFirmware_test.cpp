// The configurator's own firmware update end to end: the program's update
// against the simulated configurator's bootloader on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "buslink/Firmware.h"
#include "buslink/Hardware.h"
#include "buslink/tests/support/HexRecords.h"
#include "buslink/tests/support/SimFixture.h"
#include "sim/devices/ChattyDevice.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* kStopped =
    "Firmware update přerušen\r\nZařízení nebude fungovat dokud se nenahraje firmware.";

Bytes Data(size_t n) {
  Bytes d(n);
  for (size_t i = 0; i < n; ++i) d[i] = uint8_t(i * 7 + 3);
  return d;
}

Bytes Text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

class ConfiguratorFirmwareTest : public testing::SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    ResetFirmwareImage();
    bus.configuratorBoot.present = true;
    Load(Data(200), 0x100);
  }
  void TearDown() override {
    ResetFirmwareImage();
    SimFixture::TearDown();
  }
  void Load(const Bytes& data, uint32_t start, int32_t limit = kConfiguratorV2ImageLimit) {
    FirmwareImage().ImageLimit = limit;
    std::istringstream in(testing::HexFileText(data, start));
    std::string error;
    LoadHexStream(error, in, 0);
    ASSERT_EQ(error, "");
  }
  std::string Update(const std::string& typeText = kConfiguratorV2TypeText) {
    bus.ClearTrace();
    std::string error = "unset";
    UpdateConfiguratorFirmware(error, typeText);
    return error;
  }
  std::vector<Bytes> Writes() const { return PcWrites(); }
  // The update with Stop pressed at the first window events after `bytes`
  // were sent (none: at once); Stop must be served at once, and nothing may
  // keep the window from its events for 50 ms (here pauses serve no events).
  std::string UpdateStoppedAfter(const Bytes& bytes) {
    int64_t last = clock.NowMs(), longest = 0, stoppedAt = -1;
    ui.onProcessMessages = [&] {
      const int64_t now = clock.NowMs();
      longest = std::max(longest, now - last);
      const std::vector<Bytes> w = Writes();
      last = now;
      if (stoppedAt < 0 && (bytes.empty() ? w.empty() : !w.empty() && w.back() == bytes)) {
        stoppedAt = now;
        progress.Hide();
      }
    };
    const std::string error = Update();
    ui.onProcessMessages = nullptr;
    EXPECT_GE(stoppedAt, 0);
    EXPECT_LE(clock.NowMs() - stoppedAt, 1) << "Stop is served at once";
    EXPECT_LT(longest, 50);
    return error;
  }
  int64_t WriteUs(size_t k) const {
    size_t n = 0;
    for (const auto& e : bus.Trace())
      if (e.fromPc && n++ == k) return e.us;
    return -1;
  }
};

TEST_F(ConfiguratorFirmwareTest, EntersProgramsEveryBlockAndRunsTheImage) {
  bus.fwDay = 1;
  const int64_t startUs = clock.NowUs();
  EXPECT_EQ(Update(), "");
  const std::vector<Bytes> w = Writes();
  // Blocks 4 to 7 (0x100 to 0x1C7).
  ASSERT_EQ(w.size(), 10u);
  EXPECT_EQ(w[0], (Bytes{0x00, 0x02}));
  EXPECT_EQ(w[1], Text("BOOTLDR"));
  EXPECT_EQ(w[2], Bytes{0x03});
  EXPECT_EQ(w[3], Bytes{0x07});
  EXPECT_EQ(w[4], (Bytes{0x04, 0x00, 0x00, 0x01, 0x00}));
  for (size_t k = 5; k < 9; ++k) {
    ASSERT_EQ(w[k].size(), 65u);
    EXPECT_EQ(w[k][0], 0x05);
  }
  EXPECT_EQ(w[9], Bytes{0xFF});
  // 100 ms between the two purges, 2 ms between the ping and "BOOTLDR".
  EXPECT_GE(WriteUs(0) - startUs, 100'000);
  EXPECT_GE(WriteUs(1) - WriteUs(0), 2'000);

  const Bytes data = Data(200);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), bus.configuratorBoot.memory.begin() + 0x100));
  EXPECT_EQ(bus.configuratorBoot.memory[0x1C8], 0xFF);
  EXPECT_EQ(progress.title, "Provádím update firmwaru");
  EXPECT_FALSE(progress.gauge2);
  EXPECT_EQ(progress.max, 4);
  EXPECT_EQ(progress.pos, 4);
  // The new image runs: the old handle is gone, the date is the new one.
  EXPECT_EQ(bus.configuratorBoot.runs, 1);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(bus.Restarts(), 1);
  clock.AdvanceTo(clock.NowUs() + 20'000);
  Hw().usb.showErrors = false;
  PurgeUsb();
  EXPECT_NE(UsbErrorText(), "");
  EXPECT_EQ(bus.fwDay, bus.configuratorBoot.newFwDay);
}

TEST_F(ConfiguratorFirmwareTest, DataEndingOnABlockBoundarySendsOneBlockOfFF) {
  Load(Data(128), 0);
  EXPECT_EQ(Update(), "");
  std::vector<Bytes> blocks;
  for (const Bytes& w : Writes())
    if (w.size() == 65) blocks.push_back(w);
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(Bytes(blocks[2].begin() + 1, blocks[2].end()), Bytes(64, 0xFF));
  EXPECT_EQ(Writes()[4], (Bytes{0x04, 0, 0, 0, 0}));
}

// After a failed entry nothing follows "BOOTLDR".
TEST_F(ConfiguratorFirmwareTest, NoBootloaderAnswers255) {
  bus.configuratorBoot.present = false;
  EXPECT_EQ(Update(), "Bootloader není přítomen, proveďte update firmwaru pomocí ICD");
  EXPECT_EQ(Writes().back(), Text("BOOTLDR"));
}

TEST_F(ConfiguratorFirmwareTest, SilentBootloader) {
  bus.configuratorBoot.silent = true;
  EXPECT_EQ(Update(), "Bootloader neodpovídá");
  EXPECT_EQ(Writes().back(), Text("BOOTLDR"));
}

TEST_F(ConfiguratorFirmwareTest, AnotherEntryAnswer) {
  bus.SetSilent(true);
  bus.InjectReply({9}, clock.NowUs() + 150'000);
  EXPECT_EQ(Update(), "Bootloader odpověděl chybně");
  EXPECT_EQ(Writes().back(), Text("BOOTLDR"));
}

// A busy bus: frames keep arriving while the update starts, so the
// configurator's "frame stored" and "store full" notices come between the
// purges and the bootloader's 1. They are passed over; the wire is unchanged.
TEST_F(ConfiguratorFirmwareTest, FramesArrivingOnTheBusDoNotSpoilTheEntry) {
  auto chatty = std::make_unique<sim::ChattyDevice>(10, 31);
  sim::ChattyDevice& dev = *chatty;
  bus.Add(std::move(chatty));
  dev.Chatter(bus, clock.NowUs(), clock.NowUs() + 3'000'000, 2);
  EXPECT_EQ(Update(), "");
  EXPECT_GT(dev.sent, 60);
  const std::vector<Bytes> w = Writes();
  ASSERT_EQ(w.size(), 10u);
  EXPECT_EQ(w[0], (Bytes{0x00, 0x02}));
  EXPECT_EQ(w[1], Text("BOOTLDR"));
  EXPECT_EQ(w[2], Bytes{0x03});
  EXPECT_EQ(w[9], Bytes{0xFF});
  EXPECT_EQ(bus.configuratorBoot.runs, 1);
}

// A notice that arrived is passed over, yet the 200 ms still hold: without
// the bootloader's answer the entry fails as for silence.
TEST_F(ConfiguratorFirmwareTest, NoticesAloneAreNoEntryAnswer) {
  bus.SetSilent(true);
  bus.InjectReply({4}, clock.NowUs() + 150'000);
  bus.InjectReply({7}, clock.NowUs() + 160'000);
  const int64_t startUs = clock.NowUs();
  EXPECT_EQ(Update(), "Bootloader neodpovídá");
  EXPECT_LE(clock.NowUs() - startUs, 100'000 + 2'000 + 200'000 + 5'000);
  EXPECT_EQ(Writes().back(), Text("BOOTLDR"));
}

TEST_F(ConfiguratorFirmwareTest, AnotherConfiguratorIsRefusedAfterFF) {
  bus.configuratorBoot.typeText = kConfiguratorV1TypeText;
  EXPECT_EQ(Update(), "Zařízení není Vemo configurator v.2, odpověď:Vemo configurator v.1");
  EXPECT_EQ(Writes().back(), Bytes{0xFF});
  EXPECT_EQ(bus.configuratorBoot.erases, 0);
}

TEST_F(ConfiguratorFirmwareTest, NoTypeText) {
  bus.configuratorBoot.noTypeText = true;
  EXPECT_EQ(Update(), "Bootloader nehlásí typ");
  EXPECT_EQ(Writes().back(), Bytes{0x03});
}

TEST_F(ConfiguratorFirmwareTest, NoEraseAnswer) {
  bus.configuratorBoot.noEraseAnswer = true;
  EXPECT_EQ(Update(), "Konfigurátor neodpovídá - smazání paměti selhalo");
  EXPECT_EQ(Writes().back(), Bytes{0x07});
}

TEST_F(ConfiguratorFirmwareTest, NoBlockAnswer) {
  bus.configuratorBoot.silentBlockAt = 0x140;
  EXPECT_EQ(Update(), "Konfigurátor neodpovídá při programování na adrese 0x000140");
  // The block at 0x100, then the one at 0x140, then nothing.
  EXPECT_EQ(bus.configuratorBoot.blocks, 2);
  EXPECT_EQ(Writes().back().size(), 65u);
}

TEST_F(ConfiguratorFirmwareTest, StopEndsTheBlocksWithoutRunningTheImage) {
  progress.onUpdate = [](testing::FakeProgress& p) {
    if (p.pos == 2) p.Hide();
  };
  EXPECT_EQ(Update(), kStopped);
  EXPECT_EQ(bus.configuratorBoot.blocks, 2);
  EXPECT_EQ(Writes().back().size(), 65u);
  EXPECT_EQ(bus.configuratorBoot.runs, 0);
}

// The erase wait serves window events and Stop: Stop there ends the update
// with the word that the configurator is left without its program, before
// any block.
TEST_F(ConfiguratorFirmwareTest, StopDuringTheEraseEndsTheUpdateAtOnce) {
  EXPECT_EQ(UpdateStoppedAfter({0x07}), kStopped);
  EXPECT_EQ(bus.configuratorBoot.blocks, 0);
  EXPECT_EQ(bus.configuratorBoot.runs, 0);
}

// Stop before the erase leaves the configurator its program: at the start
// nothing is sent; waiting for the bootloader's answer, the run byte follows.
TEST_F(ConfiguratorFirmwareTest, StopBeforeTheEraseLeavesTheProgram) {
  EXPECT_EQ(UpdateStoppedAfter({}), "Firmware update přerušen");
  EXPECT_TRUE(Writes().empty());
  bus.configuratorBoot.silent = true;
  EXPECT_EQ(UpdateStoppedAfter(Text("BOOTLDR")), "Firmware update přerušen");
  EXPECT_EQ(Writes().back(), Bytes{0xFF});
  EXPECT_EQ(bus.configuratorBoot.erases, 0);
}

TEST_F(ConfiguratorFirmwareTest, NoLinkIsReportedWithoutSending) {
  CloseUsb();
  EXPECT_EQ(Update(), "Konfigurátor nebyl nalezen (FT232)");
  EXPECT_TRUE(Writes().empty());
}

TEST_F(ConfiguratorFirmwareTest, APingWithoutBootldrIsAnsweredAfterFiveMs) {
  AlignToMs();
  const int64_t t0 = clock.NowUs();
  EXPECT_EQ(PingConfiguratorNoPause(), stOk);
  const int64_t withBootloader = clock.NowUs() - t0;
  bus.configuratorBoot.present = false;
  const int64_t t1 = clock.NowUs();
  EXPECT_EQ(PingConfiguratorNoPause(), stOk);
  const int64_t without = clock.NowUs() - t1;
  EXPECT_GE(withBootloader - without, 4'000);
  EXPECT_FALSE(bus.InConfiguratorBootloader());
}

}  // namespace
}  // namespace vemo
