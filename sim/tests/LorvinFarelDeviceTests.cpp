// The simulated Lorvin Farel phone: its factory memory, the form's call frame
// (type 15), the phones' byte messages, button 4 from the bus file, and the
// microphone tester beside it.
#include <gtest/gtest.h>

#include <fstream>

#include "buslink/DeviceConstants.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "sim/devices/LorvinFarel.h"
#include "sim/tests/SimTestSupport.h"

namespace vemo::sim {
namespace {

using test::WithSum;

// Drives the simulated phone and the microphone tester with raw frames and checks the answers
// together with the state the devices keep, such as calls, ringing, memory and messages. Devices
// are added directly, made by the factory, or loaded from a bus file written into a temporary
// folder. The factory has to be registered before such a file is loaded, as the tests then look
// for the concrete device classes on the bus.
class LorvinFarelDeviceTest : public test::SimBusTest {
 protected:
  LorvinFarel& Phone(int id) {
    return static_cast<LorvinFarel&>(bus.Add(std::make_unique<LorvinFarel>(id)));
  }
};

TEST_F(LorvinFarelDeviceTest, FactoryMemoryAndFactory) {
  const auto& p = Phone(47);
  ASSERT_EQ(p.eeprom.size(), 344u);
  EXPECT_EQ(p.eeprom[0], 47);
  EXPECT_EQ(p.eeprom[26], 146);
  EXPECT_EQ(p.eeprom[50], 208);
  EXPECT_EQ(std::string(p.eeprom.begin() + 320, p.eeprom.begin() + 332), "Lorvin Farel");
  AddLorvinFarelFactory(bus);
  // The arguments are ID, then type: type 26 makes a phone, and type 9 at the same ID gives null.
  EXPECT_NE(dynamic_cast<LorvinFarel*>(bus.makeDevice(5, 26).get()), nullptr);
  EXPECT_EQ(bus.makeDevice(5, 9), nullptr);
}

TEST_F(LorvinFarelDeviceTest, TheCallFrameRingsAndByteMessagesAreKept) {
  auto& p = Phone(30);
  Exchange({15, 30, 255, 12, 0, 6, 0, 3, 10, 0, 255, 0}, 2);
  EXPECT_EQ(p.calls, 1);
  EXPECT_EQ(p.state, CallableDevice::State::Ringing);
  Exchange({15, 31, 255, 12, 0, 6, 0, 3, 10, 0, 255, 0}, 2);  // another ID
  EXPECT_EQ(p.calls, 1);
  // A byte message with zero data ends the ringing, so the busy case below starts from Idle.
  Exchange({3, 30, 255, 8, 0, 0, 0, 0}, 0);
  EXPECT_EQ(p.state, CallableDevice::State::Idle);
  // Busy is a flag apart from the call state. While it is set, the call frame is answered with a
  // byte message carrying 4, 4.
  p.busy = true;
  const auto r = Exchange({15, 30, 255, 12, 0, 6, 0, 3, 10, 0, 255, 0}, 2);
  EXPECT_EQ(r.frames, std::vector<Bytes>{WithSum({3, 255, 30, 8, 4, 4, 0, 0})});
}

TEST_F(LorvinFarelDeviceTest, MicrophoneSensitivityIsWritableAlone) {
  auto& p = Phone(30);
  p.configMode = true;
  // EEPROM write of one byte at address 50.
  EXPECT_FALSE(Exchange({1, 30, 255, 11, 0, 3, 50, 0, 1, 0x99, 0}, 7).frames.empty());
  EXPECT_EQ(p.eeprom[50], 0x99);
  // The neighbours keep their values: a count of 1 must change address 50 alone.
  EXPECT_EQ(p.eeprom[49], 3);
  EXPECT_EQ(p.eeprom[51], 125);
}

TEST_F(LorvinFarelDeviceTest, ButtonFourFromTheBusFileLetsItTakeANewId) {
  const vemo::testing::TempFolder folder("farel");
  const std::string path = folder.Path("farel.ini");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the bus reads it. Device 1 has no Button4 key, which leaves its handset down.
  std::ofstream(path) << "[Device1]\nID=47\nType=26\n[Device2]\nID=48\nType=26\nButton4=1\n";
  AddLorvinFarelFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(path, err)) << err;
  EXPECT_FALSE(dynamic_cast<LorvinFarel*>(bus.Find(47))->handsetLifted);
  EXPECT_TRUE(dynamic_cast<LorvinFarel*>(bus.Find(48))->handsetLifted);
  bus.Find(47)->configMode = true;
  // Command 24 carries the new ID, 46, as its data byte. The bus then has to find a type 26 device
  // under that ID.
  EXPECT_FALSE(Exchange({1, 47, 255, 8, 0, 24, 46, 0}, 7).frames.empty());
  ASSERT_NE(bus.Find(46), nullptr);
  EXPECT_EQ(bus.Find(46)->type, 26);

  // Opening the path again replaces the earlier content. The value 3 is refused, and the error has
  // to name the key.
  std::ofstream(path) << "[Device1]\nID=47\nType=26\nButton4=3\n";
  EXPECT_FALSE(bus.LoadBusFile(path, err));
  EXPECT_NE(err.find("Button4"), std::string::npos) << err;
}

TEST_F(LorvinFarelDeviceTest, TheMicrophoneTesterKeepsItsDataMessages) {
  const vemo::testing::TempFolder folder("tester");
  const std::string path = folder.Path("tester.ini");
  std::ofstream(path) << "[Device1]\nID=253\nType=0\n[Device2]\nID=252\nType=0\n";
  AddLorvinFarelFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(path, err)) << err;
  auto* tester = dynamic_cast<MicrophoneTester*>(bus.Find(253));
  ASSERT_NE(tester, nullptr);
  EXPECT_EQ(dynamic_cast<MicrophoneTester*>(bus.Find(252)), nullptr);  // only at 253
  Exchange({4, 253, 255, 11, 1, 4, 1, 232, 3, 255, 0}, 0);
  // Its data equals that of the next message, so a tester that ignored the ID would show three
  // entries instead of two.
  Exchange({4, 252, 255, 11, 1, 4, 1, 0, 0, 0, 0}, 0);  // another ID
  Exchange({4, 253, 255, 11, 1, 4, 1, 0, 0, 0, 0}, 0);
  // Only the data is kept: an 11-byte frame less its six leading bytes and the checksum leaves
  // four.
  EXPECT_EQ(tester->messages, (std::vector<Bytes>{{1, 232, 3, 255}, {1, 0, 0, 0}}));
}

TEST_F(LorvinFarelDeviceTest, TheMicrophoneTesterAnswersNoScanNorConfigurationMode) {
  // A bench instrument: the device list request, configuration mode and a
  // firmware-date request go unanswered; its data messages still count.
  bus.Add(std::make_unique<MicrophoneTester>());
  auto* tester = dynamic_cast<MicrophoneTester*>(bus.Find(253));
  ASSERT_NE(tester, nullptr);
  const Bytes list = {15, 0, 255, 12, 0, 12, 0, 136, 19, 0, 0, 0};
  const Bytes frames[] = {list,
                          {1, 253, 255, 9, 0, 1, kInitConfigGuard1, kInitConfigGuard2, 0},
                          {1, 253, 255, 8, 0, 10, 0, 0}};
  for (const Bytes& f : frames) {
    const auto r = Exchange(f, 7);
    // Byte 5 is the command code, so a failure prints 12, 1 or 10 and tells which request was
    // answered.
    EXPECT_TRUE(r.frames.empty()) << int(f[5]);
  }
  EXPECT_FALSE(tester->configMode);
  // A data message still arriving shows that the tester is on the bus, so the silence above is not
  // that of an absent device.
  Exchange({4, 253, 255, 11, 1, 4, 1, 232, 3, 255, 0}, 0);
  EXPECT_EQ(tester->messages, (std::vector<Bytes>{{1, 232, 3, 255}}));
}

}  // namespace
}  // namespace vemo::sim
