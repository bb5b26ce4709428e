// The KX panel's bulk read against the simulated panel on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/TestPaths.h"
#include "devices/kxpanel/GensaLorvinKX.h"
#include "devices/kxpanel/GensaLorvinKXFamily.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ReadDevices.h"
#include "sim/devices/GensaLorvinKX.h"

namespace vemo {
namespace {

// Reads a panel through ReadDevice and compares the stored entry with the simulated flash. Device
// list and registry outlive a single test, so they are reset before and after each one.
class GensaLorvinKXBusTest : public testing::SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    ResetDeviceList();
    ResetDeviceRegistry();
    RegisterDeviceFamily(GensaLorvinKXFamily());
    Hw().DevTypes = {{65, "Gensa Lorvin KX", "KX"}};
  }
  void TearDown() override {
    ResetDeviceList();
    ResetDeviceRegistry();
    SimFixture::TearDown();
  }
  bool Read(int index) {
    progress.Show("Čtu");
    const TZarizeni& e = Devices()[size_t(index)];
    return ReadDevice(index, e.ID, e.Typ);
  }
  // FLASH reads (command 15) to `id`: address, count.
  std::vector<std::pair<int, int>> FlashReads(int id) const {
    // The size test comes first, as f[8] is read below. The address has its low byte first: 0x40,
    // 0x01 is 0x0140 = 320.
    std::vector<std::pair<int, int>> out;
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() >= 9 && f[0] == 1 && f[1] == id && f[5] == 15)
        out.push_back({f[6] | f[7] << 8, f[8]});
    return out;
  }
};

// The password has to be set before AddDevice, which fills the new record; comparing whole records
// covers the defaults at once.
TEST_F(GensaLorvinKXBusTest, NewEntryTakesTheDefaultsAndTheSettingsPassword) {
  DeviceList().DefaultPassword = "jineheslo";
  const int32_t index = AddDevice(61, kGensaLorvinKXType);
  const TGensaLorvinKX* r = Devices()[size_t(index)].Record<TGensaLorvinKX>();
  ASSERT_NE(r, nullptr);
  TGensaLorvinKX expected;
  SetDefaults(expected, "jineheslo");
  EXPECT_EQ(*r, expected);
}

TEST_F(GensaLorvinKXBusTest, ReadTakesTheImageInBlocksOf64) {
  auto& panel = static_cast<sim::GensaLorvinKX&>(bus.Add(std::make_unique<sim::GensaLorvinKX>(60)));
  // The 32 bytes are zeroed first, since memcpy brings the 8 letters without a terminator.
  std::fill_n(panel.flash.begin() + 113, 32, 0);
  std::memcpy(&panel.flash[113], "Vchod KX", 8);
  // One access entry: a MiFare 1k card of a master.
  const uint8_t slot[] = {1, 0xDE, 0xAD, 0xBE, 0xEF, 0, 0, 0, 0, 3, 2, 60, 0x10, 0, 4, 0};
  // The 16-byte slot fills addresses 509 to 524 and so crosses the block border at 512: the entry
  // comes out right only if two blocks are joined. Its bytes 0x10, 0 become the parameter 0x10,
  // low byte first.
  std::copy(std::begin(slot), std::end(slot), panel.flash.begin() + 509);
  const int32_t index = AddDevice(60, kGensaLorvinKXType);
  ASSERT_TRUE(Read(index));
  const TZarizeni& e = Devices()[size_t(index)];
  EXPECT_EQ(e.Popis, "Vchod KX");
  const TGensaLorvinKX* r = e.Record<TGensaLorvinKX>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Popis, "Vchod KX");
  EXPECT_EQ(r->BitConfig1, 0x5B9C0);
  EXPECT_EQ(r->VirtualCallMin, 300);
  EXPECT_EQ(r->MinSvetloPrisvitu, 20.0);
  EXPECT_EQ(r->HesloCfg, "trombix");
  ASSERT_EQ(r->Pristupy.size(), 1u);
  EXPECT_EQ(r->Pristupy[0], (TPristupKX{1, "DEADBEEF", 3, 2, 60, 0x10, 4}));

  std::vector<std::pair<int, int>> expected;
  // Each address is asked once and in full blocks: 0, 64, 128 and so on, the last one included
  // even if it reaches past the image.
  for (int a = 0; a < kKXImageSize; a += 64) expected.push_back({a, 64});
  EXPECT_EQ(FlashReads(60), expected);
}

// Requests 3 to 39 fail, so the read breaks after some blocks have arrived; the old Popis and
// Jazyk must survive, which shows that they aren't overwritten from a partial image.
TEST_F(GensaLorvinKXBusTest, AFailedReadLeavesTheEntry) {
  using Fault = sim::MemoryDevice::Fault;
  int id = 60;
  for (Fault fault :
       {Fault::Silent, Fault::WrongCode, Fault::Short, Fault::ZeroCount, Fault::WrongAddress}) {
    // Each fault gets a panel of its own, ids 60 to 64, so the failures set up for one don't touch
    // the next.
    auto& panel =
        static_cast<sim::GensaLorvinKX&>(bus.Add(std::make_unique<sim::GensaLorvinKX>(id)));
    const int32_t index = AddDevice(id++, kGensaLorvinKXType);
    Devices()[size_t(index)].Popis = "staré";
    Devices()[size_t(index)].Record<TGensaLorvinKX>()->Jazyk = 1;
    // A block that keeps failing, however often it is asked again.
    for (int n = 3; n < 40; ++n) panel.FailRequest(n, fault);
    EXPECT_FALSE(Read(index)) << int(fault);
    EXPECT_EQ(Devices()[size_t(index)].Popis, "staré") << int(fault);
    EXPECT_EQ(Devices()[size_t(index)].Record<TGensaLorvinKX>()->Jazyk, 1) << int(fault);
  }
}

TEST_F(GensaLorvinKXBusTest, DemoBusPanelIsVchodKX) {
  // The factory has to be known to the bus before the file that describes the panel is loaded.
  sim::AddGensaLorvinKXFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::SourceDir() + "/data/sim/demo.ini", err)) << err;
  const int32_t index = AddDevice(60, kGensaLorvinKXType);
  ASSERT_TRUE(Read(index));
  EXPECT_EQ(Devices()[size_t(index)].Popis, "Vchod KX");
  // The rest of the image is a new panel's.
  TGensaLorvinKX expected;
  SetDefaults(expected, "trombix");
  expected.Popis = "Vchod KX";
  EXPECT_EQ(*Devices()[size_t(index)].Record<TGensaLorvinKX>(), expected);
}

}  // namespace
}  // namespace vemo
