// A device that can be called, and the set-ID request through a relay to the
// phone whose handset is lifted, byte for byte through the simulated
// configurator, without the program's code.
#include <gtest/gtest.h>

#include "sim/devices/CallDevice.h"
#include "sim/devices/DoorPanel.h"
#include "sim/devices/HandsetDevice.h"
#include "sim/tests/SimTestSupport.h"

namespace vemo::sim {
namespace {

using test::Carry;
using test::WithSum;

class CallDeviceTest : public test::SimBusTest {
 protected:
  // The state goes into both byte 4 and byte 5 and the argument into byte 6: Report(20, 5, 12) is
  // [3, 255, 20, 8, 5, 5, 12, sum].
  static Bytes Report(uint8_t id, uint8_t state, uint8_t arg = 0) {
    return WithSum({3, 255, id, 8, state, state, arg, 0});
  }
  // The bus owns the device, so the reference holds only as long as the device stays on it.
  CallableDevice& Callable(int id) {
    return static_cast<CallableDevice&>(bus.Add(std::make_unique<CallableDevice>(id, 18)));
  }
  // Addressed to ID 20, so a test that sends it needs its device under that ID.
  const Bytes kCall = {3, 20, 255, 8, 1, 1, 41, 0};
};

TEST_F(CallDeviceTest, ACallRingsAndTheReportsFollowInTheirOrder) {
  auto& d = Callable(20);
  // Each entry starts with a state and its argument, 0 when left out, as the frames expected below
  // show. The last one, state 5, leaves the device connected.
  d.onCall = {{1}, {2, 0, 50}, {5, 12, 10}};
  const auto r = Exchange(kCall, 2, 100);
  EXPECT_EQ(r.replies, (Bytes{2, 4, 4, 4}));  // sent, then one announcement per report
  EXPECT_EQ(r.frames, (std::vector<Bytes>{Report(20, 1), Report(20, 2), Report(20, 5, 12)}));
  EXPECT_EQ(d.calls, 1);
  EXPECT_EQ(d.state, CallableDevice::State::Connected);
}

TEST_F(CallDeviceTest, ABusyDeviceAnswersFourAndDoesNotRing) {
  auto& d = Callable(20);
  d.busy = true;
  d.onCall = {{1}};
  const auto r = Exchange(kCall, 2);
  EXPECT_EQ(r.frames, std::vector<Bytes>{Report(20, 4)});
  EXPECT_EQ(d.state, CallableDevice::State::Idle);
  // Another code or value is no call.
  EXPECT_TRUE(Exchange({3, 20, 255, 8, 1, 1, 40, 0}, 2).frames.empty());
  // The busy call was counted although refused; the frame with value 40 was not, or this would be
  // 2.
  EXPECT_EQ(d.calls, 1);
}

TEST_F(CallDeviceTest, ReportsOfItsOwnAndHangUps) {
  auto& d = Callable(20);
  Exchange(kCall, 2);
  ASSERT_EQ(d.state, CallableDevice::State::Ringing);
  // Every report the monitor knows, and one it does not.
  std::vector<Bytes> expected;
  for (uint8_t s : {0, 1, 2, 3, 4, 5, 6, 8, 10, 9}) {
    d.SendReport(bus, s, s == 5 ? 12 : 0);
    ReadAll(10);
    expected.push_back(Report(20, s, s == 5 ? 12 : 0));
  }
  EXPECT_EQ(Drain(), expected);

  // Hang-up [3, ID, 255, 7, 0, value, sum]: confirmed by the configurator only.
  d.SendReport(bus, 2);
  ReadAll(10);
  // Throws away the report just sent, so that the next exchange shows only what the hang-up
  // causes.
  Drain();
  ASSERT_EQ(d.state, CallableDevice::State::Connected);
  auto r = Exchange({3, 20, 255, 7, 0, 0, 0}, 0);
  EXPECT_EQ(r.replies, Bytes{2});
  EXPECT_TRUE(r.frames.empty());
  EXPECT_EQ(d.state, CallableDevice::State::Idle);
  // A second call, this time hung up while still ringing and with value 7: the value is recorded,
  // and the device goes idle just the same.
  Exchange(kCall, 2);
  Exchange({3, 20, 255, 7, 0, 7, 0}, 0);
  EXPECT_EQ(d.hangUps, (Bytes{0, 7}));
  EXPECT_EQ(d.state, CallableDevice::State::Idle);
}

class SetIdTest : public CallDeviceTest {
 protected:
  void SetUp() override {
    CallDeviceTest::SetUp();
    // The relay has ID 5 and the phone starts at 250, so a change to 30 is plain to see. No
    // handset is lifted here; a test that needs one lifts it itself.
    relay = &static_cast<IdRelayDevice&>(bus.Add(std::make_unique<IdRelayDevice>(5, 18)));
    relay->configMode = true;
    phone = &static_cast<HandsetDevice&>(bus.Add(std::make_unique<HandsetDevice>(250, 9)));
  }
  IdRelayDevice* relay = nullptr;
  HandsetDevice* phone = nullptr;
  // Byte 1 addresses the relay, not the phone; the new ID travels in byte 6.
  const Bytes kSetId30 = {1, 5, 255, 8, 0, 24, 30, 0};
};

TEST_F(SetIdTest, TheRelayGivesTheLiftedHandsetTheIdAndConfirms) {
  phone->handsetLifted = true;
  const auto r = Exchange(kSetId30, 7);
  EXPECT_EQ(r.replies, Bytes{4});
  // The confirmation comes from the relay, ID 5, and not from the phone that was changed.
  EXPECT_EQ(r.frames, std::vector<Bytes>{WithSum({7, 255, 5, 7, 0, 7, 0})});
  EXPECT_EQ(phone->id, 30);
  EXPECT_EQ(phone->eeprom[0], 30);
  EXPECT_EQ(relay->setIdRequests, Bytes{30});
  // The phone answers under its new ID.
  EXPECT_EQ(Exchange({1, 30, 255, 7, 0, 9, 0}, 7).frames,
            std::vector<Bytes>{WithSum({7, 255, 30, 9, 0, 10, 9, 0, 0})});
}

TEST_F(SetIdTest, NoLiftedHandsetOrNoConfigurationModeGivesNoAnswer) {
  EXPECT_TRUE(Exchange(kSetId30, 7).frames.empty());
  // The relay noted the request although no phone could take it. Below, with configuration mode
  // off, the list keeps its one entry, so that request is not even noted.
  EXPECT_EQ(relay->setIdRequests, Bytes{30});
  phone->handsetLifted = true;
  relay->configMode = false;
  EXPECT_TRUE(Exchange(kSetId30, 7).frames.empty());
  EXPECT_EQ(relay->setIdRequests, Bytes{30});
  EXPECT_EQ(phone->id, 250);
}

}  // namespace
}  // namespace vemo::sim

namespace vemo::sim {
namespace {

class DoorPanelCallTest : public test::SimBusTest {};

TEST_F(DoorPanelCallTest, PanelsTakeCallsWithTheirOwnTypeOnly) {
  for (uint16_t type : {DoorPanel::kDoorUnit, DoorPanel::kGensa6P, DoorPanel::kGensa7Y}) {
    // Each round uses ID 20 again, so the panel of the round before has to go first.
    bus.RemoveAll();
    auto& d = static_cast<DoorPanel&>(bus.Add(std::make_unique<DoorPanel>(20, type)));
    // Value 41 makes the plain callable device above ring, but these panels ignore it and wait for
    // their own type number in byte 6.
    Exchange({3, 20, 255, 8, 1, 1, 41, 0}, 2, 50);
    EXPECT_EQ(d.calls, 0) << type;
    Exchange({3, 20, 255, 8, 1, 1, uint8_t(type), 0}, 2, 50);
    EXPECT_EQ(d.calls, 1) << type;
    EXPECT_EQ(d.state, CallableDevice::State::Ringing);
  }
}

TEST_F(DoorPanelCallTest, AHeldIButtonKeyIsReportedAfterASecondOfQuiet) {
  bus.iButtonKey = {1, 2, 3, 4, 5, 6};
  Send({0, 2});
  ReadAll(10);
  // Reading for 1200 ms covers the second of quiet with some to spare; the key then arrives as 9
  // followed by its six bytes.
  const std::vector<test::Chunk> got = ReadFor(1200);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].bytes, (Bytes{9, 1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(ReadFor(1500).empty()) << "once per quiet spell";
}

}  // namespace
}  // namespace vemo::sim
