// The simulated bootloader byte for byte: erase, chunks and their CRCs, the
// error queries and the reset that starts a new application.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "sim/devices/Bootloader.h"
#include "sim/tests/SimTestSupport.h"

namespace vemo::sim {
namespace {

using test::WithSum;

constexpr uint8_t kType = 72;

void Le(Bytes& b, uint32_t v, int n = 4) {
  for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

uint32_t Crc(const uint8_t* p, size_t n) {
  return uint32_t(crc32(0, p, uInt(n)));
}

class BootloaderTest : public test::SimBusTest {
 protected:
  void SetUp() override {
    SimBusTest::SetUp();
    if (HasFatalFailure()) return;
    dev = &static_cast<BootloaderDevice&>(bus.Add(std::make_unique<BootloaderDevice>(49, kType)));
    dev->configMode = true;
    dev->boot.eraseMs = 0;
    for (int i = 0; i < 256; ++i) page[size_t(i)] = uint8_t(i ^ 0x5A);
  }
  static Bytes Erase(uint8_t to) { return {1, to, 255, 9, 0, 65, kType, 0, 0}; }
  static Bytes Write(uint8_t to, uint32_t address, const uint8_t* data, uint32_t crc) {
    Bytes f{1, to, 255, 64 + 18, 0, 67, kType, 0};
    Le(f, address);
    Le(f, crc);
    f.push_back(64);
    f.insert(f.end(), data, data + 64);
    f.push_back(0);
    return f;
  }
  static Bytes Query(uint8_t modeA, uint8_t modeB, uint32_t address, uint32_t crc) {
    Bytes f{1, 0, 255, 21, 0, 69, kType, 0};
    Le(f, address);
    Le(f, crc);
    f.insert(f.end(), {modeB, modeA, 10, 0, 0});
    return f;
  }
  static Bytes Answer(uint32_t address, uint8_t status) {
    Bytes a{7, 255, 49, 18, 0, 64, 0, 0};
    Le(a, address);
    a.insert(a.end(), {0, 0, 0, 0, status, 0});
    return WithSum(a);
  }
  // The four chunks of `p` at device address `base`, each acknowledged.
  void SendPage(uint32_t base, const std::array<uint8_t, 256>& p) {
    for (uint32_t c = 0; c < 4; ++c) {
      const uint32_t crc = c == 3 ? Crc(p.data(), 256) : Crc(p.data() + c * 64, 64);
      ASSERT_EQ(Exchange(Write(49, base + c * 64, p.data() + c * 64, crc), 7, 60).frames.at(0),
                Answer(base + c * 64, 6));
    }
  }
  std::vector<Bytes> Ask8_6(uint32_t address, uint32_t crc) {
    return Exchange(Query(8, 6, address, crc), 7, 60).frames;
  }

  BootloaderDevice* dev = nullptr;
  std::array<uint8_t, 256> page{};
};

TEST_F(BootloaderTest, EraseAndTheCrcOfEachChunk) {
  // Outside configuration mode, or for another type, nothing happens.
  dev->configMode = false;
  EXPECT_TRUE(Exchange(Erase(49), 7, 60).frames.empty());
  dev->configMode = true;
  Bytes other = Erase(49);
  other[6] = 31;
  EXPECT_TRUE(Exchange(other, 7, 60).frames.empty());
  // Before an erase no chunk is taken.
  EXPECT_EQ(Exchange(Write(49, 256, page.data(), Crc(page.data(), 64)), 7, 60).frames.at(0),
            Answer(256, 21));
  EXPECT_EQ(Exchange(Erase(49), 7, 60).frames.at(0), WithSum({7, 255, 49, 7, 0, 65, 0}));
  EXPECT_EQ(dev->boot.erases, 1);

  EXPECT_EQ(Exchange(Write(49, 256, page.data(), 0x12345678), 7, 60).frames.at(0), Answer(256, 21));
  EXPECT_EQ(Exchange(Write(49, 256, page.data(), Crc(page.data(), 64)), 7, 60).frames.at(0),
            Answer(256, 6));
  // Chunk 3 carries the page's CRC and needs chunks 0 to 2.
  const uint32_t pageCrc = Crc(page.data(), 256);
  EXPECT_EQ(Exchange(Write(49, 448, page.data() + 192, pageCrc), 7, 60).frames.at(0),
            Answer(448, 21));
  SendPage(256, page);
  EXPECT_EQ(
      Exchange(Write(49, 448, page.data() + 192, Crc(page.data() + 192, 64)), 7, 60).frames.at(0),
      Answer(448, 21));
  // A chunk set to fail is refused as often as asked.
  dev->boot.FailChunk(512, 1);
  EXPECT_EQ(Exchange(Write(49, 512, page.data(), Crc(page.data(), 64)), 7, 60).frames.at(0),
            Answer(512, 21));
  EXPECT_EQ(Exchange(Write(49, 512, page.data(), Crc(page.data(), 64)), 7, 60).frames.at(0),
            Answer(512, 6));
  // Broadcast chunks are taken without an answer.
  EXPECT_TRUE(
      Exchange(Write(0, 576, page.data() + 64, Crc(page.data() + 64, 64)), 255, 60).frames.empty());
  EXPECT_EQ(dev->boot.chunksAccepted, 7);
}

TEST_F(BootloaderTest, QueriesNameTheLastCompletePageBeforeAGap) {
  // After the erase: only a device that did not erase answers.
  dev->boot.eraseMs = 1000;
  Exchange(Erase(49), 7, 60);
  EXPECT_EQ(Exchange(Query(2, 2, 0, 0), 7, 60).frames.size(), 1u);
  clock.AdvanceTo(clock.NowUs() + 1'000'000);
  EXPECT_TRUE(Exchange(Query(2, 2, 0, 0), 7, 60).frames.empty());

  const uint32_t crc = Crc(page.data(), 256);
  EXPECT_EQ(Ask8_6(448, crc), std::vector<Bytes>{Answer(0, 6)}) << "no page: 0";
  SendPage(256, page);
  EXPECT_TRUE(Ask8_6(448, crc).empty());
  EXPECT_EQ(Ask8_6(448, crc + 1), std::vector<Bytes>{Answer(0, 6)}) << "CRC differs";
  SendPage(768, page);  // page 2 (512) missing
  EXPECT_EQ(Ask8_6(960, crc), std::vector<Bytes>{Answer(448, 6)});
  SendPage(512, page);
  EXPECT_TRUE(Ask8_6(960, crc).empty());
  // An incomplete header answers 0.
  EXPECT_EQ(Ask8_6(192, 0), std::vector<Bytes>{Answer(0, 6)});
  // A device that did not erase stays out of the page queries.
  dev->boot.ignoresErase = true;
  Exchange({1, 49, 255, 7, 0, 11, 0}, 7, 60);  // reset: the erase is gone
  dev->configMode = true;
  Exchange(Erase(49), 7, 60);
  EXPECT_TRUE(Ask8_6(448, crc).empty());
}

TEST_F(BootloaderTest, AResetStartsTheApplicationWhenTheHeaderMatches) {
  Exchange(Erase(49), 7, 60);
  SendPage(256, page);
  std::array<uint8_t, 256> header{};
  std::memcpy(header.data(), "Bootloader", 10);
  header[17] = 1;  // 256 bytes
  const uint32_t crc = Crc(page.data(), 256);
  for (int i = 0; i < 4; ++i) header[size_t(20 + i)] = uint8_t((crc + 1) >> (8 * i));
  header[25] = 0x60;
  SendPage(0, header);
  EXPECT_EQ(Exchange({1, 49, 255, 7, 0, 11, 0}, 7, 60).frames.at(0),
            WithSum({7, 255, 49, 7, 0, 7, 0}));
  EXPECT_EQ(dev->boot.applicationsStarted, 0) << "the image CRC does not match";
  EXPECT_EQ(dev->fwMonth, 7);

  dev->configMode = true;
  Exchange(Erase(49), 7, 60);
  SendPage(256, page);
  for (int i = 0; i < 4; ++i) header[size_t(20 + i)] = uint8_t(crc >> (8 * i));
  SendPage(0, header);
  Exchange({1, 49, 255, 7, 0, 11, 0}, 7, 60);
  EXPECT_EQ(dev->boot.applicationsStarted, 1);
  EXPECT_EQ(dev->boot.application, Bytes(page.begin(), page.end()));
  EXPECT_EQ((std::array<int, 3>{dev->fwDay, dev->fwMonth, dev->fwYear}),
            (std::array<int, 3>{16, 7, 24}));
  EXPECT_FALSE(dev->configMode);

  // A device set not to reset does not answer.
  dev->boot.ignoresReset = true;
  EXPECT_TRUE(Exchange({1, 49, 255, 7, 0, 11, 0}, 7, 60).frames.empty());
}

TEST(BootloaderFactory, MakesDevicesOfItsType) {
  VirtualClock clock;
  SimBus bus(clock);
  AddBootloaderFactory(bus, kType);
  EXPECT_NE(dynamic_cast<BootloaderDevice*>(bus.makeDevice(49, kType).get()), nullptr);
  EXPECT_EQ(bus.makeDevice(10, 31), nullptr);
}

}  // namespace
}  // namespace vemo::sim
