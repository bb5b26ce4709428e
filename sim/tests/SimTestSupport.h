// Shared by the simulator's byte-level tests: the simulated bus on a virtual
// clock, its driver opened, and the raw bytes the PC sends and reads.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sim/SimBus.h"

namespace vemo::sim::test {

// The frame with its last byte set to the sum of the others.
inline Bytes WithSum(Bytes f) {
  unsigned s = 0;
  for (size_t i = 0; i + 1 < f.size(); ++i) s += f[i];
  f.back() = uint8_t(s);
  return f;
}

// Configurator command 1 around a bus frame (sum filled in).
inline Bytes Carry(Bytes frame, uint8_t flag = 7, uint8_t repeat = 5) {
  frame = WithSum(std::move(frame));
  Bytes c{1, uint8_t(frame.size() + 4), repeat, flag};
  c.insert(c.end(), frame.begin(), frame.end());
  return c;
}

inline Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Bytes that became readable, with the time they did.
struct Chunk {
  int64_t us;
  Bytes bytes;
  bool operator==(const Chunk&) const = default;
};

// The simulated configurator opened through the driver the program uses.
class SimBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    dev = driver->Open(kSimLocation, err);
    ASSERT_TRUE(dev) << err;
  }

  void Send(const Bytes& b) {
    int written = 0;
    ASSERT_TRUE(dev->Write(b.data(), int(b.size()), written).ok);
    ASSERT_EQ(written, int(b.size()));
  }

  // Everything the PC can read within `ms`, each chunk with the time it
  // became readable.
  std::vector<Chunk> ReadFor(int ms) {
    std::vector<Chunk> got;
    const int64_t end = clock.NowUs() + int64_t(ms) * 1000;
    while (clock.NowUs() < end) {
      dev->WaitRx(1);
      uint8_t buf[512];
      int n = 0;
      EXPECT_TRUE(dev->Read(buf, sizeof buf, n).ok);
      if (n > 0) got.push_back({clock.NowUs(), Bytes(buf, buf + n)});
    }
    return got;
  }

  Bytes ReadAll(int ms) {
    Bytes all;
    for (auto& c : ReadFor(ms)) all = Cat(all, c.bytes);
    return all;
  }

  // Sends a command and returns what comes back within `ms`.
  Bytes Ask(const Bytes& cmd, int ms = 20) {
    Send(cmd);
    return ReadAll(ms);
  }

  // Every stored frame, polled and acknowledged one by one (each without its
  // reply 5).
  std::vector<Bytes> Drain() {
    std::vector<Bytes> frames;
    while (bus.StoredFrames() > 0) {
      Send({2, 2});
      Bytes polled = ReadAll(20);
      if (polled.empty() || polled[0] != 5) break;
      frames.emplace_back(polled.begin() + 1, polled.end());
      Send({3, 2});
      ReadAll(5);
    }
    return frames;
  }

  // Carries `frame` (sum filled in) with `flag`; the configurator's replies
  // within `ms`, then the frames drained.
  struct Result {
    Bytes replies;
    std::vector<Bytes> frames;
  };
  Result Exchange(Bytes frame, uint8_t flag, int ms = 20) {
    Send(Carry(std::move(frame), flag));
    Result r{ReadAll(ms), {}};
    r.frames = Drain();
    return r;
  }

  VirtualClock clock;
  SimBus bus{clock};
  std::unique_ptr<UsbDriver> driver = MakeSimDriver(bus);
  std::unique_ptr<UsbDevice> dev;
};

}  // namespace vemo::sim::test
