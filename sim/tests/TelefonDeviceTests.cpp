// The simulated indoor phone: its memory sizes, the byte messages and calls
// of the phone forms, and the handset lifted from the bus file.
#include <gtest/gtest.h>

#include <fstream>

#include "buslink/tests/support/WorkingFolder.h"
#include "sim/devices/Telefon.h"
#include "sim/tests/SimTestSupport.h"

namespace vemo::sim {
namespace {

using test::WithSum;

class TelefonDeviceTest : public test::SimBusTest {
 protected:
  Telefon& Phone(int id, uint16_t type = 9) {
    return static_cast<Telefon&>(bus.Add(std::make_unique<Telefon>(id, type)));
  }
};

TEST_F(TelefonDeviceTest, EachTypeHasItsMemoryAndTheFactoryMakesOnlyPhones) {
  EXPECT_EQ(Phone(10, 9).eeprom.size(), 200u);
  EXPECT_EQ(Phone(11, 32).eeprom.size(), 256u);
  EXPECT_EQ(Phone(12, 56).eeprom.size(), 216u);
  EXPECT_EQ(static_cast<Telefon*>(bus.Find(10))->eeprom[0], 10);
  AddTelefonFactory(bus);
  EXPECT_NE(dynamic_cast<Telefon*>(bus.makeDevice(5, 56).get()), nullptr);
  EXPECT_EQ(bus.makeDevice(5, 31), nullptr);
}

TEST_F(TelefonDeviceTest, ByteMessagesAreKeptAndCallsOfBothKindsRing) {
  auto& p = Phone(12);
  Exchange({3, 12, 255, 8, 0, 12, 1, 0}, 0);   // the form's bell, byte 4 = 0
  Exchange({3, 12, 255, 8, 12, 12, 0, 0}, 0);  // a plain byte message
  Exchange({3, 12, 255, 8, 0, 1, 10, 0}, 2);   // the form's call
  EXPECT_EQ(p.state, CallableDevice::State::Ringing);
  Exchange({3, 12, 255, 8, 0, 0, 0, 0}, 0);  // the form's hang-up
  EXPECT_EQ(p.state, CallableDevice::State::Idle);
  Exchange({3, 12, 255, 8, 1, 1, 41, 0}, 2);  // the main window's call
  Exchange({3, 12, 255, 8, 5, 7, 1, 0}, 0);   // byte 4 neither code nor 0: no message
  using M = CallableDevice::ByteMessage;
  EXPECT_EQ(p.byteMessages, (std::vector<M>{{12, 1}, {12, 0}, {1, 10}, {0, 0}, {1, 41}}));
  EXPECT_EQ(p.calls, 2);
  EXPECT_EQ(p.hangUps, Bytes{0});
}

TEST_F(TelefonDeviceTest, ABusyPhoneAnswersFour) {
  auto& p = Phone(12);
  p.busy = true;
  const auto r = Exchange({3, 12, 255, 8, 0, 1, 10, 0}, 2);
  EXPECT_EQ(r.frames, std::vector<Bytes>{WithSum({3, 255, 12, 8, 4, 4, 0, 0})});
}

TEST_F(TelefonDeviceTest, TheBusFileLiftsAHandset) {
  const vemo::testing::TempFolder folder("phones");
  const std::string path = folder.Path("phones.ini");
  std::ofstream(path) << "[Device1]\nID=40\nType=9\n[Device2]\nID=41\nType=9\nHandsetLifted=1\n"
                         "[Device3]\nID=42\nType=18\nHandsetLifted=1\n";
  AddTelefonFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(path, err)) << err;
  EXPECT_FALSE(dynamic_cast<Telefon*>(bus.Find(40))->handsetLifted);
  EXPECT_TRUE(dynamic_cast<Telefon*>(bus.Find(41))->handsetLifted);
  EXPECT_TRUE(dynamic_cast<HandsetDevice*>(bus.Find(42))->handsetLifted);
  // The relay at 40 gives 41 a new ID.
  bus.Find(40)->configMode = true;
  EXPECT_FALSE(Exchange({1, 40, 255, 8, 0, 24, 77, 0}, 7).frames.empty());
  ASSERT_NE(bus.Find(77), nullptr);
  EXPECT_EQ(bus.Find(41), nullptr);
  EXPECT_EQ(bus.Find(77)->type, 9);

  std::ofstream(path) << "[Device1]\nID=40\nType=9\nHandsetLifted=2\n";
  EXPECT_FALSE(bus.LoadBusFile(path, err));
  EXPECT_NE(err.find("HandsetLifted"), std::string::npos) << err;
}

TEST_F(TelefonDeviceTest, LorvinPhonesAskForThePasswordTheirMemoryHolds) {
  struct Case {
    uint16_t type;
    size_t at;
  } cases[] = {{32, 240}, {56, 200}};
  for (const Case& c : cases) {
    auto& p = Phone(20 + c.type, c.type);
    EXPECT_EQ(p.ConfigPassword(), "");  // factory memory: none
    p.SetPassword("heslo");
    EXPECT_EQ(p.eeprom[c.at], 'h');
    EXPECT_EQ(p.eeprom[c.at + 5], 0);
    EXPECT_EQ(p.ConfigPassword(), "heslo");
    std::fill(p.eeprom.begin() + long(c.at), p.eeprom.begin() + long(c.at) + 16, 'x');
    EXPECT_EQ(p.ConfigPassword(), std::string(16, 'x'));  // no terminator
    p.eeprom[c.at] = 0xFF;
    EXPECT_EQ(p.ConfigPassword(), "");  // erased
    EXPECT_TRUE(p.password.empty());
  }
  // Type 9 keeps the password apart from its memory.
  auto& t9 = Phone(30, 9);
  t9.SetPassword("abc");
  EXPECT_EQ(t9.password, "abc");
  EXPECT_EQ(t9.ConfigPassword(), "abc");
}

TEST_F(TelefonDeviceTest, AResetSwitchesTheLorvinPhonesOutputsOff) {
  // A second self-test starts from a phone whose outputs the first one left
  // on: after the reset the video chip is gone and the lamps are dark.
  for (const uint16_t type : {uint16_t(32), uint16_t(56)}) {
    SCOPED_TRACE(type);
    auto& p = Phone(12, type);
    Exchange({1, 12, 255, 9, 0, 12, 2, 0x0C, 0}, 7);
    ASSERT_EQ(p.outputs, 0x0C);
    Exchange({1, 12, 255, 7, 0, 11, 0}, 7);
    EXPECT_EQ(p.outputs, 0);
    bus.RemoveAll();
  }
}

}  // namespace
}  // namespace vemo::sim
