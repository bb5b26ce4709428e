// The type-15 GSM gateway's bulk read and configure-all write against the
// simulated gateway on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "buslink/CodeTable.h"
#include "buslink/tests/support/SimFixture.h"
#include "devices/other/GSM2.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ReadDevices.h"
#include "sim/devices/GsmGateway.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;
using Request = std::vector<int>;  // command, address, count

// Puts one simulated gateway at address 81 and one matching entry at index 0 of the device list,
// then drives ReadDevice and ConfigureEntry between the two. A test prepares one side, either the
// memories behind gw or the record, runs Read or Configure, and checks the other side together
// with the frames sent on the bus. The device list and the registry are shared by the whole
// process, so both are reset before and after each test.
class GSM2BusTest : public testing::SimFixture {
 protected:
  // Points at the object handed over to the bus in SetUp, so the fixture must not delete it.
  sim::GsmGateway* gw = nullptr;
  size_t mark = 0;  // bus frames before it are not counted

  void SetUp() override {
    SimFixture::SetUp();
    ResetDeviceList();
    ResetDeviceRegistry();
    ResetDefaultPIN();
    // The family is registered after the registry reset, which would drop it again, and before
    // AddDevice makes an entry of its type.
    RegisterGSM2Family();
    Hw().DevTypes = {{15, "GSM modul verze 2", "GSM2"}};
    gw = static_cast<sim::GsmGateway*>(&bus.Add(std::make_unique<sim::GsmGateway>(81)));
    // 1 March 2024 lies after the change of image size on 14 August 2019, so tests that set no
    // other date work with 536 bytes.
    SetDate(1, 3, 24);
    AddDevice(81, kGSM2Type);
  }
  void TearDown() override {
    ResetDeviceList();
    ResetDeviceRegistry();
    SimFixture::TearDown();
  }

  // The year goes in without its century: 19 stands for 2019 and 24 for 2024.
  void SetDate(int d, int m, int y) {
    gw->fwDay = uint8_t(d);
    gw->fwMonth = uint8_t(m);
    gw->fwYear = uint8_t(y);
  }
  // Dereferences without a check, so entry 0 must exist and hold a TGSM2, as SetUp arranges.
  TGSM2& Record() { return *Devices()[0].Record<TGSM2>(); }
  // Picks the frames to address 81 with the given command, repeated tries included. The length
  // test comes first because f[8] is read afterwards. The memory address has its low byte first:
  // 0x10, 0x02 gives 528.
  std::vector<Request> Requests(int cmd) const {
    std::vector<Request> out;
    for (size_t i = mark; i < bus.SentOnBus().size(); ++i)
      if (const sim::Bytes& f = bus.SentOnBus()[i];
          f.size() >= 9 && f[0] == 1 && f[1] == 81 && f[5] == cmd)
        out.push_back({f[5], f[6] | f[7] << 8, f[8]});
    return out;
  }
  // Adds up the counts asked for, so a repeated block counts twice. The sum equals the image size
  // only when no block had to be tried again.
  int Moved(int cmd) const {
    int n = 0;
    for (const Request& r : Requests(cmd)) n += r[2];
    return n;
  }
  bool Read() {
    progress.Show("Čtu");
    return ReadDevice(0, 81, kGSM2Type);
  }
  // Zmena is set to 1 beforehand so that a success, which clears it, can be told from a failure,
  // which leaves it.
  bool Configure() {
    progress.Show("Konfiguruji zařízení");
    Devices()[0].Zmena = 1;
    return ConfigureEntry(0);
  }
};

TEST_F(GSM2BusTest, ReadTakesTheWholeImageAndTheListUpToItsEnd) {
  // Bytes 9 and 10 hold VirtualNum, so two erased bytes read as 65535.
  gw->eeprom[9] = 0xFF;
  gw->eeprom[10] = 0xFF;
  std::copy_n("Brana 1", 7, gw->eeprom.begin() + 392);
  // Records of 16 bytes: the ID, the flags with the low byte first (0x01, 0x80 is 0x8001), a zero,
  // six bytes with two digits each and F as filler (0x97, 0x53, 0x1F is 97531), then two
  // single-byte fields. The second record has ID 0: it is skipped and does not end the list, since
  // number 7 behind it is still expected.
  const Bytes list = {9, 0x01, 0x80, 0, 0x97, 0x53, 0x1F, 0xFF, 0xFF, 0xFF, 4, 5, 0, 0, 0, 0,
                      0, 0,    0,    0, 0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0,
                      7, 0,    0,    0, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
  std::copy(list.begin(), list.end(), gw->flash.begin());
  // Behind the end record (erased) lies data that is no longer part of the list.
  gw->flash[16 * 6] = 33;
  ASSERT_TRUE(Read()) << (ui.messages.empty() ? "" : ui.Texts()[0]);
  // 67 blocks of 8 bytes, the last one starting at 528.
  EXPECT_EQ(Moved(4), 536);
  EXPECT_EQ(Requests(4).back(), (Request{4, 528, 8}));
  // The second block covers bytes 32 to 63 and with them the end record at 48, so no third block
  // is asked for and ID 33 at byte 96 stays unseen.
  EXPECT_EQ(Requests(15), (std::vector<Request>{{15, 0, 32}, {15, 32, 32}}));
  const TGSM2& r = Record();
  EXPECT_EQ(r.VirtualNum, 65535);
  EXPECT_EQ(r.Provolba, 30);
  // A new record starts with PIN 8059, so this value can only have come from the gateway.
  EXPECT_EQ(r.PIN, "0000");
  EXPECT_EQ(r.StavMsg, "Stav?");
  EXPECT_EQ(r.HesloCfg, "");  // erased in the gateway
  EXPECT_EQ(r.Seznam, (TGSMList{{9, 0x8001, "97531", 4, 5}, {7, 0, "12", 0, 0}}));
  EXPECT_EQ(Devices()[0].Popis, "Brana 1");
  EXPECT_EQ(Devices()[0].Zmena, 0);
}

// The first two cases sit on either side of the change date. In the third the gateway does not
// answer the date request, and the long image is used although 1 January 2018 on its own would
// give 498.
TEST_F(GSM2BusTest, ImageSizeFollowsTheFirmwareDate) {
  struct Case {
    int d, m, y;
    bool dateAnswered;
    int size;
  };
  const Case cases[] = {{13, 8, 19, true, 498}, {14, 8, 19, true, 536}, {1, 1, 18, false, 536}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    SetDate(c.d, c.m, c.y);
    gw->fwDateSupported = c.dateAnswered;
    // Moves the mark so that Moved counts the coming transfer and not those of earlier cases.
    mark = bus.SentOnBus().size();
    // Filled beforehand to show that a short read clears the fields it does not cover instead of
    // leaving their old values.
    Record().VypnutiVystupu = 5;
    Record().VypnutiModulu = "x";
    ASSERT_TRUE(Read()) << (ui.messages.empty() ? "" : ui.Texts()[0]);
    EXPECT_EQ(Moved(4), c.size);
    if (c.size == 498) {
      // VypnutiVystupu is byte 498, the first one that a 498-byte image lacks.
      EXPECT_EQ(Record().VypnutiVystupu, 0);
      EXPECT_EQ(Record().VypnutiModulu, "");
      EXPECT_EQ(Record().HesloCfg, "");
    }
    mark = bus.SentOnBus().size();
    ASSERT_TRUE(Configure()) << (ui.messages.empty() ? "" : ui.Texts()[0]);
    EXPECT_EQ(Moved(3), c.size);
  }
}

TEST_F(GSM2BusTest, ConfigureAllWritesTheImageAndTheList) {
  TGSM2& r = Record();
  // The second number has 12 digits and fills its six bytes without any filler.
  r.Seznam = {{9, 0xFF01, "97531", 4, 5}, {10, 2, "420123456789", 0, 1}};
  r.VirtualNum = 65535;
  r.ReleBPulsMsg = "puls B";
  r.HesloCfg = "";
  ASSERT_TRUE(Configure()) << (ui.messages.empty() ? "" : ui.Texts()[0]);
  GSM2Memory m = EncodeMemory(r);
  // EncodeMemory leaves byte 0 at zero, while the gateway is expected to hold its own address
  // there after the write.
  m.Eeprom[0] = 81;
  EXPECT_EQ(gw->eeprom, m.Eeprom);
  // Two records and the end record, 3 * 16 bytes.
  EXPECT_EQ(Bytes(gw->flash.begin(), gw->flash.begin() + 48), m.Flash);
  EXPECT_EQ(Bytes(gw->flash.begin() + 4, gw->flash.begin() + 10),
            (Bytes{0x97, 0x53, 0x1F, 0xFF, 0xFF, 0xFF}));
  // Frames with a count of zero are left out; each of the others must carry exactly one 16-byte
  // record.
  for (const Request& q : Requests(14))
    if (q[2] != 0) {
      EXPECT_EQ(q[2], 16);
    }
  EXPECT_EQ(Devices()[0].Zmena, 0);
  EXPECT_TRUE(ui.messages.empty());

  // Read back: the same record.
  const TGSM2 written = r;
  // r refers to the record in the device list, so this empties what the read has to fill. The copy
  // in written must be taken before it.
  r = TGSM2{};
  ASSERT_TRUE(Read());
  EXPECT_EQ(Record().Seznam, written.Seznam);
  EXPECT_EQ(Record().ReleBPulsMsg, "puls B");
  EXPECT_EQ(Record().VirtualNum, 65535);
}

TEST_F(GSM2BusTest, FailedWritesNameTheStageAndTheBytesWritten) {
  Record().Seznam = {{1, 0, "1", 0, 0}, {2, 0, "2", 0, 0}, {3, 0, "3", 0, 0}};
  // Three numbers and the end record take 64 bytes. The fault at 32 lets two records through and
  // stops the third, which is why the message says 32.
  gw->FailWriteAt(sim::MemoryDevice::Memory::Flash, 32);
  EXPECT_FALSE(Configure());
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při zápisu do FLASH na adrese 32"}));
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  EXPECT_EQ(Devices()[0].Zmena, 1);
  EXPECT_FALSE(progress.visible);

  // One fault stands at a time, so each message can be tied to its own memory.
  gw->ClearWriteFaults();
  gw->FailWriteAt(sim::MemoryDevice::Memory::Eeprom, 16);
  ui.messages.clear();
  EXPECT_FALSE(Configure());
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při zápisu do EEPROM na adrese 16"}));
  EXPECT_EQ(Devices()[0].Zmena, 1);
}

// A memory answer with fewer bytes than asked for, with none, or no answer is
// not a read: once every try of a block has met one, the gateway counts as
// not read and the project keeps what it held; one such answer among good
// ones is only tried again.
struct GSM2ShortRead {
  const char* name;
  sim::MemoryDevice::Fault fault;
  int request;  // the first spoilt memory request: 1..67 EEPROM, 68.. the list
  int tries;    // how many in a row are spoilt
  bool read;
};
// 536 / 8 = 67, so request 67 is the last EEPROM block and 68 the first list block.
constexpr int kGSM2EepromRequests = 536 / 8;

class GSM2ShortReadTest : public GSM2BusTest, public ::testing::WithParamInterface<GSM2ShortRead> {};

TEST_P(GSM2ShortReadTest, ShortReadsCountAsNotRead) {
  const GSM2ShortRead& c = GetParam();
  // Two numbers and the end record: the list takes two blocks of 32 bytes.
  const Bytes list = {9, 0x01, 0x80, 0, 0x97, 0x53, 0x1F, 0xFF, 0xFF, 0xFF, 4, 5, 0, 0, 0, 0,
                      7, 0,    0,    0, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
  std::copy(list.begin(), list.end(), gw->flash.begin());
  const TGSMList numbers = {{9, 0x8001, "97531", 4, 5}, {7, 0, "12", 0, 0}};
  gw->eeprom[11] = 7;  // Provolba
  // Differs from the 7 in the gateway, so the value afterwards tells whether the record was
  // replaced.
  Record().Provolba = 99;
  // Tries of a block follow one another, so neighbouring request numbers hit the same block:
  // request 3 with five tries spoils requests 3 to 7, all for the third block.
  for (int n = 0; n < c.tries; ++n) gw->FailRequest(c.request + n, c.fault);
  // Holds Zmena from before the read and hides the fixture's mark, which stays 0 here, so Requests
  // looks at the traffic from its start.
  const int mark = Devices()[0].Zmena;

  EXPECT_EQ(Read(), c.read);
  EXPECT_EQ(Record().Provolba, c.read ? 7 : 99);
  EXPECT_EQ(Record().Seznam, c.read ? numbers : TGSMList{});
  EXPECT_EQ(Devices()[0].Zmena, c.read ? 0 : mark);
  const bool inEeprom = c.request <= kGSM2EepromRequests;
  if (c.read) {
    // Each spoilt answer costs one extra request: four of them make 67 + 4 = 71.
    EXPECT_EQ(Requests(4).size(), size_t(kGSM2EepromRequests + (inEeprom ? c.tries : 0)));
    EXPECT_EQ(Requests(15).size(), 2u + (inEeprom ? 0u : size_t(c.tries)));
  } else {
    // Every try of the spoilt block, and nothing after it.
    EXPECT_EQ(Requests(4).size(),
              inEeprom ? size_t(c.request - 1 + c.tries) : size_t(kGSM2EepromRequests));
    // For request 69 this is 69 - 67 - 1 + 5 = 6: one good block and five tries of the second.
    EXPECT_EQ(Requests(15).size(),
              inEeprom ? 0u : size_t(c.request - kGSM2EepromRequests - 1 + c.tries));
    const std::vector<Request> last = Requests(inEeprom ? 4 : 15);
    // Must stop the test when it fails, because the start of the loop below is an unsigned
    // difference that would wrap round.
    ASSERT_GE(last.size(), size_t(c.tries));
    for (size_t i = last.size() - size_t(c.tries); i < last.size(); ++i)
      EXPECT_EQ(last[i], last.back()) << "the same block on every try";
  }
}

// A block is given up after five spoilt answers in a row. Four in a row, or a single one, still
// end in a complete read.
INSTANTIATE_TEST_SUITE_P(
    Faults, GSM2ShortReadTest,
    ::testing::Values(
        GSM2ShortRead{"ShortEepromBlock", sim::MemoryDevice::Fault::Short, 3, 5, false},
        GSM2ShortRead{"EmptyEepromBlock", sim::MemoryDevice::Fault::ZeroCount, 40, 5, false},
        GSM2ShortRead{"ShortListBlock", sim::MemoryDevice::Fault::Short, kGSM2EepromRequests + 2,
                      5, false},
        GSM2ShortRead{"EmptyListBlock", sim::MemoryDevice::Fault::ZeroCount,
                      kGSM2EepromRequests + 1, 5, false},
        GSM2ShortRead{"SilentListBlock", sim::MemoryDevice::Fault::Silent,
                      kGSM2EepromRequests + 2, 5, false},
        GSM2ShortRead{"OneShortListAnswer", sim::MemoryDevice::Fault::Short,
                      kGSM2EepromRequests + 1, 1, true},
        GSM2ShortRead{"FourShortEepromAnswers", sim::MemoryDevice::Fault::Short, 3, 4, true}),
    [](const ::testing::TestParamInfo<GSM2ShortRead>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace vemo
