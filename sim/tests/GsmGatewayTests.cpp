// The simulated GSM gateways: version 2's EEPROM size by firmware date and
// erased list area, version 1's factory memory, and the demo bus's gateways.
#include <gtest/gtest.h>

#include <cstdlib>

#include "buslink/tests/support/TestPaths.h"
#include "sim/devices/GsmGateway.h"
#include "sim/tests/SimTestSupport.h"

namespace vemo::sim {
namespace {

// Checks the gateways' memory in two ways: directly in the eeprom and flash arrays of the device
// object, and through EEPROM read requests that travel over the simulated bus. Devices are either
// added by hand with configuration mode already on, or come from the demo bus file. For the latter
// the gateway factory is registered before the load, and the casts then confirm that the gateway
// types were created.
class GsmGatewayTest : public test::SimBusTest {
 protected:
  GsmGateway& Gateway(int id) {
    auto& g = static_cast<GsmGateway&>(bus.Add(std::make_unique<GsmGateway>(id)));
    g.configMode = true;
    return g;
  }
  // An EEPROM read of 8 bytes at `address`: the data bytes answered.
  Bytes ReadEeprom(int id, int address) {
    // The address goes low byte first: 528 is 0x210, sent as 0x10, 0x02. The answer repeats
    // address and count, so its data starts at index 9 and eight bytes end before index 17. A
    // missing or shorter answer gives an empty result, which fails the caller's comparison instead
    // of reading past the frame.
    const auto r =
        Exchange({1, uint8_t(id), 255, 10, 0, 4, uint8_t(address), uint8_t(address >> 8), 8, 0}, 2);
    if (r.frames.empty() || r.frames[0].size() < 17) return {};
    return Bytes(r.frames[0].begin() + 9, r.frames[0].begin() + 17);
  }
};

TEST_F(GsmGatewayTest, EepromSizeFollowsTheFirmwareDate) {
  GsmGateway& g = Gateway(81);
  EXPECT_EQ(g.eeprom.size(), 536u);
  EXPECT_EQ(g.flash.size(), 4096u);
  EXPECT_EQ(g.flash[0], 0xFF);
  EXPECT_EQ(g.eeprom[0], 81);
  EXPECT_EQ(g.eeprom[2], 124);
  EXPECT_EQ(Bytes(g.eeprom.begin() + 312, g.eeprom.begin() + 320),
            Bytes({'S', 't', 'a', 'v', '?', ' ', ' ', ' '}));
  EXPECT_EQ(ReadEeprom(81, 528), Bytes(8, 0xFF));  // the erased password area

  g.fwDay = 13;
  g.fwMonth = 8;
  g.fwYear = 19;
  // Byte 497 is the last one inside 498 bytes. Marking it lets the read at 496 show the boundary:
  // two stored bytes, then six of 0xFF.
  g.eeprom[497] = 0x36;
  EXPECT_EQ(g.EepromSizeForDate(), 498u);
  // Past its 498 bytes the old gateway has no memory.
  EXPECT_EQ(ReadEeprom(81, 496), (Bytes{255, 0x36, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(g.eeprom.size(), 498u);
  // One day decides: 13 August 19 gives 498 bytes, 14 August gives 536.
  g.fwDay = 14;
  EXPECT_EQ(g.EepromSizeForDate(), 536u);
  // Without date support the date is ignored: day 1 lies before the change, yet the size stays
  // 536.
  g.fwDateSupported = false;
  g.fwDay = 1;
  EXPECT_EQ(g.EepromSizeForDate(), 536u);
}

TEST_F(GsmGatewayTest, TheDemoBusHasAGatewayWithThreeNumbers) {
  const std::string src = vemo::testing::SourceDir();
  AddGsmGatewayFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(src + "/data/sim/demo.ini", err)) << err;
  auto* g = dynamic_cast<GsmGateway*>(bus.Find(81));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->EepromSizeForDate(), 536u);
  int entries = 0;
  // Records are 16 bytes apart. A first byte of 0xFF ends the list, while 0 marks a record that is
  // passed over uncounted. The limit of 256 records keeps the index within the 4096 bytes.
  for (size_t r = 0; r < 256 && g->flash[16 * r] != 0xFF; ++r) entries += g->flash[16 * r] != 0;
  EXPECT_EQ(entries, 3);
  EXPECT_EQ(g->flash[0], 40);
  EXPECT_EQ(g->flash[4], 0x42);
}

TEST_F(GsmGatewayTest, VersionOneHasItsFactoryMemoryAndAnEmptyList) {
  auto& g = static_cast<GsmGateway1&>(bus.Add(std::make_unique<GsmGateway1>(82)));
  g.configMode = true;
  EXPECT_EQ(g.type, 8);
  EXPECT_EQ(g.eeprom.size(), 120u);
  EXPECT_EQ(g.flash.size(), 2048u);
  EXPECT_EQ(g.flash[0], 0) << "a zero ID ends the list";
  EXPECT_EQ(ReadEeprom(82, 8), (Bytes{0, 0, 30, 10, 30, 30, 1, 255}));
  EXPECT_EQ(ReadEeprom(82, 80), Bytes({'0', '0', '0', '0', ' ', ' ', ' ', ' '}));
  EXPECT_EQ(ReadEeprom(82, 120), Bytes(8, 0xFF)) << "past its 120 bytes";
}

TEST_F(GsmGatewayTest, TheDemoBusHasAVersionOneGatewayWithTwoNumbers) {
  const std::string src = vemo::testing::SourceDir();
  AddGsmGatewayFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(src + "/data/sim/demo.ini", err)) << err;
  auto* g = dynamic_cast<GsmGateway1*>(bus.Find(82));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->eeprom[0], 82);
  // Here records are 8 bytes apart, not 16: IDs 40 and 41, then a zero ID that ends the list.
  EXPECT_EQ(Bytes(g->flash.begin(), g->flash.begin() + 24),
            (Bytes{40,   0x06, 0x42, 0x01, 0x23, 0x45, 0x6F, 0xFF, 41, 0x0F, 0x77, 0x76,
                   0x54, 0x32, 0x1F, 0xFF, 0,    0,    0,    0,    0,  0,    0,    0}));
}

}  // namespace
}  // namespace vemo::sim
