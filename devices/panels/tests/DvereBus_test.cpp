// The door panels' bulk read and configure-all write against the simulated
// panels on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "buslink/tests/support/SimFixture.h"
#include "devices/panels/Dvere.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ReadDevices.h"
#include "sim/devices/DoorPanel.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;
using Request = std::vector<int>;  // command, address, count

// Joins the simulated bus to the program's own device list, so that tests go through ReadDevice
// and ConfigureEntry as the program does. Tests address panels by list index, in the order Panel
// added them.
class DvereBusTest : public testing::SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    // The device list, door tables and registry are shared by the whole process, so they are
    // emptied before and after each test. The family has to be registered after the registry
    // reset, or it would be wiped again.
    ResetDeviceList();
    ResetDoorPanels();
    ResetDeviceRegistry();
    RegisterDvereFamily();
    Hw().DevTypes = {{10, "Dveře", "Dv"}, {18, "Gensa 6P", "6P"}, {34, "Gensa 7Y", "7Y"}};
  }
  void TearDown() override {
    ResetDeviceList();
    ResetDeviceRegistry();
    ResetDoorPanels();
    SimFixture::TearDown();
  }

  // Puts the same id and type on the bus and in the device list, since a read needs both sides.
  // The bus owns the panel; the cast holds because the object was made as a DoorPanel right here.
  sim::DoorPanel& Panel(int id, uint16_t typ) {
    auto& d = static_cast<sim::DoorPanel&>(bus.Add(std::make_unique<sim::DoorPanel>(id, typ)));
    AddDevice(id, typ);
    return d;
  }
  TDvere& Record(int index) { return *Devices()[size_t(index)].Record<TDvere>(); }

  // Memory requests to `id` (EEPROM read 4 / write 3, FLASH read 15 / write 14).
  std::vector<Request> Requests(int id, int cmd) const {
    // Walks everything sent since the test began, repeats included, so a second read adds to the
    // result. The address is little-endian: bytes 64 and 1 give 64 | 1 << 8 = 320. Frames under 9
    // bytes are skipped, as they have no count byte.
    std::vector<Request> out;
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() >= 9 && f[0] == 1 && f[1] == id && f[5] == cmd)
        out.push_back({f[5], f[6] | f[7] << 8, f[8]});
    return out;
  }
  bool Read(int index) {
    progress.Show("Čtu");
    const TZarizeni& e = Devices()[size_t(index)];
    const bool ok = ReadDevice(index, e.ID, e.Typ);
    return ok;
  }
};

TEST_F(DvereBusTest, DoorUnitReadsSixteenEepromBytesAndSevenByteCodes) {
  sim::DoorPanel& d = Panel(51, 10);
  // Three 7-byte records: a door number and six code bytes for doors 1 and 2, then a zero record
  // that ends the list.
  const Bytes codes = {1, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 2, 1, 2, 3,
                       4, 5,    6,    0,    0,    0,    0,    0, 0, 0};
  std::copy(codes.begin(), codes.end(), d.flash.begin());
  d.eeprom[11] = 21;
  d.eeprom[14] = 61;
  ASSERT_TRUE(Read(0)) << (ui.messages.empty() ? "" : ui.Texts()[0]);
  EXPECT_EQ(Requests(51, 4), (std::vector<Request>{{4, 0, 8}, {4, 8, 8}}));
  // One request per record. The one at 14 meets door number 0, and reading stops there.
  EXPECT_EQ(Requests(51, 15), (std::vector<Request>{{15, 0, 7}, {15, 7, 7}, {15, 14, 7}}));
  const TDvere& r = Record(0);
  EXPECT_EQ(r.DobaSvetla, 60);
  EXPECT_EQ(r.CasPriblizeni, 21);
  EXPECT_EQ(r.CasPodsvetleni, 61);
  // The second byte is the kind, which this panel does not store, so it comes back as 0.
  EXPECT_EQ(r.Kody, (std::vector<TID>{{1, 0, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB},
                                      {2, 0, 1, 2, 3, 4, 5, 6}}));
  EXPECT_EQ(Devices()[0].Zmena, 0);
}

TEST_F(DvereBusTest, DoorUnitWhoseCodesFailKeepsItsCodes) {
  sim::DoorPanel& d = Panel(51, 10);
  Record(0).Kody = {{7, 1, 1, 1, 1, 1, 1, 1}};
  d.eeprom[1] = 77;
  // The EEPROM blocks answer, the first code record never does.
  for (int n = 3; n <= 7; ++n) d.FailRequest(n, sim::MemoryDevice::Fault::Silent);
  // The read still counts as done: the new EEPROM value is taken, while the old codes stay as they
  // were, kind byte included.
  ASSERT_TRUE(Read(0));
  EXPECT_EQ(Record(0).CasZakmitu, 77);
  EXPECT_EQ(Record(0).Kody, (std::vector<TID>{{7, 1, 1, 1, 1, 1, 1, 1}}));
}

TEST_F(DvereBusTest, SixPReadsMapActionsAndCodes) {
  sim::DoorPanel& d = Panel(52, 18);
  // The FLASH of this type holds the 256-byte key map first, the 64 bytes of actions from 256 and
  // the 8-byte code records from 320.
  d.flash[5] = 55;
  const Bytes act = {1, 3, 1, 5, 0, 0, 0, 0};
  std::copy(act.begin(), act.end(), d.flash.begin() + 256);
  const Bytes codes = {1, 1, 0xA, 0xB, 0xC, 0xD, 0xE, 0xF, 3, 2, 6, 5,
                       4, 3, 2,   1,   0,   0,   0,   0,   0, 0, 0, 0};
  std::copy(codes.begin(), codes.end(), d.flash.begin() + 320);
  ASSERT_TRUE(Read(0)) << (ui.messages.empty() ? "" : ui.Texts()[0]);
  // 26 bytes in blocks of 8 leave a last block of 2.
  std::vector<Request> ee = {{4, 0, 8}, {4, 8, 8}, {4, 16, 8}, {4, 24, 2}};
  EXPECT_EQ(Requests(52, 4), ee);
  std::vector<Request> fl;
  for (int a = 0; a < 320; a += 8) fl.push_back({15, a, 8});
  // The records at 320 and 328 hold codes. The one at 336 is zero and ends the list, so nothing
  // beyond it is requested.
  for (int a = 320; a <= 336; a += 8) fl.push_back({15, a, 8});
  EXPECT_EQ(Requests(52, 15), fl);
  const TDvere& r = Record(0);
  EXPECT_EQ(r.Tlacitka[5], 55);
  EXPECT_EQ(r.Tlacitka[6], 6);
  EXPECT_EQ(r.Akce[0], (TActionRow{1, 3, 1, 5, 0, 0, 0, 0}));
  EXPECT_EQ(r.MaxJas, 24);
  ASSERT_EQ(r.Kody.size(), 2u);
  EXPECT_EQ(r.Kody[1], (TID{3, 2, 6, 5, 4, 3, 2, 1}));
}

TEST_F(DvereBusTest, SevenYReadsNoCodesAndAFailedStepLeavesTheRecord) {
  sim::DoorPanel& d = Panel(53, 34);
  ASSERT_TRUE(Read(0));
  EXPECT_EQ(Requests(53, 15).size(), 40u);  // 256 + 64 bytes in blocks of 8
  EXPECT_EQ(Requests(53, 15).back(), (Request{15, 312, 8}));
  EXPECT_EQ(Record(0).BitConfig1, 1);

  // The 99 and the set Zmena stand for local edits. The panel holds 9 at offset 2, the place of
  // DobaZamku, so a decode would show at once.
  Record(0).DobaZamku = 99;
  Devices()[0].Zmena = 1;
  d.eeprom[2] = 9;
  // One map block never answers: the later steps still run, nothing is decoded.
  const size_t before = bus.SentOnBus().size();
  // Four EEPROM blocks and the first map block take requests 1 to 5 of this read, which leaves 6
  // to 10 as the five tries at the second map block.
  for (int n = 6; n <= 10; ++n) d.FailRequest(n, sim::MemoryDevice::Fault::Silent);
  EXPECT_FALSE(Read(0));
  EXPECT_EQ(Record(0).DobaZamku, 99);
  EXPECT_EQ(Devices()[0].Zmena, 1);
  int actionReads = 0;
  for (size_t i = before; i < bus.SentOnBus().size(); ++i) {
    const sim::Bytes& f = bus.SentOnBus()[i];
    // Addresses from 256 up belong to the action table. Its 64 bytes make 8 reads, proof that the
    // failed map did not end the run.
    if (f.size() >= 9 && f[5] == 15 && (f[6] | f[7] << 8) >= 256) ++actionReads;
  }
  EXPECT_EQ(actionReads, 8);
}

TEST_F(DvereBusTest, ConfigureAllWritesSevenYInSixteenByteBlocks) {
  sim::DoorPanel& d = Panel(53, 34);
  TDvere& r = Record(0);
  r.DobaZamku = 7;
  r.Tlacitka[1] = 40;
  r.Akce[7] = {9, 4, 1, 2, 3, 0, 0, 0};
  progress.Show("Konfiguruji zařízení");
  ASSERT_TRUE(ConfigureEntry(0)) << (ui.messages.empty() ? "" : ui.Texts()[0]);
  // Only FLASH goes out in blocks of 16; the EEPROM keeps blocks of 8. The 320 bytes of FLASH
  // therefore take 20 requests.
  EXPECT_EQ(Requests(53, 3), (std::vector<Request>{{3, 0, 8}, {3, 8, 8}, {3, 16, 8}, {3, 24, 2}}));
  const std::vector<Request> fl = Requests(53, 14);
  ASSERT_EQ(fl.size(), 20u);
  for (size_t i = 0; i < fl.size(); ++i) EXPECT_EQ(fl[i], (Request{14, int(16 * i), 16}));
  EXPECT_EQ(Bytes(d.eeprom.begin(), d.eeprom.begin() + 26), DvereEepromImage(34, r, 53));
  EXPECT_EQ(Bytes(d.flash.begin(), d.flash.begin() + 320), DvereFlashImage(34, r));
  EXPECT_EQ(Devices()[0].Zmena, 0);
  // The check on the texts below compares the whole list, so it relies on no message being there
  // yet.
  EXPECT_TRUE(ui.messages.empty());

  // A short EEPROM write ends that device with the type's message.
  Devices()[0].Zmena = 1;
  d.FailWriteAt(sim::MemoryDevice::Memory::Eeprom, 8);
  EXPECT_FALSE(ConfigureEntry(0));
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při zápisu dat"}));
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  // Zmena is cleared only by a complete write, so this entry still counts as changed.
  EXPECT_EQ(Devices()[0].Zmena, 1);
  EXPECT_TRUE(progress.visible);  // the run goes on with the next entry
}

TEST_F(DvereBusTest, WriterMessagesPerType) {
  struct Case {
    uint16_t typ;
    sim::MemoryDevice::Memory memory;
    uint32_t at;
    const char* text;
  };
  // Each address lies inside what its type writes. Type 18 reaches 320 even without codes, because
  // the closing zero record is written as well; 304 is the last 16-byte block of type 34's 320
  // bytes.
  const Case cases[] = {
      {10, sim::MemoryDevice::Memory::Eeprom, 8, "Chyba při zápisu do EEPROM"},
      {10, sim::MemoryDevice::Memory::Flash, 0, "Chyba při zápisu do FLASH"},
      {18, sim::MemoryDevice::Memory::Eeprom, 16, "Chyba při zápisu EEPROM"},
      {18, sim::MemoryDevice::Memory::Flash, 320, "Chyba při zápisu FLASH"},
      {34, sim::MemoryDevice::Memory::Flash, 304, "Chyba při zápisu FLASH"},
  };
  int id = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The list grows with each case, so every panel gets an id of its own and the entry under test
    // is the last one.
    sim::DoorPanel& d = Panel(++id, c.typ);
    d.FailWriteAt(c.memory, c.at);
    ui.messages.clear();
    progress.Show("Konfiguruji zařízení");
    const int index = int(Devices().size()) - 1;
    EXPECT_FALSE(ConfigureEntry(index));
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{c.text}));
  }
}

TEST_F(DvereBusTest, DoorUnitListWrittenAndReadBackIsTheSameList) {
  sim::DoorPanel& d = Panel(51, 10);
  std::vector<TID> codes;
  // The kind stays 0 because the 7-byte records cannot carry it; another value would not survive
  // the round trip. Door numbers start at 1, as 0 ends the list.
  for (int k = 0; k < 40; ++k)
    codes.push_back({uint8_t(k + 1), 0, uint8_t(k), 1, 2, 3, 4, uint8_t(255 - k)});
  Record(0).Kody = codes;
  progress.Show("Konfiguruji zařízení");
  ASSERT_TRUE(ConfigureEntry(0));
  const std::vector<Request> fl = Requests(51, 14);
  // 40 records and the zero record make 287 bytes, rounded up to 288, or 18 blocks. The padding
  // makes the last block a full 16.
  EXPECT_EQ(fl.size(), size_t((40 * 7 + 7 + 15) / 16));
  EXPECT_EQ(fl.back()[2], 16);
  Record(0).Kody.clear();
  ASSERT_TRUE(Read(0));
  EXPECT_EQ(Record(0).Kody, codes);

  // A code with door number 0 ends the list read back; erased FLASH is empty.
  d.flash[7 * 5] = 0;
  ASSERT_TRUE(Read(0));
  EXPECT_EQ(Record(0).Kody, std::vector<TID>(codes.begin(), codes.begin() + 5));
  std::fill(d.flash.begin(), d.flash.end(), 0xFF);
  ASSERT_TRUE(Read(0));
  EXPECT_TRUE(Record(0).Kody.empty());
}

TEST_F(DvereBusTest, SixPWritesTheImageWithItsCodes) {
  sim::DoorPanel& d = Panel(52, 18);
  Record(0).Kody = {{1, 1, 2, 3, 4, 5, 6, 7}, {2, 2, 1, 2, 3, 4, 5, 6}, {3, 2, 9, 9, 9, 9, 9, 9}};
  progress.Show("Konfiguruji zařízení");
  ASSERT_TRUE(ConfigureEntry(0));
  const Bytes img = DvereFlashImage(18, Record(0));
  // 320 bytes of tables, 24 of codes and 8 of zero record are 352, already a multiple of 16, and
  // so 22 blocks.
  EXPECT_EQ(img.size(), 352u);
  EXPECT_EQ(Bytes(d.flash.begin(), d.flash.begin() + 352), img);
  EXPECT_EQ(Requests(52, 14).size(), 22u);
  EXPECT_EQ(Requests(52, 3).size(), 4u);
}

}  // namespace
}  // namespace vemo
