// The dissector on frames the simulated configurator reports in debug mode.
#include <gtest/gtest.h>

#include "buslink/Hardware.h"
#include "buslink/tests/support/SimFixture.h"
#include "devices/other/AnyDeviceServis.h"
#include "mainwindow/DevTypes.h"

namespace vemo {
namespace {

// Drives the configurator's exchange by hand, on the virtual clock, and passes what it reports to
// the dissector.
class DebugModeTest : public testing::SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    ResetDevTypeTable();
  }
  // The next frame the configurator announces, polled and acknowledged.
  bool NextReported(uint8_t* frame) {
    // Reply 4 announces a stored frame, the poll fetches it as reply 5, and the acknowledgement is
    // answered by reply 1. A false result means one of these did not come within its 50 ms.
    if (!WaitConfiguratorReply(4, 50, frame)) return false;
    const uint8_t poll[2] = {2, 2}, ack[2] = {3, 2};
    SendConfiguratorFrame(poll);
    if (!WaitConfiguratorReply(5, 50, frame)) return false;
    SendConfiguratorFrame(ack);
    uint8_t reply[1024];
    return WaitConfiguratorReply(1, 50, reply);
  }
};

TEST_F(DebugModeTest, OtherDevicesTrafficIsReportedOnlyInDebugMode) {
  SetConfiguratorMode(165, true);
  ASSERT_EQ(bus.ConfiguratorMode(), 165);
  // The last byte is injected as 0 and reported as the sum: the others add up to 0x19D, hence
  // CRC=9D.
  bus.InjectBusFrame({4, 12, 10, 9, 0, 2, 0xAB, 0xCD, 0}, clock.NowUs());
  uint8_t frame[1024] = {};
  ASSERT_TRUE(NextReported(frame));
  EXPECT_EQ(DissectedText(DissectFrame(frame, frame[3])),
            "Array Komu=0C Odkud=0A Delka=09 UID=00 Delka=02 Data= AB CD CRC=9D");

  SetConfiguratorMode(0, true);
  ASSERT_EQ(bus.ConfiguratorMode(), 0);
  bus.InjectBusFrame({4, 12, 10, 9, 0, 2, 0xAB, 0xCD, 0}, clock.NowUs());
  EXPECT_FALSE(NextReported(frame));
  // Nothing is left in store either, so the frame was dropped and not just left unannounced.
  EXPECT_EQ(bus.StoredFrames(), 0);
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace vemo
