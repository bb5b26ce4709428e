// The inputs a device's user gives (keys, buttons, the bell, the access
// jumper) as a bus file sets them, and the requests that set only some of a
// device's values.
#include <gtest/gtest.h>

#include <cstdlib>

#include "buslink/tests/support/WorkingFolder.h"
#include "sim/devices/EveryFamily.h"
#include "sim/devices/GensaLorvinKX.h"
#include "sim/devices/LorvinFarel.h"
#include "sim/devices/ModuleDevice.h"
#include "sim/devices/NerdaRK14.h"
#include "sim/devices/ReaderDevice.h"
#include "sim/devices/ReaderInterface.h"
#include "sim/devices/Telefon.h"
#include "sim/tests/SimTestSupport.h"

namespace vemo::sim {
namespace {

TEST(KeyPresserTest, PressesTheKeysInTurnAndStartsAgainAfterAPause) {
  KeyPresser p;
  EXPECT_EQ(p.Held(0), 0) << "no keys: nobody presses";
  p.keys = {1, 6};
  p.holdMs = 1000;
  p.gapMs = 2000;
  const int64_t t0 = 5'000'000;  // the first read
  struct Case {
    int64_t afterMs;
    uint8_t held;
  } cases[] = {{0, 0},    {1999, 0}, {2000, 1}, {2999, 1}, {3000, 0},
               {4999, 0}, {5000, 6}, {5999, 6}, {6000, 0}, {8000, 1}};
  for (const Case& c : cases) EXPECT_EQ(p.Held(t0 + c.afterMs * 1000), c.held) << c.afterMs;
  // A pause longer than the restart time begins with the first key again.
  const int64_t later = t0 + 8000'000 + int64_t(KeyPresser::kRestartMs + 1) * 1000;
  EXPECT_EQ(p.Held(later), 0);
  EXPECT_EQ(p.Held(later + 2000'000), 1);
}

class DeviceInputTest : public test::SimBusTest {
 protected:
  // The data bytes of the one answer to service request `sub`.
  Bytes Service(int id, uint8_t sub, Bytes params = {}) {
    Bytes f{1, uint8_t(id), 255, uint8_t(8 + params.size()), 0, 12, sub};
    f.insert(f.end(), params.begin(), params.end());
    f.push_back(0);
    const auto r = Exchange(f, 7);
    if (r.frames.size() != 1 || r.frames[0].size() < 8) return {0xEE};
    return Bytes(r.frames[0].begin() + 7, r.frames[0].end() - 1);
  }
  void Wait(int ms) { clock.RunFor(ms); }
};

TEST_F(DeviceInputTest, PhonesReportTheKeysTheirUserPresses) {
  testing::WorkingFolder dir;
  dir.Write("keys.ini",
            "[Device1]\nID=40\nType=9\nKeys=3\n"
            "[Device2]\nID=42\nType=32\nKeys=1 6\nKeyHoldMs=500\nKeyGapMs=1000\n"
            "[Device3]\nID=43\nType=56\nKeys=1\n"
            "[Device4]\nID=44\nType=9\nKeys=Bell\n");
  AddTelefonFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile((dir.Path() / "keys.ini").string(), err)) << err;
  // Type 9: the button's number in bits 0..5, the bell in bit 6.
  EXPECT_EQ(Service(40, 1), Bytes{0});
  EXPECT_EQ(Service(44, 1), Bytes{0});
  Wait(2100);
  EXPECT_EQ(Service(40, 1), Bytes{3});
  EXPECT_EQ(Service(44, 1), Bytes{0x40});
  // Type 32: the key's character, "1" and then "6" as a self-test asks.
  std::string seen;
  for (int i = 0; i < 40; ++i) {
    const uint8_t k = Service(42, 0).at(0);
    if (k != 0 && (seen.empty() || seen.back() != char(k))) seen += char(k);
    if (k == 0 && !seen.empty() && seen.back() != '-') seen += '-';
    Wait(100);
  }
  EXPECT_EQ(seen.substr(0, 4), "1-6-");
  // Type 56: its button in bit 2 of the inputs.
  EXPECT_EQ(Service(43, 1).at(1) & 0x04, 0);
  Wait(2100);
  EXPECT_EQ(Service(43, 1).at(1) & 0x04, 0x04);
}

TEST_F(DeviceInputTest, DoorPanelsReportAHeldButtonOnTheirKeyPage) {
  // Sub 3: the key's kind (or source) and value; a held button n reads as
  // the I2C buttons, kind 4.
  testing::WorkingFolder dir;
  dir.Write("panels.ini",
            "[Device1]\nID=1\nType=6\nKeys=1\nSerialIn=41 42\n[Device2]\nID=50\nType=41\nKeys=2\n"
            "[Device3]\nID=60\nType=65\nKeys=3\n");
  AddEveryFamily(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile((dir.Path() / "panels.ini").string(), err)) << err;
  struct Case {
    int id;
    uint8_t value;
  } cases[] = {{1, 1}, {50, 2}, {60, 3}};
  for (const Case& c : cases) EXPECT_EQ(Service(c.id, 3), (Bytes{0, 0})) << c.id;
  // The Bix's serial line: what came in, once.
  EXPECT_EQ(Service(1, 20), (Bytes{0x41, 0x42}));
  EXPECT_EQ(Service(1, 20), Bytes{});
  Wait(2100);
  for (const Case& c : cases) EXPECT_EQ(Service(c.id, 3), (Bytes{4, c.value})) << c.id;
}

TEST_F(DeviceInputTest, OneShotReadsSeeTheScheduledHandAndButtonInTurn) {
  // Proximity: one value per state read, bit 6 of a Bix's state byte and bit
  // 7 of a Gensa Lorvin's; an older panel's button read (sub 8) finds no key
  // held, then the key. Any other request starts the turn again.
  testing::WorkingFolder dir;
  dir.Write("panels.ini",
            "[Device1]\nID=1\nType=6\nProximity=1 0\n[Device2]\nID=50\nType=41\nProximity=1 0\n"
            "[Device3]\nID=52\nType=18\nKeys=1 2\nProximity=1 0\n");
  AddEveryFamily(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile((dir.Path() / "panels.ini").string(), err)) << err;
  auto hand = [&](int id) {
    const Bytes s = Service(id, 2);
    return s.empty() ? -1 : int(bool(s[0] & (id == 1 ? 0x40 : 0x80)));
  };
  for (int id : {1, 50}) {
    SCOPED_TRACE(id);
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(Service(id, 5, {0}), Bytes{});  // the backlight, before the test's reads
      EXPECT_EQ(hand(id), 1);
      EXPECT_EQ(hand(id), 0);
    }
    EXPECT_EQ(hand(id), 1) << "state reads alone go round";
  }
  for (int round = 0; round < 2; ++round) {
    Service(52, 4, {40, 100});
    EXPECT_EQ(Service(52, 8), Bytes{0});
    EXPECT_EQ(Service(52, 8), Bytes{1});
    EXPECT_EQ(Service(52, 8), Bytes{0});
    EXPECT_EQ(Service(52, 8), Bytes{2});
  }
  // The 6P's reflection measurement: a hand, then none.
  for (int round = 0; round < 2; ++round) {
    Service(52, 5, {0});
    EXPECT_EQ(Service(52, 7, {10}), Bytes{45});
    EXPECT_EQ(Service(52, 7, {10}), Bytes{6});
  }
}

TEST_F(DeviceInputTest, BadKeysAndJumpersAreRefused) {
  testing::WorkingFolder dir;
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"[Device1]\nID=40\nType=9\nKeys=0\n", "chybné klávesy (čísla 1 až 15 nebo Bell)"},
      {"[Device1]\nID=40\nType=9\nKeys=\n", "chybné klávesy (čísla 1 až 15 nebo Bell)"},
      {"[Device1]\nID=40\nType=9\nKeys=1 X\n", "chybné klávesy (čísla 1 až 15 nebo Bell)"},
      {"[Device1]\nID=40\nType=9\nKeyHoldMs=0\n", "chybná doba KeyHoldMs (1 až 60000 ms)"},
      {"[Device1]\nID=71\nType=60\nAccessJumper=2\n", "chybná propojka přístupu (0 nebo 1)"},
      {"[Device1]\nID=1\nType=6\nSerialIn=4\n",
       "chybný sériový vstup (1 až 32 šestnáctkových bajtů)"},
      {"[Device1]\nID=1\nType=6\nProximity=1 2\n", "chybné přiblížení (0 nebo 1 pro každé čtení)"},
      {"[Device1]\nID=1\nType=6\nProximity=\n", "chybné přiblížení (0 nebo 1 pro každé čtení)"},
  };
  for (const Case& c : cases) {
    dir.Write("bad.ini", c.text);
    std::string err;
    EXPECT_FALSE(bus.LoadBusFile((dir.Path() / "bad.ini").string(), err)) << c.text;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

TEST_F(DeviceInputTest, TheAccessJumperLetsAReaderTakeItsDefaults) {
  testing::WorkingFolder dir;
  dir.Write("jumper.ini", "[Device1]\nID=71\nType=60\nAccessJumper=1\n");
  bus.makeDevice = [](int id, uint16_t type) { return std::make_unique<ModuleDevice>(id, type); };
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile((dir.Path() / "jumper.ini").string(), err)) << err;
  auto* m = dynamic_cast<ModuleDevice*>(bus.Find(71));
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->jumper);
  m->configMode = true;
  Exchange({1, 71, 255, 7, 0, 46, 0}, 7);
  EXPECT_EQ(m->defaultsRestored, 1);
}

TEST_F(DeviceInputTest, AShortVolumeRequestKeepsTheOtherValues) {
  auto& kx = static_cast<GensaLorvinKX&>(bus.Add(std::make_unique<GensaLorvinKX>(60)));
  kx.volumes = {100, 128, 90, 110};
  Service(60, 27, {70});
  EXPECT_EQ(kx.volumes, (std::array<uint8_t, 4>{70, 128, 90, 110}));
  EXPECT_FALSE(kx.sensitivitySet) << "the next mode-8 measurement is the crosstalk";
  Service(60, 27, {1, 2, 3, 4});
  EXPECT_EQ(kx.volumes, (std::array<uint8_t, 4>{1, 2, 3, 4}));
  EXPECT_TRUE(kx.sensitivitySet);

  auto& rk = static_cast<NerdaRK14&>(bus.Add(std::make_unique<NerdaRK14>(49)));
  Service(49, 27, {60});
  EXPECT_EQ(rk.speakerVolume, 60);
  EXPECT_EQ(rk.sensitivity, 128);
  Service(49, 27, {61, 90});
  EXPECT_EQ(rk.sensitivity, 90);
}

TEST_F(DeviceInputTest, TheIButtonKeyIsTouchedAgainOnlyAfterItsInterval) {
  bus.iButtonKey = {1, 2, 3, 4, 5, 6};
  bus.iButtonEverySeconds = 5;
  // The PC polls every 500 ms and pauses for 1.2 s now and then: the key
  // is reported in the first pause, and again only 5 s after that.
  int reports = 0;
  for (int round = 0; round < 8; ++round) {
    Send({0, 2});
    ReadAll(10);
    for (const test::Chunk& c : ReadFor(1200))
      if (!c.bytes.empty() && c.bytes[0] == 9) ++reports;
  }
  EXPECT_EQ(reports, 2) << "8 quiet spells of 1.2 s in 9.7 s";
}

TEST_F(DeviceInputTest, ADevicesAcousticStepDrivesTheSamplerOverTheBusFilesLine) {
  testing::WorkingFolder dir;
  dir.Write("line.ini", "[Sampler]\nSignal=level\nMean=60\n");
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile((dir.Path() / "line.ini").string(), err)) << err;
  auto arm = [&] {
    Send({12, 9, 0, 200, 0, 0, 0, 0, 0});
    ReadAll(10);
    return bus.samplerCapture[100];
  };
  EXPECT_EQ(arm(), 60);
  bus.lineASignal = [](int) { return uint8_t(200); };
  EXPECT_EQ(arm(), 200) << "the device's crosstalk, not the demo's call tone";
  bus.lineASignal = nullptr;
  EXPECT_EQ(arm(), 60);
}

class ShippedBusFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* src = std::getenv("VEMO_SOURCE_DIR");
    if (!src) GTEST_SKIP() << "VEMO_SOURCE_DIR not set (run through ctest)";
    folder = std::string(src) + "/data/sim/";
    AddEveryFamily(bus);
  }
  VirtualClock clock;
  SimBus bus{clock};
  std::string folder;
};

TEST_F(ShippedBusFileTest, TheDemoBusActsAsAHealthyOneAndTheFaultsBusLoads) {
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(folder + "faults.ini", err)) << err;
  EXPECT_FALSE(dynamic_cast<ModuleDevice&>(*bus.Find(71)).jumper);
  EXPECT_TRUE(bus.Find(60)->presentedCard.empty());
  ASSERT_TRUE(bus.LoadBusFile(folder + "demo.ini", err)) << err;
  // The Lorvin Farel's supply and line D within its self-test's limits on
  // the demo's 15.2 V supply and 5 V line D.
  for (int id : {47, 48}) {
    auto& farel = dynamic_cast<LorvinFarel&>(*bus.Find(id));
    EXPECT_GE(farel.voltages[18], 13.0f);
    EXPECT_LE(farel.voltages[18], 18.0f);
    EXPECT_GE(farel.voltages[18] + 1.5f, 15.2f);
    EXPECT_GE(farel.voltages[5], 3.0f);
    EXPECT_LE(farel.voltages[5], 5.5f);
    EXPECT_FALSE(farel.i2cData.empty());
    EXPECT_EQ(farel.presser.keys, Bytes{1});
  }
  // Where a window waits for the user, the demo's user acts.
  EXPECT_EQ(bus.Find(60)->presentedCard.size(), 5u);
  EXPECT_EQ(bus.Find(42)->presser.keys, (Bytes{1, 6}));
  for (int id : {43, 40, 41, 49, 1, 50, 60}) EXPECT_FALSE(bus.Find(id)->presser.keys.empty()) << id;
  for (int id : {71, 72, 73, 74, 76, 83, 84})
    EXPECT_TRUE(dynamic_cast<ModuleDevice&>(*bus.Find(id)).jumper) << id;
  EXPECT_TRUE(dynamic_cast<ReaderInterface&>(*bus.Find(70)).jumper);
  EXPECT_EQ(bus.firmwareFolder, folder + "Firmware");
}

TEST_F(ShippedBusFileTest, AReaderBackAtItsDefaultsTakesTheDefaultDevicePassword) {
  // "Přístup" on a demo reader whose password was forgotten: the factory
  // password is the one the program's login tries by itself; the reader
  // interface, which has none, lets every login in.
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(folder + "demo.ini", err)) << err;
  for (int id : {71, 72, 73, 74, 76, 83, 84}) {
    SCOPED_TRACE(id);
    auto& m = dynamic_cast<ModuleDevice&>(*bus.Find(id));
    EXPECT_EQ(m.StoredPassword(), "trombix");
    Bytes& memory = m.passwordInFlash ? m.flash : m.eeprom;
    std::fill_n(memory.begin() + long(m.passwordAt), 16, uint8_t('x'));
    ASSERT_NE(m.StoredPassword(), "trombix");
    m.configMode = true;
    m.OnFrame(bus, {1, uint8_t(id), 255, 7, 0, 46, 0});
    EXPECT_EQ(m.defaultsRestored, 1);
    EXPECT_EQ(m.StoredPassword(), "trombix");
  }
  auto& ri = dynamic_cast<ReaderInterface&>(*bus.Find(70));
  ri.configMode = true;
  ri.OnFrame(bus, {1, 70, 255, 7, 0, 46, 0});
  EXPECT_EQ(ri.defaultsRestored, 1);
  EXPECT_EQ(ri.StoredPassword(), "");
}

}  // namespace
}  // namespace vemo::sim
