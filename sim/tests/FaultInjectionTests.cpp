// The faults a test strikes at a chosen moment: a muted device, cleared
// answer faults, an unplug at a virtual time, a full store and the chatty
// device.
#include <gtest/gtest.h>

#include "sim/devices/ChattyDevice.h"
#include "sim/tests/SimTestSupport.h"

namespace vemo::sim {
namespace {

using test::WithSum;

class FaultInjectionTest : public test::SimBusTest {};

const Bytes kTypeRequest = {1, 12, 255, 7, 0, 9, 0};

TEST_F(FaultInjectionTest, AMutedDeviceIsSilentUntilUnmutedAndOthersStillAnswer) {
  bus.AddGeneric(12, 31);
  bus.AddGeneric(13, 9);
  bus.MuteDevice(12, true);
  EXPECT_TRUE(Exchange(kTypeRequest, 7).frames.empty());
  EXPECT_EQ(Exchange({1, 13, 255, 7, 0, 9, 0}, 7).frames.size(), 1u);
  bus.MuteDevice(12, false);
  EXPECT_EQ(Exchange(kTypeRequest, 7).frames.size(), 1u);
}

TEST_F(FaultInjectionTest, ClearedFaultsDoNotStrike) {
  bus.AddGeneric(12, 31);
  bus.DropAnswer(1);
  bus.ClearFaults();
  EXPECT_EQ(Exchange(kTypeRequest, 7).frames.size(), 1u);
}

TEST_F(FaultInjectionTest, AnUnplugAtAChosenTimeCutsTheLinkThen) {
  bus.FaultAt(clock.NowUs() + 5000, [this] { bus.Unplug(); });
  EXPECT_EQ(Ask({0, 2}, 3), Bytes{255});
  EXPECT_FALSE(bus.Unplugged());
  clock.AdvanceTo(clock.NowUs() + 5000);
  EXPECT_TRUE(bus.Unplugged());
  int written = 0;
  const uint8_t ping[2] = {0, 2};
  EXPECT_FALSE(dev->Write(ping, 2, written).ok);
}

TEST_F(FaultInjectionTest, AFilledStoreDropsTheNextAnswerWithReply7) {
  bus.AddGeneric(12, 31);
  bus.FillStore(250);
  EXPECT_EQ(bus.StoredFrames(), 16);
  EXPECT_EQ(ReadAll(5), Bytes(16, 4));
  const Result r = Exchange(kTypeRequest, 7);
  EXPECT_EQ(r.replies, Bytes{7});
  ASSERT_EQ(r.frames.size(), 16u);
  EXPECT_EQ(r.frames[0], WithSum({3, 255, 250, 8, 2, 2, 0, 0}));
}

TEST_F(FaultInjectionTest, TheChattyDeviceTalksOnItsOwnAndAnswersNothing) {
  auto& chatty = static_cast<ChattyDevice&>(bus.Add(std::make_unique<ChattyDevice>(40, 200)));
  const int64_t t0 = clock.NowUs();
  chatty.Chatter(bus, t0 + 1000, t0 + 61'000);
  // The type request to it gets no answer; the three frames of the first
  // 60 ms are all the store holds.
  const std::vector<Bytes> expected = {WithSum({3, 255, 40, 8, 2, 2, 0, 0}),
                                       WithSum({7, 255, 40, 7, 0, 7, 0}),
                                       WithSum({6, 255, 40, 8, 1, 0x81, 3, 0})};
  EXPECT_EQ(Exchange({1, 40, 255, 7, 0, 9, 0}, 7, 70).frames, expected);
  EXPECT_EQ(chatty.sent, 3);
}

}  // namespace
}  // namespace vemo::sim
