// The reset request against the simulated bus.
#include <gtest/gtest.h>

#include "buslink/Hardware.h"
#include "buslink/tests/support/BusBytes.h"
#include "buslink/tests/support/SimFixture.h"

namespace vemo {
namespace {

using testing::Carried;
using testing::WithSum;

class ResetDeviceTest : public testing::SimFixture {};

TEST_F(ResetDeviceTest, OneSendAndTheDevicesAcknowledgement) {
  sim::SimDevice& dev = bus.AddGeneric(23, 31);
  // Set directly rather than through a session, so the reset is the only carried frame, and the
  // last check can see the mode end.
  dev.configMode = true;
  AlignToMs();
  EXPECT_TRUE(ResetDevice(23));
  EXPECT_EQ(CarriedWrites(),
            std::vector<sim::Bytes>{Carried(5, 7, WithSum({1, 23, 255, 7, 0, 11, 0}))});
  EXPECT_FALSE(dev.configMode);
}

TEST_F(ResetDeviceTest, SilenceIsFalseAfterOneSendOf100Ms) {
  AlignToMs();
  const int64_t t0 = clock.NowMs();
  EXPECT_FALSE(ResetDevice(23));
  const int64_t elapsed = clock.NowMs() - t0;
  // A second try would push the time past 200 ms, so the upper bound rules out a resend.
  EXPECT_GE(elapsed, 100);
  EXPECT_LT(elapsed, 120);
  EXPECT_EQ(CarriedWrites().size(), 1u);

  CloseUsb();
  bus.ClearTrace();
  // With USB closed the call fails before any write, and neither failure shows the user a message.
  EXPECT_FALSE(ResetDevice(23));
  EXPECT_TRUE(bus.Trace().empty());
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace vemo
