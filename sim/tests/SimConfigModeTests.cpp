// Configuration mode, Control frames, the shared device requests and the
// configurator's own commands 18 to 31 of the simulated bus, byte for byte
// through the driver, on the virtual clock.
#include <gtest/gtest.h>

#include "buslink/DeviceConstants.h"
#include "sim/tests/SimTestSupport.h"

namespace vemo::sim {
namespace {

using test::Carry;
using test::WithSum;

// The two guard bytes of an InitConfig frame, at bytes 6 and 7; a device ignores the frame when
// the first is wrong.
constexpr uint8_t G1 = kInitConfigGuard1, G2 = kInitConfigGuard2;

// Builds an InitConfig frame, with the password and its closing zero only when one is given. The
// last zero keeps the place of the checksum that Carry() fills in.
Bytes Init(uint8_t id, const char* password = nullptr, uint8_t g1 = G1) {
  Bytes f{1, id, 255, 9, 0, 1, g1, G2};
  if (password) {
    for (const char* p = password; *p; ++p) f.push_back(uint8_t(*p));
    f.push_back(0);
  }
  f.push_back(0);
  // The length is known only now and counts the checksum: 9 without a password, 13 with "abc".
  f[3] = uint8_t(f.size());
  return f;
}

// Reply 5 with a device's ConfigAnswer, as the poll delivers it.
Bytes Polled(Bytes frame) {
  // The checksum has to be added before the 5 goes in front, because the 5 is the configurator's
  // and not part of the frame.
  frame = WithSum(std::move(frame));
  frame.insert(frame.begin(), 5);
  return frame;
}
// Code 7 means done and 61 that the password is missing or wrong; other requests return their
// value in the same place.
Bytes Answer(uint8_t id, uint8_t code) {
  return Polled({7, 255, id, 7, 0, code, 0});
}

using SimConfigModeTest = test::SimBusTest;

// The cases are steps on one device and depend on their order: the fourth opens the mode, so the
// fifth needs no password, and the sixth closes it.
TEST_F(SimConfigModeTest, InitConfigWithAndWithoutPassword) {
  SimDevice& d = bus.AddGeneric(12, 31);
  d.password = "abc";
  struct Case {
    Bytes frame;
    Bytes reply;  // the answer fetched by the poll; empty: the device is silent
    bool configMode;
  } cases[] = {
      {Init(12), Answer(12, 61), false},              // a password is needed
      {Init(12, "abd"), Answer(12, 61), false},       // a wrong one
      {Init(12, "abc", uint8_t(G1 + 1)), {}, false},  // wrong guard: ignored
      {Init(12, "abc"), Answer(12, 7), true},
      {Init(12), Answer(12, 7), true},                            // already in the mode
      {WithSum({1, 12, 255, 7, 0, 2, 0}), Answer(12, 7), false},  // StopConfig
  };
  for (const auto& c : cases) {
    const Bytes announced = Ask(Carry(c.frame), 20);
    if (c.reply.empty()) {
      EXPECT_TRUE(announced.empty());
    } else {
      // The configurator announces the stored answer with 4; only the poll that follows delivers
      // it.
      EXPECT_EQ(announced, Bytes{4});
      EXPECT_EQ(Ask({28, 2}), c.reply);
    }
    EXPECT_EQ(d.configMode, c.configMode);
  }
  // Without a device password any InitConfig opens the mode.
  d.password.clear();
  // The last case left the mode closed, so this InitConfig really opens it.
  EXPECT_EQ(Ask(Carry(Init(12)), 20), Bytes{4});
  EXPECT_EQ(Ask({28, 2}), Answer(12, 7));
}

TEST_F(SimConfigModeTest, BroadcastsActWithoutAnswers) {
  SimDevice& a = bus.AddGeneric(5, 31);
  SimDevice& b = bus.AddGeneric(6, 9);
  b.password = "x";
  // ID 0 addresses every device, and each one checks its own password: `a` has none and opens, `b`
  // stays closed.
  EXPECT_TRUE(Ask(Carry(Init(0)), 30).empty());
  EXPECT_TRUE(a.configMode);
  EXPECT_FALSE(b.configMode);  // its password was not given
  EXPECT_TRUE(Ask(Carry(Init(0, "x")), 30).empty());
  EXPECT_TRUE(b.configMode);
  EXPECT_TRUE(Ask(Carry(WithSum({1, 0, 255, 7, 0, 2, 0})), 30).empty());
  EXPECT_FALSE(a.configMode);
  EXPECT_FALSE(b.configMode);
  // Nothing was stored either, so the devices kept silent and no announcement was merely missed.
  EXPECT_EQ(bus.StoredFrames(), 0);
}

TEST_F(SimConfigModeTest, DefaultsNeedConfigurationModeOtherRequestsDoNot) {
  SimDevice& d = bus.AddGeneric(5, 31);
  d.hwVersion = 4;
  d.lineMeasureCode = 255;
  const Bytes defaults = Carry({1, 5, 255, 7, 0, 46, 0});
  // Outside configuration mode the request gets no answer, not even a refusal.
  EXPECT_TRUE(Ask(defaults).empty());
  EXPECT_EQ(d.defaultsRestored, 0);
  EXPECT_EQ(Ask(Carry({1, 5, 255, 7, 0, 63, 0})), Bytes{4});
  // The answer carries hwVersion after the command number, hence length 8 and not 7.
  EXPECT_EQ(Ask({28, 2}), Polled({7, 255, 5, 8, 0, 63, 4, 0}));
  EXPECT_EQ(Ask(Carry({1, 5, 255, 7, 0, 45, 0})), Bytes{4});
  EXPECT_EQ(Ask({28, 2}), Answer(5, 255));

  Ask(Carry(Init(5)));
  // Takes the InitConfig answer out of the store; otherwise the next poll would deliver it in
  // place of the answer to `defaults`.
  Ask({28, 2});
  EXPECT_EQ(Ask(defaults), Bytes{4});
  EXPECT_EQ(Ask({28, 2}), Answer(5, 7));
  EXPECT_EQ(d.defaultsRestored, 1);
  // The rule itself is asked for more commands than the frames above try.
  for (uint8_t cmd : {3, 4, 13, 14, 15, 23, 25, 26, 27, 46})
    EXPECT_TRUE(SimDevice::NeedsConfigMode(cmd)) << int(cmd);
  for (uint8_t cmd : {1, 2, 9, 20, 45, 63, 65})
    EXPECT_FALSE(SimDevice::NeedsConfigMode(cmd)) << int(cmd);
}

TEST_F(SimConfigModeTest, ControlFramesAndTextMessages) {
  SimDevice& phone = bus.AddGeneric(5, 9);
  SimDevice& supply = bus.AddGeneric(6, 31);
  // State 0 blocks the buttons and 255 frees them. The type picks the devices, with 0 for all
  // types: type 31 reaches `supply` but not `phone`.
  auto control = [](uint8_t id, uint8_t state, uint8_t type) {
    return Carry(
        {15, id, 255, 20, 0, 15, 0, 11, 'C', 'o', 'n', 't', 'r', 'o', 'l', state, 0, type, 0, 0},
        0);
  };
  EXPECT_EQ(Ask(control(0, 0, 31)), Bytes{2});  // flag 0: the configurator confirms
  EXPECT_FALSE(phone.buttonsBlocked);
  EXPECT_TRUE(supply.buttonsBlocked);
  Ask(control(0, 0, 0));
  EXPECT_TRUE(phone.buttonsBlocked);
  // Sent to ID 5 alone, so `supply` stays blocked.
  Ask(control(5, 255, 0));
  EXPECT_FALSE(phone.buttonsBlocked);
  EXPECT_TRUE(supply.buttonsBlocked);
  Ask(control(0, 7, 0));  // neither 0 nor 255: no change
  EXPECT_TRUE(supply.buttonsBlocked);
  EXPECT_EQ(bus.StoredFrames(), 0);

  // The text is what follows the 42, up to the zero, and only the addressed device keeps it.
  EXPECT_EQ(Ask(Carry({4, 5, 255, 11, 0, 3, 42, 'A', 'B', 0, 0}, 0)), Bytes{2});
  EXPECT_EQ(phone.texts, (std::vector<std::string>{"AB"}));
  EXPECT_TRUE(supply.texts.empty());
}

TEST_F(SimConfigModeTest, ConfiguratorMemoryVoltagesAndSwitches) {
  bus.configuratorMemory[2] = 0x47;
  bus.configuratorMemory[255] = 1;
  bus.configuratorMemory[0] = 2;
  // Command 20 takes an address and a count; reply 15 gives the count plus one, the address and
  // the bytes.
  EXPECT_EQ(Ask({20, 4, 2, 1}), (Bytes{15, 2, 2, 0x47}));
  EXPECT_EQ(Ask({20, 4, 255, 2}), (Bytes{15, 3, 255, 1, 2}));  // wraps at 256
  EXPECT_EQ(Ask({18, 4, 200, 1}), Bytes{1});
  // The first argument, 200, is kept as 25, an eighth of it, and the second goes to bit 5: 25 | 32
  // = 57.
  EXPECT_EQ(bus.configuratorMemory[2], 25 | 1 << 5);
  bus.lineBytes = {128, 120, 200};
  // The three readings come back in the order of lineBytes.
  EXPECT_EQ(Ask({22, 2}), (Bytes{16, 128, 120, 200}));
  EXPECT_EQ(Ask({19, 3, 255}), Bytes{1});
  EXPECT_EQ(bus.lineTest, 255);
  EXPECT_TRUE(Ask({25, 4, 1, 254}, 5).empty());  // progress replies come later
  EXPECT_EQ(bus.searchFrom, 1);
  EXPECT_EQ(bus.searchTo, 254);
}

TEST_F(SimConfigModeTest, HighSpeedUntilABreak) {
  // The command gets no reply at the old rate; the configurator has already changed to the high
  // one.
  EXPECT_TRUE(Ask({31, 4, 9, 0}).empty());
  EXPECT_TRUE(Ask({0, 2}).empty());  // the PC still talks at 57600 Bd
  ASSERT_TRUE(dev->SetBaudRate(230400).ok);
  EXPECT_EQ(Ask({0, 2}), Bytes{255});
  ASSERT_TRUE(dev->SetBaudRate(57600).ok);
  ASSERT_TRUE(dev->SetBreak(true).ok);
  // Setting the PC's rate back is not enough: the break, held for 100 ms of virtual time, returns
  // the configurator to 57600 Bd.
  clock.SleepMs(100);
  ASSERT_TRUE(dev->SetBreak(false).ok);
  EXPECT_EQ(Ask({0, 2}), Bytes{255});
}

TEST_F(SimConfigModeTest, BootloaderBroadcastIsConfirmedWithOne) {
  // Both frames have the same flag and command; only the address differs, and the broadcast gets 1
  // in place of the usual 2.
  EXPECT_EQ(Ask(Carry({1, 0, 255, 9, 0, 65, 0x40, 0, 0}, 255)), Bytes{1});
  EXPECT_EQ(Ask(Carry({1, 50, 255, 9, 0, 65, 0x40, 0, 0}, 255)), Bytes{2});
}

}  // namespace
}  // namespace vemo::sim
