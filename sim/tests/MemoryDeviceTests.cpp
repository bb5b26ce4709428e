// The memory requests of a simulated device, byte for byte through the
// simulated configurator, without the program's code.
#include <gtest/gtest.h>

#include "sim/SimBus.h"
#include "sim/devices/MemoryDevice.h"

namespace vemo::sim {
namespace {

Bytes WithSum(Bytes f) {
  unsigned s = 0;
  for (size_t i = 0; i + 1 < f.size(); ++i) s += f[i];
  f.back() = uint8_t(s);
  return f;
}

class MemoryDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    usb = driver->Open(kSimLocation, err);
    ASSERT_TRUE(usb) << err;
    dev = &static_cast<MemoryDevice&>(bus.Add(std::make_unique<MemoryDevice>(12, 31)));
    dev->configMode = true;
  }

  void Send(const Bytes& b) {
    int written = 0;
    ASSERT_TRUE(usb->Write(b.data(), int(b.size()), written).ok);
  }

  Bytes ReadAll(int ms) {
    Bytes all;
    const int64_t end = clock.NowUs() + int64_t(ms) * 1000;
    while (clock.NowUs() < end) {
      usb->WaitRx(1);
      uint8_t buf[512];
      int n = 0;
      EXPECT_TRUE(usb->Read(buf, sizeof buf, n).ok);
      all.insert(all.end(), buf, buf + n);
    }
    return all;
  }

  // Carries `frame` (sum filled in) with `flag`; returns the configurator's
  // replies within `ms`, then the frames polled (each without its reply 5).
  struct Result {
    Bytes replies;
    std::vector<Bytes> frames;
  };
  Result Exchange(Bytes frame, uint8_t flag, int ms = 20) {
    frame = WithSum(std::move(frame));
    Bytes c{1, uint8_t(frame.size() + 4), 5, flag};
    c.insert(c.end(), frame.begin(), frame.end());
    Send(c);
    Result r{ReadAll(ms), {}};
    while (bus.StoredFrames() > 0) {
      Send({2, 2});
      Bytes polled = ReadAll(20);
      if (polled.empty() || polled[0] != 5) break;
      r.frames.emplace_back(polled.begin() + 1, polled.end());
      Send({3, 2});
      ReadAll(5);
    }
    return r;
  }

  VirtualClock clock;
  SimBus bus{clock};
  std::unique_ptr<UsbDriver> driver = MakeSimDriver(bus);
  std::unique_ptr<UsbDevice> usb;
  MemoryDevice* dev = nullptr;
};

TEST_F(MemoryDeviceTest, ReadsAnswerWithTheirData) {
  dev->flash32.resize(0x20000, 0xFF);
  for (size_t i = 0; i < 64; ++i) {
    dev->eeprom[i] = uint8_t(i);
    dev->flash[0x1230 + i] = uint8_t(0x80 + i);
    dev->flash32[0x10000 + i] = uint8_t(0x40 + i);
  }
  dev->records = {9, 8, 7};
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
  EXPECT_EQ(dev->eeprom[0x10], 0xAA);
  EXPECT_EQ(dev->eeprom[0x11], 0xBB);
  EXPECT_EQ(dev->eeprom[0x12], 0xFF);

  dev->flashDoneCode = 14;
  r = Exchange({1, 12, 255, 11, 0, 14, 0, 1, 1, 0x5A, 0}, 0);
  EXPECT_EQ(r.frames.at(0), WithSum({7, 255, 12, 7, 0, 14, 0}));
  EXPECT_EQ(dev->flash[0x100], 0x5A);
  r = Exchange({1, 12, 255, 10, 3, 14, 0, 1, 0, 0}, 0);
  EXPECT_EQ(r.frames.at(0), WithSum({7, 255, 12, 7, 0, 14, 0}));
  EXPECT_EQ(dev->flashCommits, 1);
  EXPECT_EQ(dev->commitTries, Bytes{3});

  Bytes w32{1, 12, 255, 44, 0, 26, 0, 2, 0, 0, 32};
  for (int i = 0; i < 32; ++i) w32.push_back(uint8_t(i));
  w32.push_back(0);
  r = Exchange(w32, 0, 50);  // 48 bytes on USB, 44 on the bus
  EXPECT_EQ(r.frames.at(0), WithSum({7, 255, 12, 7, 0, 7, 0}));
  EXPECT_EQ(dev->flash32[0x200 + 31], 31);
}

TEST_F(MemoryDeviceTest, EraseTakesItsTimeWithWaitFrames) {
  dev->flash[0x8000] = 1;
  dev->eraseMs = 350;
  const int64_t t0 = clock.NowUs();
  auto r = Exchange({1, 12, 255, 11, 0, 13, 0, 0, 0, 0, 0}, 0, 400);
  EXPECT_EQ(dev->flash[0x8000], 0xFF);  // end 0 is the top of the range
  // Wait frames every 100 ms while busy, then the answer.
  ASSERT_EQ(r.frames.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.frames[size_t(i)], WithSum({10, 255, 12, 7, 0, 200, 0}));
  EXPECT_EQ(r.frames[3], WithSum({7, 255, 12, 7, 0, 7, 0}));
  EXPECT_GE(clock.NowUs() - t0, 350'000);
}

TEST_F(MemoryDeviceTest, RecordEraseIsConfirmedByTheConfiguratorOnly) {
  dev->records = {1, 2, 3};
  const auto r = Exchange({1, 12, 255, 7, 0, 25, 0}, 0);
  EXPECT_EQ(r.replies, Bytes{2});
  EXPECT_TRUE(r.frames.empty());
  EXPECT_TRUE(dev->records.empty());
}

TEST_F(MemoryDeviceTest, OutsideConfigurationModeMemoryIsClosed) {
  dev->configMode = false;
  for (uint8_t cmd : {3, 4, 13, 14, 15, 23, 25, 26, 27}) {
    const auto r = Exchange({1, 12, 255, 12, 0, cmd, 0, 0, 0, 0, 1, 0}, 7);
    EXPECT_TRUE(r.frames.empty()) << int(cmd);
  }
  EXPECT_EQ(dev->memoryRequests, 0);
}

TEST_F(MemoryDeviceTest, NewIdFromEepromByteZero) {
  const auto r = Exchange({1, 12, 255, 11, 0, 3, 0, 0, 1, 40, 0}, 0);
  EXPECT_EQ(r.frames.at(0), WithSum({7, 255, 12, 7, 0, 7, 0}));  // still the old ID
  EXPECT_EQ(dev->id, 40);
  EXPECT_TRUE(dev->configMode);
  EXPECT_TRUE(Exchange({1, 12, 255, 10, 0, 4, 0, 0, 1, 0}, 7).frames.empty());
  EXPECT_EQ(Exchange({1, 40, 255, 10, 0, 4, 0, 0, 1, 0}, 7).frames.at(0),
            WithSum({7, 255, 40, 11, 0, 4, 0, 0, 1, 40, 0}));
}

TEST_F(MemoryDeviceTest, Faults) {
  dev->FailRequest(1, MemoryDevice::Fault::WrongAddress);
  dev->FailRequest(2, MemoryDevice::Fault::Short);
  dev->FailRequest(3, MemoryDevice::Fault::ZeroCount);
  dev->FailRequest(4, MemoryDevice::Fault::WrongCode);
  dev->FailRequest(5, MemoryDevice::Fault::Silent);
  const Bytes read{1, 12, 255, 10, 0, 15, 0x10, 0, 2, 0};
  EXPECT_EQ(Exchange(read, 7).frames.at(0),
            WithSum({7, 255, 12, 12, 0, 15, 0x12, 0, 2, 255, 255, 0}));
  EXPECT_EQ(Exchange(read, 7).frames.at(0), WithSum({7, 255, 12, 11, 0, 15, 0x10, 0, 1, 255, 0}));
  EXPECT_EQ(Exchange(read, 7).frames.at(0), WithSum({7, 255, 12, 10, 0, 15, 0x10, 0, 0, 0}));
  EXPECT_EQ(Exchange(read, 7).frames.at(0),
            WithSum({7, 255, 12, 12, 0, 99, 0x10, 0, 2, 255, 255, 0}));
  EXPECT_TRUE(Exchange(read, 7).frames.empty());
  EXPECT_EQ(Exchange(read, 7).frames.at(0),
            WithSum({7, 255, 12, 12, 0, 15, 0x10, 0, 2, 255, 255, 0}));
}

}  // namespace
}  // namespace vemo::sim
