// The memory requests of a simulated device, byte for byte through the
// simulated configurator, without the program's code.
#include <gtest/gtest.h>

#include "sim/devices/MemoryDevice.h"
#include "sim/tests/SimTestSupport.h"

namespace vemo::sim {
namespace {

using test::WithSum;

// Sends memory requests to one simulated device at ID 12 and compares both the answer frames and
// the device's own arrays and counters. The fixture adds the device after the base class has set
// up the bus, and turns configuration mode on, because memory requests are ignored without it.
// Tests prepare memory through the mem pointer, exchange frames, then look at the result through
// the same pointer.
class MemoryDeviceTest : public test::SimBusTest {
 protected:
  void SetUp() override {
    SimBusTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so it has to be checked
    // here before going on.
    if (HasFatalFailure()) return;
    mem = &static_cast<MemoryDevice&>(bus.Add(std::make_unique<MemoryDevice>(12, 31)));
    mem->configMode = true;
  }

  // Not owned: the bus holds the device.
  MemoryDevice* mem = nullptr;
};

TEST_F(MemoryDeviceTest, ReadsAnswerWithTheirData) {
  // Large enough for addresses above 0xFFFF, which need more than two address bytes. Each memory
  // gets its own range of values, so an answer from the wrong one shows.
  mem->flash32.resize(0x20000, 0xFF);
  for (size_t i = 0; i < 64; ++i) {
    mem->eeprom[i] = uint8_t(i);
    mem->flash[0x1230 + i] = uint8_t(0x80 + i);
    mem->flash32[0x10000 + i] = uint8_t(0x40 + i);
  }
  mem->records = {9, 8, 7};
  // Addresses are sent low byte first: 0x31, 0x12 is 0x1231, where flash holds 0x81, and 1, 0, 1,
  // 0 is 0x10001, where flash32 holds 0x41. The frame's length byte follows the data: nine leading
  // bytes, three of data and the checksum make 13.
  struct Case {
    Bytes request;
    Bytes answer;
  } cases[] = {
      {{1, 12, 255, 10, 0, 4, 2, 0, 3, 0}, {7, 255, 12, 13, 0, 4, 2, 0, 3, 2, 3, 4, 0}},
      {{1, 12, 255, 10, 5, 15, 0x31, 0x12, 2, 0},
       {7, 255, 12, 12, 0, 15, 0x31, 0x12, 2, 0x81, 0x82, 0}},
      {{1, 12, 255, 12, 0, 27, 1, 0, 1, 0, 2, 0},
       {7, 255, 12, 14, 0, 27, 1, 0, 1, 0, 2, 0x41, 0x42, 0}},
      // Records: only what is held; the count says how much.
      {{1, 12, 255, 12, 0, 23, 1, 0, 0, 0, 32, 0}, {7, 255, 12, 14, 0, 23, 1, 0, 0, 0, 2, 8, 7, 0}},
      {{1, 12, 255, 12, 0, 23, 3, 0, 0, 0, 32, 0}, {7, 255, 12, 12, 0, 23, 3, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const auto r = Exchange(c.request, 7);
    EXPECT_EQ(r.replies, Bytes{4});
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0], WithSum(c.answer));
  }
}

TEST_F(MemoryDeviceTest, WritesAndCommits) {
  // EEPROM write: a whole block on the wire, the count says what counts.
  auto r = Exchange({1, 12, 255, 14, 0, 3, 0x10, 0, 2, 0xAA, 0xBB, 0, 0, 0}, 0);
  EXPECT_EQ(r.replies, (Bytes{2, 4}));  // sent, then the answer is stored
  ASSERT_EQ(r.frames.size(), 1u);
  EXPECT_EQ(r.frames[0], WithSum({7, 255, 12, 7, 0, 7, 0}));
  EXPECT_EQ(mem->eeprom[0x10], 0xAA);
  EXPECT_EQ(mem->eeprom[0x11], 0xBB);
  // The block had a zero for this address, but the count of 2 stops before it.
  EXPECT_EQ(mem->eeprom[0x12], 0xFF);

  // Sets the code that confirms flash writes and commits. The EEPROM write above and the flash32
  // write below are confirmed with 7.
  mem->flashDoneCode = 14;
  r = Exchange({1, 12, 255, 11, 0, 14, 0, 1, 1, 0x5A, 0}, 0);
  EXPECT_EQ(r.frames.at(0), WithSum({7, 255, 12, 7, 0, 14, 0}));
  EXPECT_EQ(mem->flash[0x100], 0x5A);
  // The same command with count 0 and no data is a commit. Its fifth byte, 3, is what commitTries
  // records.
  r = Exchange({1, 12, 255, 10, 3, 14, 0, 1, 0, 0}, 0);
  EXPECT_EQ(r.frames.at(0), WithSum({7, 255, 12, 7, 0, 14, 0}));
  EXPECT_EQ(mem->flashCommits, 1);
  EXPECT_EQ(mem->commitTries, Bytes{3});

  // The address 0, 2, 0, 0 is 0x200. Eleven leading bytes, 32 of data and the checksum make the
  // length 44.
  Bytes w32{1, 12, 255, 44, 0, 26, 0, 2, 0, 0, 32};
  for (int i = 0; i < 32; ++i) w32.push_back(uint8_t(i));
  w32.push_back(0);
  r = Exchange(w32, 0, 50);  // 48 bytes on USB, 44 on the bus
  EXPECT_EQ(r.frames.at(0), WithSum({7, 255, 12, 7, 0, 7, 0}));
  EXPECT_EQ(mem->flash32[0x200 + 31], 31);
}

TEST_F(MemoryDeviceTest, EraseTakesItsTimeWithWaitFrames) {
  mem->flash[0x8000] = 1;
  // At 350 ms, wait frames fall at 100, 200 and 300 ms, so three come before the answer. The
  // exchange runs for 400 ms to take in all four.
  mem->eraseMs = 350;
  const int64_t t0 = clock.NowUs();
  auto r = Exchange({1, 12, 255, 11, 0, 13, 0, 0, 0, 0, 0}, 0, 400);
  EXPECT_EQ(mem->flash[0x8000], 0xFF);  // end 0 is the top of the range
  // Wait frames every 100 ms while busy, then the answer.
  ASSERT_EQ(r.frames.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.frames[size_t(i)], WithSum({10, 255, 12, 7, 0, 200, 0}));
  EXPECT_EQ(r.frames[3], WithSum({7, 255, 12, 7, 0, 7, 0}));
  EXPECT_GE(clock.NowUs() - t0, 350'000);
}

TEST_F(MemoryDeviceTest, RecordEraseIsConfirmedByTheConfiguratorOnly) {
  mem->records = {1, 2, 3};
  const auto r = Exchange({1, 12, 255, 7, 0, 25, 0}, 0);
  // Reply 2 says the frame was sent. There is no reply 4, as the device stores no answer.
  EXPECT_EQ(r.replies, Bytes{2});
  EXPECT_TRUE(r.frames.empty());
  EXPECT_TRUE(mem->records.empty());
}

TEST_F(MemoryDeviceTest, OutsideConfigurationModeMemoryIsClosed) {
  mem->configMode = false;
  for (uint8_t cmd : {3, 4, 13, 14, 15, 23, 25, 26, 27}) {
    const auto r = Exchange({1, 12, 255, 12, 0, cmd, 0, 0, 0, 0, 1, 0}, 7);
    EXPECT_TRUE(r.frames.empty()) << int(cmd);
  }
  // Refused requests are not counted either.
  EXPECT_EQ(mem->memoryRequests, 0);
}

TEST_F(MemoryDeviceTest, NewIdFromEepromByteZero) {
  const auto r = Exchange({1, 12, 255, 11, 0, 3, 0, 0, 1, 40, 0}, 0);
  EXPECT_EQ(r.frames.at(0), WithSum({7, 255, 12, 7, 0, 7, 0}));  // still the old ID
  EXPECT_EQ(mem->id, 40);
  // The change of ID keeps configuration mode, so the read at ID 40 works without a new mode
  // request.
  EXPECT_TRUE(mem->configMode);
  EXPECT_TRUE(Exchange({1, 12, 255, 10, 0, 4, 0, 0, 1, 0}, 7).frames.empty());
  EXPECT_EQ(Exchange({1, 40, 255, 10, 0, 4, 0, 0, 1, 0}, 7).frames.at(0),
            WithSum({7, 255, 40, 11, 0, 4, 0, 0, 1, 40, 0}));
}

TEST_F(MemoryDeviceTest, Faults) {
  // The number is the position of the request, counted from 1, so each of the next five reads
  // meets a different fault.
  mem->FailRequest(1, MemoryDevice::Fault::WrongAddress);
  mem->FailRequest(2, MemoryDevice::Fault::Short);
  mem->FailRequest(3, MemoryDevice::Fault::ZeroCount);
  mem->FailRequest(4, MemoryDevice::Fault::WrongCode);
  mem->FailRequest(5, MemoryDevice::Fault::Silent);
  const Bytes read{1, 12, 255, 10, 0, 15, 0x10, 0, 2, 0};
  // The faults show in turn as address 0x12 for 0x10, one byte for two, count 0 without data, code
  // 99 for 15, and no answer.
  EXPECT_EQ(Exchange(read, 7).frames.at(0),
            WithSum({7, 255, 12, 12, 0, 15, 0x12, 0, 2, 255, 255, 0}));
  EXPECT_EQ(Exchange(read, 7).frames.at(0), WithSum({7, 255, 12, 11, 0, 15, 0x10, 0, 1, 255, 0}));
  EXPECT_EQ(Exchange(read, 7).frames.at(0), WithSum({7, 255, 12, 10, 0, 15, 0x10, 0, 0, 0}));
  EXPECT_EQ(Exchange(read, 7).frames.at(0),
            WithSum({7, 255, 12, 12, 0, 99, 0x10, 0, 2, 255, 255, 0}));
  EXPECT_TRUE(Exchange(read, 7).frames.empty());
  // The sixth read has no fault set and is answered in full, so a fault strikes once and leaves
  // nothing behind.
  EXPECT_EQ(Exchange(read, 7).frames.at(0),
            WithSum({7, 255, 12, 12, 0, 15, 0x10, 0, 2, 255, 255, 0}));
}

}  // namespace
}  // namespace vemo::sim
