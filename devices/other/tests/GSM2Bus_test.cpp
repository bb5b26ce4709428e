// The type-15 GSM gateway's bulk read and configure-all write against the
// simulated gateway on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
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

class GSM2BusTest : public testing::SimFixture {
 protected:
  sim::GsmGateway* gw = nullptr;
  size_t mark = 0;  // bus frames before it are not counted

  void SetUp() override {
    SimFixture::SetUp();
    ResetDeviceList();
    ResetDeviceRegistry();
    ResetDefaultPIN();
    RegisterGSM2Family();
    Hw().DevTypes = {{15, "GSM modul verze 2", "GSM2"}};
    gw = static_cast<sim::GsmGateway*>(&bus.Add(std::make_unique<sim::GsmGateway>(81)));
    SetDate(1, 3, 24);
    AddDevice(81, kGSM2Type);
  }
  void TearDown() override {
    ResetDeviceList();
    ResetDeviceRegistry();
    SimFixture::TearDown();
  }

  void SetDate(int d, int m, int y) {
    gw->fwDay = uint8_t(d);
    gw->fwMonth = uint8_t(m);
    gw->fwYear = uint8_t(y);
  }
  TGSM2& Record() { return *Devices()[0].Record<TGSM2>(); }
  std::vector<Request> Requests(int cmd) const {
    std::vector<Request> out;
    for (size_t i = mark; i < bus.SentOnBus().size(); ++i)
      if (const sim::Bytes& f = bus.SentOnBus()[i];
          f.size() >= 9 && f[0] == 1 && f[1] == 81 && f[5] == cmd)
        out.push_back({f[5], f[6] | f[7] << 8, f[8]});
    return out;
  }
  int Moved(int cmd) const {
    int n = 0;
    for (const Request& r : Requests(cmd)) n += r[2];
    return n;
  }
  bool Read() {
    progress.Show("Čtu");
    return ReadDevice(0, 81, kGSM2Type);
  }
  bool Configure() {
    progress.Show("Konfiguruji zařízení");
    Devices()[0].Zmena = 1;
    return ConfigureEntry(0);
  }
};

TEST_F(GSM2BusTest, ReadTakesTheWholeImageAndTheListUpToItsEnd) {
  gw->eeprom[9] = 0xFF;
  gw->eeprom[10] = 0xFF;
  std::copy_n("Brana 1", 7, gw->eeprom.begin() + 392);
  const Bytes list = {9, 0x01, 0x80, 0, 0x97, 0x53, 0x1F, 0xFF, 0xFF, 0xFF, 4, 5, 0, 0, 0, 0,
                      0, 0,    0,    0, 0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0,
                      7, 0,    0,    0, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
  std::copy(list.begin(), list.end(), gw->flash.begin());
  // Behind the end record (erased) lies data that is no longer part of the list.
  gw->flash[16 * 6] = 33;
  ASSERT_TRUE(Read()) << (ui.messages.empty() ? "" : ui.Texts()[0]);
  EXPECT_EQ(Moved(4), 536);
  EXPECT_EQ(Requests(4).back(), (Request{4, 528, 8}));
  EXPECT_EQ(Requests(15), (std::vector<Request>{{15, 0, 32}, {15, 32, 32}}));
  const TGSM2& r = Record();
  EXPECT_EQ(r.VirtualNum, 65535);
  EXPECT_EQ(r.Provolba, 30);
  EXPECT_EQ(r.PIN, "0000");
  EXPECT_EQ(r.StavMsg, "Stav?");
  EXPECT_EQ(r.HesloCfg, "");  // erased in the gateway
  EXPECT_EQ(r.Seznam, (TGSMList{{9, 0x8001, "97531", 4, 5}, {7, 0, "12", 0, 0}}));
  EXPECT_EQ(Devices()[0].Popis, "Brana 1");
  EXPECT_EQ(Devices()[0].Zmena, 0);
}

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
    mark = bus.SentOnBus().size();
    Record().VypnutiVystupu = 5;
    Record().VypnutiModulu = "x";
    ASSERT_TRUE(Read()) << (ui.messages.empty() ? "" : ui.Texts()[0]);
    EXPECT_EQ(Moved(4), c.size);
    if (c.size == 498) {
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
  r.Seznam = {{9, 0xFF01, "97531", 4, 5}, {10, 2, "420123456789", 0, 1}};
  r.VirtualNum = 65535;
  r.ReleBPulsMsg = "puls B";
  r.HesloCfg = "";
  ASSERT_TRUE(Configure()) << (ui.messages.empty() ? "" : ui.Texts()[0]);
  GSM2Memory m = EncodeMemory(r);
  m.Eeprom[0] = 81;
  EXPECT_EQ(gw->eeprom, m.Eeprom);
  EXPECT_EQ(Bytes(gw->flash.begin(), gw->flash.begin() + 48), m.Flash);
  EXPECT_EQ(Bytes(gw->flash.begin() + 4, gw->flash.begin() + 10),
            (Bytes{0x97, 0x53, 0x1F, 0xFF, 0xFF, 0xFF}));
  for (const Request& q : Requests(14))
    if (q[2] != 0) {
      EXPECT_EQ(q[2], 16);
    }
  EXPECT_EQ(Devices()[0].Zmena, 0);
  EXPECT_TRUE(ui.messages.empty());

  // Read back: the same record.
  const TGSM2 written = r;
  r = TGSM2{};
  ASSERT_TRUE(Read());
  EXPECT_EQ(Record().Seznam, written.Seznam);
  EXPECT_EQ(Record().ReleBPulsMsg, "puls B");
  EXPECT_EQ(Record().VirtualNum, 65535);
}

TEST_F(GSM2BusTest, FailedWritesNameTheStageAndTheBytesWritten) {
  Record().Seznam = {{1, 0, "1", 0, 0}, {2, 0, "2", 0, 0}, {3, 0, "3", 0, 0}};
  gw->FailWriteAt(sim::MemoryDevice::Memory::Flash, 32);
  EXPECT_FALSE(Configure());
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při zápisu do FLASH na adrese 32"}));
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  EXPECT_EQ(Devices()[0].Zmena, 1);
  EXPECT_FALSE(progress.visible);

  gw->ClearWriteFaults();
  gw->FailWriteAt(sim::MemoryDevice::Memory::Eeprom, 16);
  ui.messages.clear();
  EXPECT_FALSE(Configure());
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při zápisu do EEPROM na adrese 16"}));
  EXPECT_EQ(Devices()[0].Zmena, 1);
}

TEST_F(GSM2BusTest, ShortReadsCountAsNotRead) {
  Record().Provolba = 99;
  gw->eeprom[11] = 7;
  // The list's second block never answers.
  const int eepromBlocks = 536 / 8;
  for (int n = 1; n <= 5; ++n)
    gw->FailRequest(eepromBlocks + 1 + n, sim::MemoryDevice::Fault::Silent);
  gw->flash[0] = 1;
  gw->flash[16] = 2;
  EXPECT_FALSE(Read());
  EXPECT_EQ(Record().Provolba, 99);
}

}  // namespace
}  // namespace vemo
