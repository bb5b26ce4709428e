// The configurator's fast search and the device list request on the simulated
// bus, byte for byte through the driver, on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "sim/SimBus.h"
#include "sim/tests/SimTestSupport.h"

namespace vemo::sim {
namespace {

using test::WithSum;

// A reply of the configurator as the trace holds it: when it was emitted.
struct Reply {
  int64_t us;
  Bytes bytes;
  bool operator==(const Reply&) const = default;
};

class FastSearchTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  SimBus bus{clock};
  std::unique_ptr<UsbDriver> driver = MakeSimDriver(bus);
  std::unique_ptr<UsbDevice> dev;
  int64_t u = 0;  // one byte on the serial line and on the bus

  void SetUp() override {
    std::string err;
    dev = driver->Open(kSimLocation, err);
    ASSERT_TRUE(dev) << err;
    u = bus.ByteUs(57600);
  }

  // Writes `b`; returns when its last byte reaches the configurator.
  int64_t Send(const Bytes& b) {
    int written = 0;
    EXPECT_TRUE(dev->Write(b.data(), int(b.size()), written).ok);
    return clock.NowUs() + int64_t(b.size()) * u;
  }
  void RunMs(int ms) { clock.AdvanceTo(clock.NowUs() + int64_t(ms) * 1000); }
  // Everything the PC can read now.
  Bytes Drain() {
    Bytes out(4096);
    int got = 0;
    EXPECT_TRUE(dev->Read(out.data(), int(out.size()), got).ok);
    out.resize(size_t(got));
    return out;
  }
  Bytes Ask(const Bytes& cmd, int ms = 10) {
    Drain();
    Send(cmd);
    RunMs(ms);
    return Drain();
  }
  // The configurator's replies since the trace was cleared.
  std::vector<Reply> Replies() const {
    std::vector<Reply> out;
    for (const auto& e : bus.Trace())
      if (!e.fromPc) out.push_back({e.us, e.bytes});
    return out;
  }
  std::vector<Reply> Replies(uint8_t type) const {
    std::vector<Reply> out;
    for (const Reply& r : Replies())
      if (r.bytes[0] == type) out.push_back(r);
    return out;
  }
};

TEST_F(FastSearchTest, EmptyBusReportsEveryIdOneProbeTimeApart) {
  ASSERT_EQ(bus.searchProbeUs, 10'000);
  const int64_t start = Send({25, 4, 1, 255});
  RunMs(3000);
  const std::vector<Reply> replies = Replies();
  ASSERT_EQ(replies.size(), 255u);
  for (int id = 1; id <= 255; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(replies[size_t(id - 1)], (Reply{start + id * 10'000, {27, uint8_t(id), 0}}));
  }
  EXPECT_FALSE(bus.Searching());
  EXPECT_EQ(bus.StoredFrames(), 0);  // its own probes are not stored, also that of 255
}

TEST_F(FastSearchTest, FoundDevicesAreStoredAndFlushedByCommand8) {
  bus.AddGeneric(3, 31);
  bus.AddGeneric(6, 9);
  const int64_t start = Send({25, 4, 2, 7});
  RunMs(100);
  // Each probe: 7 bus bytes, the device's 1 ms, its 9-byte answer, then reply 4.
  const int64_t answered = 7 * u + 1000 + 9 * u;
  const std::vector<Reply> expected = {
      {start + 10'000, {27, 2, 0}}, {start + 10'000 + answered, {4}},
      {start + 20'000, {27, 3, 0}}, {start + 30'000, {27, 4, 0}},
      {start + 40'000, {27, 5, 0}}, {start + 40'000 + answered, {4}},
      {start + 50'000, {27, 6, 0}}, {start + 60'000, {27, 7, 0}},
  };
  EXPECT_EQ(Replies(), expected);
  EXPECT_EQ(bus.StoredFrames(), 2);
  // [8, 2] hands out the oldest frame and drops it at once, then reports 6.
  EXPECT_EQ(Ask({8, 2}), (Bytes{5, 7, 255, 3, 9, 0, 10, 31, 0,
                                WithSum({7, 255, 3, 9, 0, 10, 31, 0, 0}).back()}));
  EXPECT_EQ(Ask({8, 2}),
            (Bytes{5, 7, 255, 6, 9, 0, 10, 9, 0, WithSum({7, 255, 6, 9, 0, 10, 9, 0, 0}).back()}));
  EXPECT_EQ(Ask({8, 2}), Bytes{6});
}

TEST_F(FastSearchTest, StopEndsTheSearch) {
  Send({25, 4, 1, 255});
  RunMs(35);
  Send({25, 4, 0, 0});
  RunMs(500);
  const std::vector<Reply> progress = Replies(27);
  ASSERT_EQ(progress.size(), 3u);
  EXPECT_EQ(progress.back().bytes, (Bytes{27, 3, 0}));
  EXPECT_FALSE(bus.Searching());
  EXPECT_EQ(bus.searchFrom, 0);
  EXPECT_EQ(bus.searchTo, 0);
}

TEST_F(FastSearchTest, ShortOnLineDIsReportedOnceAndEndsTheSearch) {
  Send({25, 4, 1, 255});
  RunMs(25);
  bus.SetLineShort(true);
  RunMs(500);
  const std::vector<Reply> replies = Replies();
  // The probe of ID 3 was on the bus before the short.
  ASSERT_EQ(replies.size(), 4u);
  EXPECT_EQ(replies[2].bytes, (Bytes{27, 3, 0}));
  EXPECT_EQ(replies[3].bytes, (Bytes{17, 5, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(bus.Searching());
}

// The list request as the program sends it: an Extended frame to all with a
// 5000 ms window.
Bytes ListRequest() {
  const Bytes f = WithSum({15, 0, 255, 12, 0, 12, 0, 136, 19, 0, 0, 0});
  return {1, 16, 5, 0, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11]};
}

TEST_F(FastSearchTest, ListRequestIsAnsweredAtSeededMomentsInItsWindow) {
  struct Dev {
    int id;
    uint16_t type;
    int answers;
    uint8_t length;
  } devs[] = {{4, 31, 1, 13},     {9, 9, 1, 13}, {17, 70, 2, 13},
              {30, 0x123, 1, 12}, {44, 9, 1, 9}, {50, 9, 0, 13}};
  for (const Dev& d : devs) {
    SimDevice& s = bus.AddGeneric(d.id, d.type);
    s.listAnswers = d.answers;
    s.listAnswerLength = d.length;
    s.listInfo = {uint8_t(d.id), 2, 3, 4};
  }
  const int64_t sent = Send(ListRequest());
  RunMs(5100);
  // Every answer is stored; drain them with the alternative poll.
  std::multiset<Bytes> frames;
  std::vector<int64_t> moments;
  for (const auto& e : bus.Trace())
    if (!e.fromPc && e.bytes == Bytes{4}) moments.push_back(e.us);
  for (;;) {
    const Bytes r = Ask({28, 2});
    if (r == Bytes{6}) break;
    ASSERT_GE(r.size(), 2u);
    frames.insert(Bytes(r.begin() + 1, r.end()));
  }
  const std::multiset<Bytes> expected = {
      WithSum({7, 255, 4, 13, 0, 10, 31, 0, 4, 2, 3, 4, 0}),
      WithSum({7, 255, 9, 13, 0, 10, 9, 0, 9, 2, 3, 4, 0}),
      WithSum({7, 255, 17, 13, 0, 10, 70, 0, 17, 2, 3, 4, 0}),
      WithSum({7, 255, 17, 13, 0, 10, 70, 0, 17, 2, 3, 4, 0}),
      WithSum({7, 255, 30, 12, 0, 10, 0x23, 0x01, 30, 2, 3, 0}),
      WithSum({7, 255, 44, 9, 0, 10, 9, 0, 0}),
  };
  EXPECT_EQ(frames, expected);
  ASSERT_EQ(moments.size(), 6u);
  const int64_t requestEnd = sent + 12 * u;
  for (int64_t m : moments) {
    EXPECT_GT(m, requestEnd + 1000);
    EXPECT_LT(m, requestEnd + 5'000'000 + 13 * u + 1000);
  }
  // Spread over the window, not bunched at its start.
  EXPECT_GT(*std::max_element(moments.begin(), moments.end()) -
                *std::min_element(moments.begin(), moments.end()),
            1'000'000);
  EXPECT_EQ(bus.Find(50)->listRequests, 1);
}

TEST_F(FastSearchTest, ListMomentsFollowTheSeed) {
  auto moments = [this](uint64_t seed) {
    bus.RemoveAll();
    bus.ClearTrace();
    bus.listSeed = seed;
    for (int id = 1; id <= 4; ++id) bus.AddGeneric(id, 31);
    Send(ListRequest());
    RunMs(5100);
    std::vector<int64_t> out;
    for (const auto& e : bus.Trace())
      if (!e.fromPc && e.bytes == Bytes{4}) out.push_back(e.us - bus.Trace().front().us);
    while (Ask({28, 2}) != Bytes{6}) {
    }
    return out;
  };
  const auto a = moments(1);
  EXPECT_EQ(a.size(), 4u);
  EXPECT_EQ(moments(1), a);
  EXPECT_NE(moments(2), a);
}

}  // namespace
}  // namespace vemo::sim
