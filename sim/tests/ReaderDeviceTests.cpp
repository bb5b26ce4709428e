// The simulated reader's side of the login and its enciphered FLASH reads,
// and the service-request echo, byte for byte through the driver on the
// virtual clock.
#include <gtest/gtest.h>

#include <cstring>

#include "buslink/CodeTable.h"
#include "sim/devices/ReaderDevice.h"
#include "sim/devices/ServiceDevice.h"
#include "sim/tests/SimTestSupport.h"

namespace vemo::sim {
namespace {

using test::Carry;
using test::WithSum;

// Plays the PC side of a login against a ReaderDevice with ID 20. Challenge() asks for a key and
// Respond() sends the password block enciphered with it, so a whole login is Respond(Challenge(),
// password). Both collect the device's stored answer through Fetch().
class ReaderDeviceTest : public test::SimBusTest {
 protected:
  void SetUp() override {
    SimBusTest::SetUp();
    // A fatal failure in the base SetUp() only returns from that function, so it is checked here
    // before the bus is used.
    if (HasFatalFailure()) return;
    // The bus owns the device; `reader` only points to it and holds as long as the bus keeps the
    // device.
    reader = static_cast<ReaderDevice*>(&bus.Add(std::make_unique<ReaderDevice>(20, 57)));
    // The second password has 19 characters, more than the 16-byte login block carries, so a login
    // can match only its first 16.
    reader->levels = {{"heslo", 1}, {"0123456789abcdefXYZ", 2}};
  }

  // The frame the device stored, by the alternative poll; empty when none.
  Bytes Fetch() {
    // The leading 5 belongs to the configurator's reply and is cut off, so indexes into the result
    // count from the frame's first byte.
    Bytes r = Ask({28, 2});
    if (r.empty() || r[0] != 5) return {};
    return Bytes(r.begin() + 1, r.end());
  }

  std::array<uint8_t, 8> Challenge() {
    Ask(Carry({3, 20, 255, 8, 3, 3, 0, 0}, 2), 30);
    const Bytes c = Fetch();
    // EXPECT does not leave the function, so the size is tested again before the bytes are
    // indexed. The 16 bytes are 7 of header, the 8-byte key and the checksum.
    EXPECT_EQ(c.size(), 16u);
    std::array<uint8_t, 8> key{};
    if (c.size() == 16) {
      EXPECT_EQ(Bytes(c.begin(), c.begin() + 7), (Bytes{4, 255, 20, 16, 3, 9, 3}));
      std::memcpy(key.data(), &c[7], 8);
    }
    return key;
  }
  // Sends the password block enciphered with `key` and returns the verdict.
  Bytes Respond(const std::array<uint8_t, 8>& key, const std::string& password,
                const TCodeTable& table = kDefaultCodeTable) {
    uint8_t block[16] = {};
    std::memcpy(block, password.data(), std::min<size_t>(16, password.size()));
    // For "heslo" bytes 5 and 6 stay zero and bytes 7 to 15 become A7 to AF, filler that must not
    // count as part of the password. From 14 characters up there is no room for filler.
    for (size_t i = password.size() + 2; i < 16; ++i) block[i] = uint8_t(0xA0 + i);
    CodeTableEncrypt(table, key.data(), block, 8, 16, 160);
    // Length 24 is 7 header bytes, the 16-byte block and the checksum.
    Bytes f{4, 20, 255, 24, 0, 17, 5};
    f.insert(f.end(), block, block + 16);
    f.push_back(0);
    Ask(Carry(f, 0), 30);
    return Fetch();
  }

  ReaderDevice* reader = nullptr;
};

TEST_F(ReaderDeviceTest, GrantsTheLevelOfThePassword) {
  struct Case {
    std::string password;
    uint8_t level;
  } cases[] = {{"heslo", 1}, {"0123456789abcdef", 2}, {"jine", 0}, {"", 0}};
  std::array<uint8_t, 8> last{};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password);
    const auto key = Challenge();
    EXPECT_NE(key, last);  // a new challenge every time
    last = key;
    // A refused password is answered too, with level 0 in byte 6.
    EXPECT_EQ(Respond(key, c.password), WithSum({3, 255, 20, 8, 5, 5, c.level, 0}));
    // The cases share one reader, so the wrong password after level 2 also shows that a failed
    // login takes the level away.
    EXPECT_EQ(reader->level, c.level);
  }
}

TEST_F(ReaderDeviceTest, DeviceTableAndFaults) {
  // The right password enciphered with another table reads as garbage.
  TCodeTable other;
  // The same 256 values in reverse order: other[0] is the default table's entry 255.
  for (size_t i = 0; i < 256; ++i) other[i] = kDefaultCodeTable[255 - i];
  EXPECT_EQ(Respond(Challenge(), "heslo", other)[6], 0);
  reader->codeTable = other;
  EXPECT_EQ(Respond(Challenge(), "heslo", other)[6], 1);

  reader->loginFault = ReaderDevice::LoginFault::WrongChallenge;
  Ask(Carry({3, 20, 255, 8, 3, 3, 0, 0}, 2), 30);
  // Byte 6 of a good challenge is 3, as Challenge() checks.
  EXPECT_EQ(Fetch()[6], 4);
  reader->loginFault = ReaderDevice::LoginFault::NoChallenge;
  Ask(Carry({3, 20, 255, 8, 3, 3, 0, 0}, 2), 30);
  EXPECT_TRUE(Fetch().empty());
  reader->loginFault = ReaderDevice::LoginFault::BadVerdict;
  // The key comes straight from the device, without asking for a challenge first. The faulty
  // verdict has 6, 6 where a good one has 5, 5, although the level is still 1.
  EXPECT_EQ(Respond(reader->challenge, "heslo", other), WithSum({3, 255, 20, 8, 6, 6, 1, 0}));
  reader->loginFault = ReaderDevice::LoginFault::NoVerdict;
  EXPECT_TRUE(Respond(reader->challenge, "heslo", other).empty());
}

TEST_F(ReaderDeviceTest, LevelTwoEnciphersFlashReadsOf32Bytes) {
  for (size_t i = 0; i < 64; ++i) reader->flash[i] = uint8_t(i * 3);
  // Command 15, the FLASH read, is one of those that need configuration mode; setting the flag
  // spares the InitConfig exchange.
  reader->configMode = true;
  // Bytes 6 and 7 are the address, low byte first, and byte 8 is the count: 32 bytes from address
  // 32.
  const Bytes read32 = Carry({1, 20, 255, 10, 0, 15, 32, 0, 32, 0}, 7);
  const Bytes read8 = Carry({1, 20, 255, 10, 0, 15, 32, 0, 8, 0}, 7);
  Bytes plain(reader->flash.begin() + 32, reader->flash.begin() + 64);

  Respond(Challenge(), "heslo");  // level 1: plain
  Ask(read32, 30);
  Bytes a = Fetch();
  // 9 header bytes, 32 of data and the checksum.
  ASSERT_EQ(a.size(), 42u);
  EXPECT_EQ(Bytes(a.begin() + 9, a.end() - 1), plain);

  // The challenge of this login is kept because it is also the key of the FLASH data read later.
  const auto key = Challenge();
  Respond(key, "0123456789abcdef");
  Ask(read32, 30);
  a = Fetch();
  ASSERT_EQ(a.size(), 42u);
  EXPECT_EQ(Bytes(a.begin(), a.begin() + 9), (Bytes{7, 255, 20, 42, 0, 15, 32, 0, 32}));
  Bytes data(a.begin() + 9, a.end() - 1);
  // Without this check a plain answer could not be told from an enciphered one until the
  // deciphering below fails.
  EXPECT_NE(data, plain);
  CodeTableDecrypt(kDefaultCodeTable, key.data(), data.data(), 8, 32, 96);
  EXPECT_EQ(data, plain);
  // Other counts stay plain.
  Ask(read8, 30);
  a = Fetch();
  ASSERT_EQ(a.size(), 18u);
  EXPECT_EQ(Bytes(a.begin() + 9, a.end() - 1), Bytes(plain.begin(), plain.begin() + 8));
}

TEST(ServiceDeviceTest, EchoesScriptsAndStatusItems) {
  VirtualClock clock;
  SimBus bus{clock};
  auto driver = MakeSimDriver(bus);
  std::string err;
  auto dev = driver->Open(kSimLocation, err);
  ASSERT_TRUE(dev);
  auto& d = static_cast<ServiceDevice&>(bus.Add(std::make_unique<ServiceDevice>(9, 31)));
  d.statusItems[1] = {4, 4, 7};
  // Sends one command, lets 30 ms pass and drops its direct replies, then polls and returns only
  // what the poll gave. The second Read overwrites both `buf` and `n`.
  auto ask = [&](const Bytes& cmd) {
    int written = 0;
    dev->Write(cmd.data(), int(cmd.size()), written);
    clock.AdvanceTo(clock.NowUs() + 30'000);
    uint8_t buf[512];
    int n = 0;
    dev->Read(buf, sizeof buf, n);
    const Bytes c{28, 2};
    dev->Write(c.data(), 2, written);
    clock.AdvanceTo(clock.NowUs() + 10'000);
    dev->Read(buf, sizeof buf, n);
    return Bytes(buf, buf + n);
  };
  // The echo swaps the addresses and repeats bytes 4 to 7 of the request; the expected checksum is
  // taken from byte 8 of WithSum().
  EXPECT_EQ(ask(Carry({1, 9, 255, 9, 4, 12, 2, 8, 0}, 0)),
            (Bytes{5, 7, 255, 9, 9, 4, 12, 2, 8, WithSum({7, 255, 9, 9, 4, 12, 2, 8, 0})[8]}));
  // A scripted answer takes the place of the echo: its three bytes follow the header, so the
  // length is 4 + 3 + 1 = 8.
  d.script.push_back({{{1, 12, 5}, 0}});
  EXPECT_EQ(ask(Carry({1, 9, 255, 8, 0, 12, 2, 0}, 0)),
            (Bytes{5, 7, 255, 9, 8, 1, 12, 5, WithSum({7, 255, 9, 8, 1, 12, 5, 0})[7]}));
  // A type 5 question names item 1; the type 6 answer repeats the item number and adds its three
  // bytes, 9 in all with the checksum.
  EXPECT_EQ(ask(Carry({5, 9, 255, 7, 1, 1, 0}, 6)),
            (Bytes{5, 6, 255, 9, 9, 1, 4, 4, 7, WithSum({6, 255, 9, 9, 1, 4, 4, 7, 0})[8]}));
  EXPECT_EQ(ask(Carry({5, 9, 255, 7, 2, 2, 0}, 6)), (Bytes{6}));  // unknown item: silent
  // Only the two type 1 frames count as service requests; status questions are kept apart, the
  // unanswered one included.
  EXPECT_EQ(d.serviceRequests.size(), 2u);
  EXPECT_EQ(d.statusQuestions, (Bytes{1, 2}));
}

}  // namespace
}  // namespace vemo::sim
