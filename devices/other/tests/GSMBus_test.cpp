// The type-8 GSM gateway's bulk read and configure-all write against the
// simulated first-generation gateway on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "buslink/tests/support/SimFixture.h"
#include "devices/other/GSM.h"
#include "devices/other/SeznamGSM.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ReadDevices.h"
#include "sim/devices/GsmGateway.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;
using Request = std::vector<int>;  // command, address, count

// Puts one simulated first-generation gateway at address 82 next to a matching entry at index 0 of
// the device list, then reads or configures it through ReadDevice and ConfigureEntry. Tests
// compare the record, the gateway's two memories and the frames on the bus. The shared device list
// and registry are reset around each test, and the family is registered before the entry is added.
class GSMBusTest : public testing::SimFixture {
 protected:
  // The bus receives the object in SetUp; this pointer is for access and must not be deleted.
  sim::GsmGateway1* gw = nullptr;

  void SetUp() override {
    SimFixture::SetUp();
    ResetDeviceList();
    ResetDeviceRegistry();
    ResetDefaultPIN();
    RegisterGSMFamily();
    Hw().DevTypes = {{8, "GSM modul", "GSM"}};
    gw = static_cast<sim::GsmGateway1*>(&bus.Add(std::make_unique<sim::GsmGateway1>(82)));
    AddDevice(82, kGSMType);
  }
  void TearDown() override {
    ResetDeviceList();
    ResetDeviceRegistry();
    SimFixture::TearDown();
  }

  // Gives the record inside the list, not a copy: what a test writes here is what Configure sends.
  TGSM& Record() { return *Devices()[0].Record<TGSM>(); }
  // Looks at the traffic from the start of the test, so a test that transfers twice sees both
  // transfers. Repeated tries are separate entries.
  std::vector<Request> Requests(int cmd) const {
    std::vector<Request> out;
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() >= 9 && f[0] == 1 && f[1] == 82 && f[5] == cmd)
        out.push_back({f[5], f[6] | f[7] << 8, f[8]});
    return out;
  }
  bool Read() {
    progress.Show("Čtu");
    return ReadDevice(0, 82, kGSMType);
  }
  // Zmena starts at 1, so a cleared value afterwards proves success.
  bool Configure() {
    progress.Show("Konfiguruji zařízení");
    Devices()[0].Zmena = 1;
    return ConfigureEntry(0);
  }
};

// Nothing is set up in the gateway, so the values come from the simulator's initial memories.
TEST_F(GSMBusTest, FactoryGatewayReads) {
  ASSERT_TRUE(Read()) << (ui.messages.empty() ? "" : ui.Texts()[0]);
  EXPECT_EQ(Requests(4).size(), 15u) << "120 bytes in blocks of 8";
  // The first record already ends the list, yet a whole block of 32 bytes is the least that is
  // asked for.
  EXPECT_EQ(Requests(15), (std::vector<Request>{{15, 0, 32}})) << "the list ends at once";
  const TGSM& r = Record();
  EXPECT_EQ(r.Konfigurace, 12);
  EXPECT_EQ(r.PIN, "0000");
  EXPECT_EQ(r.CisloHovoru, "");
  EXPECT_EQ(r.TextAlarmu, "Spusten alarm:");
  EXPECT_TRUE(r.Seznam.empty());
  EXPECT_EQ(Devices()[0].Zmena, 0);
}

// This gateway's list records have 8 bytes: ID, one byte of flags and six bytes of digits. The
// upper flags and the last two fields of an entry have no place there and come back as zero.
TEST_F(GSMBusTest, NumbersAndLowFlagsSurviveAWriteAndARead) {
  TGSM& r = Record();
  // 0xFFFF returns as 0xFF, and 0x00A5 keeps its flags but loses the 3 and 4 behind the number.
  r.Seznam = {{40, 0xFFFF, "777123456", 0, 0}, {41, 0x00A5, "420602111222", 3, 4}};
  // More than one byte can hold, so the read below checks both halves.
  r.VirtualniCislo = 300;
  r.CisloHovoru = "+420123456789";
  // Four more entries, with the numbers 33, 44, 55 and 66, bring the list to six.
  for (int n = 3; n <= 6; ++n) r.Seznam.push_back({n, n, std::to_string(n * 11), 0, 0});
  ASSERT_TRUE(Configure()) << (ui.messages.empty() ? "" : ui.Texts()[0]);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(Devices()[0].Zmena, 0);
  GSMMemory m = EncodeMemory(r);
  // EncodeMemory does not fill in the address, but the gateway has it in byte 0 after the write.
  m.Eeprom[0] = 82;
  EXPECT_EQ(gw->eeprom, m.Eeprom);
  // 0x6F is the ninth digit with its filler; the last byte is filler alone.
  EXPECT_EQ(Bytes(gw->flash.begin(), gw->flash.begin() + 8),
            (Bytes{40, 0xFF, 0x77, 0x71, 0x23, 0x45, 0x6F, 0xFF}));
  // Six records take 48 bytes, and the record behind them is all zero to mark the end.
  EXPECT_EQ(Bytes(gw->flash.begin() + 48, gw->flash.begin() + 56), Bytes(8, 0));
  for (const Request& q : Requests(14)) EXPECT_LE(q[2], 16);

  // Copied before the next line empties the record, because r refers to the entry itself.
  const TGSMList written = r.Seznam;
  r = TGSM{};
  ASSERT_TRUE(Read());
  ASSERT_EQ(Record().Seznam.size(), written.size());
  EXPECT_EQ(Record().Seznam[0], (TGSMNumber{40, 0xFF, "777123456", 0, 0})) << "flags 8..15 lost";
  EXPECT_EQ(Record().Seznam[1], (TGSMNumber{41, 0xA5, "420602111222", 0, 0}));
  EXPECT_EQ(Record().Seznam[5].Number, "66");
  EXPECT_EQ(Record().VirtualniCislo, 300);
  EXPECT_EQ(Record().CisloHovoru, "+420123456789");
  EXPECT_EQ(Requests(15).size(), 2u) << "64 bytes hold the list and its end record";
}

TEST_F(GSMBusTest, FailedWritesNameTheStageAndTheBytesWritten) {
  Record().Seznam = {{1, 0, "1", 0, 0}, {2, 0, "2", 0, 0}, {3, 0, "3", 0, 0}};
  // The three numbers and the end record take 32 bytes. The first 16 go through and the fault
  // stops the rest, so the message gives 16.
  gw->FailWriteAt(sim::MemoryDevice::Memory::Flash, 16);
  EXPECT_FALSE(Configure());
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při zápisu do FLASH na adrese 16"}));
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  EXPECT_EQ(Devices()[0].Zmena, 1);
  EXPECT_FALSE(progress.visible);

  gw->ClearWriteFaults();
  // Five blocks of 8 bytes lie in front of this address, so the message has to count what was
  // written in the EEPROM, not in the list.
  gw->FailWriteAt(sim::MemoryDevice::Memory::Eeprom, 40);
  // Drops the first message, since the next check compares the complete list of texts.
  ui.messages.clear();
  EXPECT_FALSE(Configure());
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při zápisu do EEPROM na adrese 40"}));
  EXPECT_EQ(Devices()[0].Zmena, 1);
}

// A memory answer with fewer bytes than asked for, with none, or no answer is
// not a read: once every try of a block has met one, the gateway counts as
// not read and the project keeps what it held; one such answer among good
// ones is only tried again.
struct ShortRead {
  const char* name;
  sim::MemoryDevice::Fault fault;
  int request;  // the first spoilt memory request: 1..15 EEPROM, 16.. the list
  int tries;    // how many in a row are spoilt
  bool read;
};

class GSMShortReadTest : public GSMBusTest, public ::testing::WithParamInterface<ShortRead> {};

TEST_P(GSMShortReadTest, ShortReadsCountAsNotRead) {
  const ShortRead& c = GetParam();
  // Flags fit one byte and the last two fields are zero, so the list can come back unchanged from
  // the 8-byte records.
  const TGSMList list = {{40, 0xFF, "777123456", 0, 0}, {41, 0xA5, "420602111222", 0, 0}};
  const Bytes flash = EncodeGSM1List(list);
  std::copy(flash.begin(), flash.end(), gw->flash.begin());
  gw->eeprom[10] = 7;  // Provolba
  // Unlike the 7 in the gateway, so a record that was left alone can be recognised.
  Record().Provolba = 99;
  // Spoils neighbouring requests. As a spoilt block is asked for again at once, they all fall on
  // the same block.
  for (int n = 0; n < c.tries; ++n) gw->FailRequest(c.request + n, c.fault);
  const int mark = Devices()[0].Zmena;

  EXPECT_EQ(Read(), c.read);
  EXPECT_EQ(Record().Provolba, c.read ? 7 : 99);
  EXPECT_EQ(Record().Seznam, c.read ? list : TGSMList{});
  EXPECT_EQ(Devices()[0].Zmena, c.read ? 0 : mark);
  // With four spoilt answers this is 15 + 4 = 19 requests.
  const size_t eepromTries = 15 + (c.request <= 15 ? size_t(c.tries) : 0u);
  const size_t listTries = c.request <= 15 ? 0u : size_t(c.tries);
  if (c.read) {
    EXPECT_EQ(Requests(4).size(), eepromTries);
    EXPECT_EQ(Requests(15).size(), 1 + listTries) << "64 bytes hold the list and its end";
  } else {
    // Every try of the spoilt block, and nothing after it.
    EXPECT_EQ(Requests(4).size(), c.request <= 15 ? size_t(c.request - 1 + c.tries) : 15u);
    // The failing list cases start at request 16, the first list block, so no good block adds to
    // the count.
    EXPECT_EQ(Requests(15).size(), listTries);
    const std::vector<Request> last = Requests(c.request <= 15 ? 4 : 15);
    ASSERT_FALSE(last.empty());
    for (size_t i = last.size() - size_t(c.tries); i < last.size(); ++i)
      EXPECT_EQ(last[i], last.back()) << "the same block on every try";
  }
}

// Five spoilt answers in a row fail the read, whether short, empty or silent; four still leave one
// good try.
INSTANTIATE_TEST_SUITE_P(
    Faults, GSMShortReadTest,
    ::testing::Values(
        ShortRead{"ShortEepromBlock", sim::MemoryDevice::Fault::Short, 3, 5, false},
        ShortRead{"ShortListBlock", sim::MemoryDevice::Fault::Short, 16, 5, false},
        ShortRead{"EmptyListBlock", sim::MemoryDevice::Fault::ZeroCount, 16, 5, false},
        ShortRead{"SilentListBlock", sim::MemoryDevice::Fault::Silent, 16, 5, false},
        ShortRead{"OneShortListAnswer", sim::MemoryDevice::Fault::Short, 16, 1, true},
        ShortRead{"FourShortEepromAnswers", sim::MemoryDevice::Fault::Short, 3, 4, true}),
    [](const ::testing::TestParamInfo<ShortRead>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace vemo
