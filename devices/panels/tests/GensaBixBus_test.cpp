// The Gensa Bix memory reads and writes, the bulk read and the configure-all
// write against the simulated panel on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "buslink/tests/support/SimFixture.h"
#include "devices/panels/GensaBix.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ReadDevices.h"
#include "sim/devices/GensaBix.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;
using Request = std::vector<int>;  // command, address, count

// Every test starts from an empty device list and registry, with the Gensa Bix as the one
// registered family and the one device type. TearDown empties both again before the base fixture
// goes, so no entry reaches the next test.
class GensaBixBusTest : public testing::SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    ResetDeviceList();
    ResetDeviceRegistry();
    RegisterDeviceFamily(MakeGensaBixFamily());
    Hw().DevTypes = {{6, "Gensa Bix", "GB"}};
  }
  void TearDown() override {
    ResetDeviceList();
    ResetDeviceRegistry();
    SimFixture::TearDown();
  }

  // The bus takes ownership of the panel, and the reference is good while the panel stays on the
  // bus. The matching device list entry is added at the same time; its index follows the order of
  // calls, not the bus id, so Panel(1) as the first call gives index 0.
  sim::GensaBixPanel& Panel(int id) {
    auto& d = static_cast<sim::GensaBixPanel&>(
        bus.Add(std::make_unique<sim::GensaBixPanel>(id, kGensaBixType)));
    AddDevice(id, kGensaBixType);
    return d;
  }
  TGensaBix& Record(int index) { return *Devices()[size_t(index)].Record<TGensaBix>(); }

  // Memory requests to `id`: EEPROM write 3, erase 13, FLASH write 14, reads 4 and 15.
  std::vector<Request> Requests(int id, int cmd) const {
    // The address travels low byte first: 0x00 and 0x01 in f[6] and f[7] make 256. Frames under
    // nine bytes are skipped before f[8] is read.
    std::vector<Request> out;
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() >= 9 && f[0] == 1 && f[1] == id && f[5] == cmd)
        out.push_back({f[5], f[6] | f[7] << 8, f[8]});
    return out;
  }
};

TEST_F(GensaBixBusTest, WriteGoesEepromEraseFlashInThatOrder) {
  sim::GensaBixPanel& d = Panel(1);
  d.configMode = true;
  d.waitFrames = false;
  d.eraseMs = 2900;  // just inside the wait
  TGensaBix r = GensaBixDefaults(kGensaBixType);
  r.Zamek = 25;
  r.Pristupy = {{"0A1B2C3D4E", 1, 0, 0, 0}, {"123456", 2, 0, 0, 0}};
  // The zeros cover sixteen old record slots, bytes 256 to 511, so that a 0xFF found behind the
  // new records can come only from the erase.
  std::fill(d.flash.begin() + 256, d.flash.begin() + 512, 0x00);  // an old list
  progress.Show("Zapisuji zařízení");
  ASSERT_EQ(WriteGensaBixMemory(1, EncodeGensaBix(kGensaBixType, r)), "");
  const std::vector<Request> ee = Requests(1, 3);
  // 38 writes of 8 bytes cover the 304 bytes of the EEPROM image, the last one at address 296.
  ASSERT_EQ(ee.size(), 38u);
  for (size_t i = 0; i < ee.size(); ++i) EXPECT_EQ(ee[i], (Request{3, int(8 * i), 8}));
  const std::vector<Request> erase = Requests(1, 13);
  ASSERT_EQ(erase.size(), 1u);
  EXPECT_EQ(erase[0], (Request{13, 0, 0})) << "start 0, end 0x10000 sent as 0";
  const std::vector<Request> fl = Requests(1, 14);
  // 256 button bytes and two records of 16 make 288 bytes, or 18 writes. The image has no end
  // record of its own; the erased bytes behind it end the list.
  ASSERT_EQ(fl.size(), 18u);
  for (size_t i = 0; i < fl.size(); ++i) EXPECT_EQ(fl[i], (Request{14, int(16 * i), 16}));
  // The order on the wire: every EEPROM frame, the erase, then the FLASH.
  std::vector<int> order;
  // A run of the same command shrinks to one entry, so a single EEPROM frame after the erase would
  // give 3, 13, 3, 14 and fail.
  for (const sim::Bytes& f : bus.SentOnBus())
    if (f.size() >= 6 && f[0] == 1 && f[1] == 1 && (f[5] == 3 || f[5] == 13 || f[5] == 14) &&
        (order.empty() || order.back() != f[5]))
      order.push_back(f[5]);
  EXPECT_EQ(order, (std::vector<int>{3, 13, 14}));

  const TDevMemory img = EncodeGensaBix(kGensaBixType, r);
  // Byte 0 is held to 1 by itself and left out of the comparison with the image.
  EXPECT_EQ(d.eeprom[0], 1);
  EXPECT_EQ(Bytes(d.eeprom.begin() + 1, d.eeprom.end()),
            Bytes(img.Eeprom.begin() + 1, img.Eeprom.end()));
  EXPECT_EQ(Bytes(d.flash.begin(), d.flash.begin() + 288), img.Flash);
  EXPECT_EQ(d.flash[288 + 10], 0xFF) << "the erase ended the old list";
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(GensaBixBusTest, FailedStepsNameTheirAddressAndStopTheWrite) {
  sim::GensaBixPanel& d = Panel(1);
  d.configMode = true;
  const TDevMemory img = EncodeGensaBix(kGensaBixType, GensaBixDefaults(kGensaBixType));
  progress.Show("Zapisuji zařízení");
  // Address 160 is the 21st block of 8 bytes, so the write breaks off in the middle of the EEPROM
  // stage.
  d.FailWriteAt(sim::MemoryDevice::Memory::Eeprom, 160);
  EXPECT_EQ(WriteGensaBixMemory(1, img), "Chyba při zápisu do EEPROM na adrese 160");
  EXPECT_TRUE(Requests(1, 13).empty()) << "no erase after a failed EEPROM write";
  EXPECT_TRUE(Requests(1, 14).empty());

  // Without this the next write would stop at EEPROM address 160 again and not get as far as the
  // FLASH.
  d.ClearWriteFaults();
  d.FailWriteAt(sim::MemoryDevice::Memory::Flash, 64);
  EXPECT_EQ(WriteGensaBixMemory(1, img), "Chyba při zápisu do FLASH na adrese 64");

  d.ClearWriteFaults();
  // Every try of the erase unanswered: the 39th to 43rd requests from now.
  for (int n = 39; n <= 43; ++n) d.FailRequest(n, sim::MemoryDevice::Fault::Silent);
  // The write before this one already sent an erase and some FLASH blocks, so the counts are
  // compared by their growth. The 38 EEPROM writes are requests 1 to 38, which puts the five tries
  // of the erase at 39 to 43.
  const size_t erasesBefore = Requests(1, 13).size(), flashBefore = Requests(1, 14).size();
  EXPECT_EQ(WriteGensaBixMemory(1, img), "Chyba při smazání FLASH.");
  EXPECT_EQ(Requests(1, 13).size() - erasesBefore, 5u);
  EXPECT_EQ(Requests(1, 14).size(), flashBefore);
}

TEST_F(GensaBixBusTest, ReadTakesEepromButtonsAndCodesUpToTheEndRecord) {
  sim::GensaBixPanel& d = Panel(1);
  d.configMode = true;
  d.eeprom[1] = 44;
  d.flash[7] = 99;
  // Bytes 0 to 9 hold the code, byte 10 the type and bytes 11 to 13 the three infos. With type 1
  // the five code bytes come back as ten hex digits.
  const Bytes rec = {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0, 0};
  for (int n = 0; n < 3; ++n) std::copy(rec.begin(), rec.end(), d.flash.begin() + 256 + 16 * n);
  TDevMemory img;
  progress.Show("Čtu zařízení");
  ASSERT_EQ(ReadGensaBixMemory(1, img), BixReadStep::Done);
  EXPECT_EQ(Requests(1, 4).size(), 38u);
  const std::vector<Request> fl = Requests(1, 15);
  ASSERT_EQ(fl.size(), 16u + 4u) << "16 blocks of buttons, 3 records and the end record";
  EXPECT_EQ(fl[16], (Request{15, 256, 16}));
  EXPECT_EQ(img.Eeprom.size(), 304u);
  // The end record read at address 304 stays in the image as a fourth record, yet decoding gives
  // three entries.
  ASSERT_EQ(img.Flash.size(), 256u + 4 * 16);
  TGensaBix r = GensaBixDefaults(kGensaBixType);
  DecodeGensaBix(kGensaBixType, img, r);
  EXPECT_EQ(r.Zamek, 44);
  EXPECT_EQ(r.Tlacitka[7], 99);
  ASSERT_EQ(r.Pristupy.size(), 3u);
  EXPECT_EQ(r.Pristupy[2], (TPristupRD{"0A1B2C3D4E", 1, 2, 3, 4}));
}

TEST_F(GensaBixBusTest, ReadFailuresNameTheirStep) {
  struct Case {
    int firstSilent;  // memory request from now whose tries all go unanswered
    BixReadStep step;
    const char* text;
  };
  // The stages begin at requests 1, 39 and 55, because 38 EEPROM reads and then 16 button blocks
  // come first. Five silent answers use up the tries of one request.
  const Case cases[] = {
      {1, BixReadStep::Eeprom, "Chyba při načítání dat z EEPROM"},
      {39, BixReadStep::Buttons, "Chyba při načítání tlačítek dat z FLASH"},
      {55, BixReadStep::Codes, "Chyba při načítání kódů dat z FLASH"},
  };
  int id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new panel for each case, with ids 2 to 4, starts the request count afresh and keeps the
    // faults of one case out of the next.
    sim::GensaBixPanel& d = Panel(++id);
    d.configMode = true;
    for (int n = c.firstSilent; n < c.firstSilent + 5; ++n)
      d.FailRequest(n, sim::MemoryDevice::Fault::Silent);
    TDevMemory img;
    progress.Show("Čtu zařízení");
    const BixReadStep step = ReadGensaBixMemory(id, img);
    EXPECT_EQ(step, c.step);
    EXPECT_STREQ(BixReadFailedText(step), c.text);
  }
}

TEST_F(GensaBixBusTest, BulkReadDecodesAndConfigureAllWritesTheEntry) {
  sim::GensaBixPanel& d = Panel(1);
  // Type 6 keeps its code as characters, so '1', '2' and zeros decode to "12", unlike the hex
  // digits of type 1.
  const Bytes rec = {'1', '2', 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0};
  std::copy(rec.begin(), rec.end(), d.flash.begin() + 256);
  d.eeprom[6] = 45;
  progress.Show("Čtu");
  ASSERT_TRUE(ReadDevice(0, 1, kGensaBixType)) << (ui.messages.empty() ? "" : ui.Texts()[0]);
  EXPECT_EQ(Record(0).DobaVyzvaneni, 45);
  ASSERT_EQ(Record(0).Pristupy.size(), 1u);
  EXPECT_EQ(Record(0).Pristupy[0].Kod, "12");

  Record(0).DelkaHovoru = 200;
  Record(0).Pristupy.clear();
  Devices()[0].Zmena = 1;
  progress.Show("Konfiguruji zařízení");
  ASSERT_TRUE(ConfigureEntry(0)) << (ui.messages.empty() ? "" : ui.Texts()[0]);
  EXPECT_EQ(d.eeprom[2], 200);
  // This byte held type 6 until now, so 0xFF shows that the erase runs even when there are no
  // records to write.
  EXPECT_EQ(d.flash[256 + 10], 0xFF) << "an empty list after the erase";
  EXPECT_EQ(Devices()[0].Zmena, 0);

  // The good write cleared the flag. It is set again to show that a failed write leaves it, so the
  // entry still counts as changed.
  Devices()[0].Zmena = 1;
  d.FailWriteAt(sim::MemoryDevice::Memory::Eeprom, 160);
  ui.messages.clear();
  EXPECT_FALSE(ConfigureEntry(0));
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při zápisu do EEPROM na adrese 160"}));
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  EXPECT_EQ(Devices()[0].Zmena, 1);
}

}  // namespace
}  // namespace vemo
