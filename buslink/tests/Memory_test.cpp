// Device memory transfers end to end against simulated devices with memory,
// on the virtual clock: frames byte for byte, tries and waits in virtual ms,
// the progress window as gauge and Stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>

#include "buslink/Codecs.h"
#include "buslink/Hardware.h"
#include "buslink/PanelData.h"
#include "buslink/tests/support/BusBytes.h"
#include "buslink/tests/support/SimFixture.h"
#include "sim/devices/MemoryDevice.h"

namespace vemo {
namespace {

using sim::MemoryDevice;
using testing::WithSum;
using Bytes = std::vector<uint8_t>;
using Fault = MemoryDevice::Fault;

Bytes Pattern(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + 7 * i);
  return b;
}

class MemoryTest : public testing::SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    ResetDoorPanels();
    progress.Show("Čtu zařízení");
  }
  void TearDown() override {
    ResetDoorPanels();
    SimFixture::TearDown();
  }

  MemoryDevice& AddDevice(int id = 12) {
    return static_cast<MemoryDevice&>(bus.Add(std::make_unique<MemoryDevice>(id, 31)));
  }
  // A device already in configuration mode, for the transfers that do not
  // open it themselves.
  MemoryDevice& AddOpenDevice(int id = 12) {
    auto& d = AddDevice(id);
    d.configMode = true;
    return d;
  }

  struct Sent {
    Bytes carried;  // the configurator frame
    Bytes frame;    // the bus frame inside it
    int64_t ms;
  };
  // Carried frames the PC wrote whose bus command is `cmd`.
  std::vector<Sent> Requests(uint8_t cmd) const {
    std::vector<Sent> out;
    for (const auto& e : bus.Trace()) {
      const Bytes& b = e.bytes;
      if (e.fromPc && b.size() >= 11 && b[0] == 1 && b[4 + 5] == cmd)
        out.push_back({b, Bytes(b.begin() + 4, b.end()), e.us / 1000});
    }
    return out;
  }
  int CountRequests(uint8_t cmd) const { return int(Requests(cmd).size()); }
};

TEST_F(MemoryTest, EepromReadSplitsIntoBlocks) {
  struct Case {
    int32_t address, len, block;
    std::vector<std::pair<int, int>> requests;  // address, count
  } cases[] = {
      {0, 17, 8, {{0, 8}, {8, 8}, {16, 1}}},
      {0x1F8, 16, 8, {{0x1F8, 8}, {0x200, 8}}},
      {5, 3, 32, {{5, 3}}},
  };
  for (const auto& c : cases) {
    bus.RemoveAll();
    auto& d = AddDevice();
    d.eeprom = Pattern(1024, 3);
    bus.ClearTrace();
    Bytes buf(size_t(c.len) + 1, 0xEE);
    EXPECT_EQ(ReadDeviceEeprom(12, c.address, c.len, c.block, buf.data()), c.len);
    EXPECT_EQ(Bytes(buf.begin(), buf.end() - 1),
              Bytes(d.eeprom.begin() + c.address, d.eeprom.begin() + c.address + c.len));
    EXPECT_EQ(buf.back(), 0xEE);  // nothing beyond Len
    // Configuration mode first, then one request per block.
    EXPECT_EQ(CountRequests(ccInitConfig), 1);
    const auto r = Requests(ccReadEE);
    ASSERT_EQ(r.size(), c.requests.size());
    for (size_t i = 0; i < r.size(); ++i) {
      const auto [a, n] = c.requests[i];
      EXPECT_EQ(r[i].frame,
                WithSum({1, 12, 255, 10, 0, 4, uint8_t(a), uint8_t(a >> 8), uint8_t(n), 0}));
      EXPECT_EQ(Bytes(r[i].carried.begin(), r[i].carried.begin() + 4), (Bytes{1, 14, 5, 7}));
    }
    EXPECT_EQ(progress.max, c.len);
    EXPECT_EQ(progress.pos, c.len);
  }
}

TEST_F(MemoryTest, EepromWriteSendsWholePaddedBlocks) {
  auto& d = AddDevice();
  const Bytes data = Pattern(17, 40);
  EXPECT_EQ(WriteDeviceEeprom(12, 12, 0x10, 17, 8, data.data()), 17);
  const auto r = Requests(ccWriteEE);
  ASSERT_EQ(r.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const int n = i < 2 ? 8 : 1;
    Bytes expect{1, 12, 255, 18, 0, 3, uint8_t(0x10 + 8 * i), 0, uint8_t(n)};
    expect.insert(expect.end(), data.begin() + 8 * i, data.begin() + 8 * i + n);
    expect.resize(17, 0);  // padding of the short last block
    expect.push_back(0);
    EXPECT_EQ(r[i].frame, WithSum(expect)) << i;
    EXPECT_EQ(Bytes(r[i].carried.begin(), r[i].carried.begin() + 4), (Bytes{1, 22, 5, 0}));
  }
  EXPECT_EQ(Bytes(d.eeprom.begin() + 0x10, d.eeprom.begin() + 0x21), data);
  EXPECT_EQ(d.eeprom[0x21], 0xFF);  // the padding is not written
  EXPECT_EQ(progress.pos, 17);
}

TEST_F(MemoryTest, WriteFromAddressZeroSwitchesToTheNewId) {
  struct Case {
    int32_t address;
    int32_t newId;
    uint8_t idByte;  // what block 0 writes at address 0
    std::vector<int> dests;
  } cases[] = {
      {0, 20, 20, {12, 20, 20}},
      {8, 20, 20, {12, 12, 12}},  // address 0 not written: never switches
      {0, 12, 12, {12, 12, 12}},  // the same ID twice: no change
  };
  for (const auto& c : cases) {
    bus.RemoveAll();
    auto& d = AddDevice();
    bus.ClearTrace();
    Bytes data = Pattern(24, 1);
    data[0] = c.idByte;
    EXPECT_EQ(WriteDeviceEeprom(12, c.newId, c.address, 24, 8, data.data()), 24);
    const auto r = Requests(ccWriteEE);
    ASSERT_EQ(r.size(), c.dests.size());
    for (size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i].frame[1], c.dests[i]) << i;
    // The device now answers under the ID it was given, and config mode held.
    EXPECT_EQ(d.id, c.address == 0 ? c.newId : 12);
    EXPECT_EQ(CountRequests(ccInitConfig), 1);
  }
}

// Each try is one send, its poll, and the full wait: the poll's 2 bytes take
// 1 ms to leave before the wait starts.
TEST_F(MemoryTest, TriesAndWaitsPerOperation) {
  Bytes buf(256, 0);
  const Bytes data(64, 0x5A);
  struct Case {
    const char* name;
    uint8_t cmd;
    int sends;
    int waitMs;
    std::function<bool()> run;  // true when the operation reported failure
  } cases[] = {
      {"EEPROM read", 4, 5, 200, [&] { return ReadDeviceEeprom(12, 0, 8, 8, buf.data()) == 0; }},
      {"EEPROM write", 3, 5, 280,
       [&] { return WriteDeviceEeprom(12, 12, 16, 8, 8, data.data()) == 0; }},
      {"FLASH read", 15, 5, 200, [&] { return !ReadDeviceFlash(255, 12, 8, 0, 8, buf.data()); }},
      {"FLASH write", 14, 5, 330,
       [&] { return WriteDeviceFlash(12, 8, 0, 0, 8, 8, 7, data.data()) == 0; }},
      {"FLASH commit", 14, 5, 330, [&] { return !FinishDeviceFlashWrite(255, 12, 12, 7, 0); }},
      {"FLASH erase", 13, 5, 3000, [&] { return !EraseDeviceFlash(255, 12, 0, 0x10000, 3000); }},
      {"code list", 15, 5, 200, [&] { return !ReadCodeList(255, 12, 0); }},
      {"32-bit read", 27, 5, 200, [&] { return ReadDeviceMemory32(12, 0, 8, 8, buf.data()) == 0; }},
      {"32-bit write", 26, 1, 280, [&] { return WriteDeviceMemory32(12, 0, 8, data.data()) == 0; }},
      {"32-bit commit", 26, 1, 330, [&] { return !FinishDeviceWrite32(255, 12, 12, 7, 0); }},
      {"record read", 23, 5, 200,
       [&] { return ReadDeviceRecords32(12, 0, 8, 8, 5, buf.data()) == 0; }},
      {"FLASH records", 15, 5, 200,
       [&] {
         DPole list;
         return !ReadFlashUntilMarker(12, 0, 64, 16, 0, 255, 16, list);
       }},
      {"EEPROM records", 4, 5, 200,
       [&] {
         DPole list;
         return !ReadEepromUntilMarker(255, 12, 8, 64, 4, 0, 255, 8, list);
       }},
  };
  for (const auto& c : cases) {
    bus.RemoveAll();
    auto& d = AddOpenDevice();
    d.records = Bytes(64, 1);
    for (int i = 1; i <= 5; ++i) d.FailRequest(i, Fault::Silent);
    AlignToMs();
    bus.ClearTrace();
    EXPECT_TRUE(c.run()) << c.name;
    const auto r = Requests(c.cmd);
    ASSERT_EQ(int(r.size()), c.sends) << c.name;
    // The wait of each try runs from its poll to the next send.
    std::vector<int64_t> polls;
    for (const auto& e : bus.Trace())
      if (e.fromPc && e.bytes == Bytes{2, 2}) polls.push_back(e.us / 1000);
    for (size_t i = 1; i < r.size(); ++i) {
      const auto poll = std::upper_bound(polls.begin(), polls.end(), r[i - 1].ms);
      ASSERT_NE(poll, polls.end());
      EXPECT_EQ(r[i].ms - *poll, c.waitMs + 1) << c.name << " try " << i;
    }
    EXPECT_GE(clock.NowMs() - r.back().ms, c.waitMs) << c.name;
  }
}

TEST_F(MemoryTest, AnswerThatComesOnALaterTryIsTaken) {
  auto& d = AddDevice();
  d.eeprom = Pattern(64, 9);
  d.FailRequest(2, Fault::Silent);     // block 1, first try
  d.FailRequest(3, Fault::WrongCode);  // block 1, second try
  d.FailRequest(4, Fault::Short);      // block 1, third try: one byte short
  d.FailRequest(6, Fault::ZeroCount);  // block 2, first try
  Bytes buf(24);
  EXPECT_EQ(ReadDeviceEeprom(12, 0, 24, 8, buf.data()), 24);
  EXPECT_EQ(buf, Bytes(d.eeprom.begin(), d.eeprom.begin() + 24));
  const auto r = Requests(ccReadEE);
  std::vector<int> addresses;
  for (const auto& s : r) addresses.push_back(s.frame[6]);
  EXPECT_EQ(addresses, (std::vector<int>{0, 8, 8, 8, 8, 16, 16}));
}

// A block's answer cut short on its way to the PC is polled again whole while
// the block's second try brings another answer: that one, still stored when
// the next block is asked for, must not be taken for the next block.
TEST_F(MemoryTest, AStaleAnswerToTheBlockBeforeIsNotTakenForTheNext) {
  auto& d = AddDevice();
  d.eeprom = Pattern(64, 9);
  bus.ShortPayload(2);  // the answer to block 0 (after the session's)
  Bytes buf(24);
  EXPECT_EQ(ReadDeviceEeprom(12, 0, 24, 8, buf.data()), 24);
  EXPECT_EQ(buf, Bytes(d.eeprom.begin(), d.eeprom.begin() + 24));
}

TEST_F(MemoryTest, BlockWithoutAnswerEndsWithTheCountSoFar) {
  auto& d = AddDevice();
  for (int i = 2; i <= 6; ++i) d.FailRequest(i, Fault::WrongCode);
  Bytes buf(32, 0xEE);
  EXPECT_EQ(ReadDeviceEeprom(12, 0, 32, 8, buf.data()), 8);
  EXPECT_EQ(CountRequests(ccReadEE), 6);
  EXPECT_EQ(buf[8], 0xEE);
  EXPECT_EQ(progress.pos, 8);

  // A write waiting for another answer code gets none it accepts.
  bus.ClearTrace();
  const Bytes data(8, 1);
  EXPECT_EQ(WriteDeviceEepromEx(12, 12, 16, 8, 8, 14, data.data()), 0);
  EXPECT_EQ(CountRequests(ccWriteEE), 5);
  EXPECT_EQ(WriteDeviceEepromEx(12, 12, 16, 8, 8, 7, data.data()), 8);
}

TEST_F(MemoryTest, NoConfigModeSendsNothingElse) {
  auto& d = AddDevice();
  d.password = "tajne";  // InitConfig without it is refused
  Bytes buf(64, 0);
  struct Case {
    const char* name;
    std::function<bool()> run;  // true when it gave up at once
  } cases[] = {
      {"EEPROM read", [&] { return ReadDeviceEeprom(12, 0, 8, 8, buf.data()) == 0; }},
      {"EEPROM write", [&] { return WriteDeviceEeprom(12, 12, 0, 8, 8, buf.data()) == 0; }},
      {"EEPROM write ex", [&] { return WriteDeviceEepromEx(12, 12, 0, 8, 8, 7, buf.data()) == 0; }},
      {"32-bit write", [&] { return WriteDeviceMemory32(12, 0, 8, buf.data()) == 0; }},
      {"record read", [&] { return ReadDeviceRecords32(12, 0, 8, 8, 5, buf.data()) == 0; }},
      {"record erase", [&] { return !DeleteDeviceRecords(12); }},
  };
  for (const auto& c : cases) {
    bus.ClearTrace();
    EXPECT_TRUE(c.run()) << c.name;
    EXPECT_EQ(CountRequests(ccInitConfig), 1) << c.name;  // refused: -6 at once
    int others = 0;
    for (const auto& e : bus.Trace())
      if (e.fromPc && !e.bytes.empty() && e.bytes[0] == 1 && e.bytes[4 + 5] != ccInitConfig)
        ++others;
    EXPECT_EQ(others, 0) << c.name;
  }
}

// With the progress window hidden before the call, a block loop moves one
// block; WriteDeviceMemory32 does not look at the window. The record lists
// read one block and fail: they did not reach their end.
TEST_F(MemoryTest, HiddenProgressWindowMovesOneBlock) {
  Bytes buf(96, 0xEE);
  const Bytes data = Pattern(96, 5);
  struct Case {
    const char* name;
    uint8_t cmd;
    int requests;
    std::function<void(MemoryDevice&)> run;
  } cases[] = {
      {"EEPROM read", 4, 1,
       [&](MemoryDevice&) { EXPECT_EQ(ReadDeviceEeprom(12, 0, 24, 8, buf.data()), 8); }},
      {"EEPROM write", 3, 1,
       [&](MemoryDevice&) { EXPECT_EQ(WriteDeviceEeprom(12, 12, 16, 24, 8, data.data()), 8); }},
      {"FLASH read", 15, 1,
       [&](MemoryDevice& d) {
         EXPECT_FALSE(ReadDeviceFlash(255, 12, 24, 0, 8, buf.data()));
         EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 8),
                   Bytes(d.flash.begin(), d.flash.begin() + 8));
         EXPECT_EQ(Bytes(buf.begin() + 8, buf.begin() + 24), Bytes(16, 0));  // unread: zeros
         EXPECT_EQ(buf[24], 0xEE);
       }},
      {"FLASH write", 14, 1,
       [&](MemoryDevice&) { EXPECT_EQ(WriteDeviceFlash(12, 24, 0, 0, 24, 8, 7, data.data()), 8); }},
      // A list ended before its end record is no list: the old one stays.
      {"code list", 15, 1,
       [&](MemoryDevice&) {
         DoorPanels().CodeList = {TID{7}};
         EXPECT_FALSE(ReadCodeList(255, 12, 0));
         EXPECT_EQ(DoorPanels().CodeList, std::vector<TID>{TID{7}});
       }},
      {"32-bit read", 27, 1,
       [&](MemoryDevice&) { EXPECT_EQ(ReadDeviceMemory32(12, 0, 96, 32, buf.data()), 32); }},
      {"record read", 23, 1,
       [&](MemoryDevice&) { EXPECT_EQ(ReadDeviceRecords32(12, 0, 96, 32, 5, buf.data()), 32); }},
      {"FLASH records", 15, 1,
       [&](MemoryDevice&) {
         DPole list;
         EXPECT_FALSE(ReadFlashUntilMarker(12, 0, 64, 16, 0, 0xEE, 16, list));
       }},
      {"32-bit write", 26, 3,
       [&](MemoryDevice&) { EXPECT_EQ(WriteDeviceMemory32(12, 0, 96, data.data()), 96); }},
  };
  for (const auto& c : cases) {
    bus.RemoveAll();
    auto& d = AddOpenDevice();
    d.flash = Pattern(65536, 1);
    d.flash32 = Pattern(1024, 2);
    d.records = Pattern(200, 3);
    std::fill(buf.begin(), buf.end(), 0xEE);
    progress.Hide();
    bus.ClearTrace();
    c.run(d);
    EXPECT_EQ(CountRequests(c.cmd), c.requests) << c.name;
  }
}

TEST_F(MemoryTest, StopDuringATransferEndsAfterTheCurrentBlock) {
  auto& d = AddDevice();
  d.flash = Pattern(65536, 11);
  progress.onUpdate = [](testing::FakeProgress& p) {
    if (p.pos >= 16) p.Hide();  // the user presses Stop
  };
  Bytes buf(32, 0xEE);
  EXPECT_EQ(ReadDeviceEeprom(12, 0, 32, 8, buf.data()), 16);
  EXPECT_EQ(CountRequests(ccReadEE), 2);

  progress.Show("Čtu FLASH");
  bus.ClearTrace();
  std::fill(buf.begin(), buf.end(), 0xEE);
  EXPECT_FALSE(ReadDeviceFlash(255, 12, 32, 0x100, 8, buf.data()));
  EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 16),
            Bytes(d.flash.begin() + 0x100, d.flash.begin() + 0x110));
  EXPECT_EQ(Bytes(buf.begin() + 16, buf.end()), Bytes(16, 0));
}

// A Stop that comes while the last block is read, or a window hidden before
// a read of one block, still ends the FLASH read as stopped: false, with
// every block that was read copied.
TEST_F(MemoryTest, FlashReadStoppedAtItsLastBlockIsNotComplete) {
  struct Case {
    const char* name;
    int32_t len;
    bool hideBefore;  // else Stop once the gauge reaches the end
  } cases[] = {
      {"Stop during the last of three blocks", 24, false},
      {"Stop during the only block", 8, false},
      {"hidden before a one-block read", 8, true},
      {"hidden before a read of a short block", 5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bus.RemoveAll();
    auto& d = AddOpenDevice();
    d.flash = Pattern(65536, 9);
    progress.Show("Čtu FLASH");
    progress.onUpdate = [&c](testing::FakeProgress& p) {
      if (!c.hideBefore && p.max == c.len && p.pos >= c.len) p.Hide();
    };
    if (c.hideBefore) progress.Hide();
    bus.ClearTrace();
    Bytes buf(c.len + 1, 0xEE);
    EXPECT_FALSE(ReadDeviceFlash(255, 12, c.len, 0x40, 8, buf.data()));
    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + c.len),
              Bytes(d.flash.begin() + 0x40, d.flash.begin() + 0x40 + c.len));
    EXPECT_EQ(buf[size_t(c.len)], 0xEE);
    EXPECT_EQ(CountRequests(ccReadFlash), (c.len + 7) / 8);
  }
  // The action table is read through it: a stopped read leaves it unchanged.
  progress.onUpdate = [](testing::FakeProgress& p) {
    if (p.max == 64 && p.pos >= 64) p.Hide();
  };
  progress.Show("Čtu akce");
  DoorPanels().Actions[0][kActionButton] = 77;
  EXPECT_FALSE(ReadActions(255, 12, 64, 256));
  EXPECT_EQ(DoorPanels().Actions[0][kActionButton], 77);
  progress.onUpdate = nullptr;
}

TEST_F(MemoryTest, TransfersDriveTheInnerGaugeWhenItIsShown) {
  AddDevice();
  progress.SetGauge(0, 5, 2);
  progress.SetGauge2(true, 0, 100, 0);
  Bytes buf(40);
  EXPECT_EQ(ReadDeviceEeprom(12, 0, 40, 8, buf.data()), 40);
  EXPECT_EQ(progress.max2, 40);
  EXPECT_EQ(progress.pos2, 40);
  EXPECT_EQ(progress.max, 5);  // the main gauge keeps the outer progress
  EXPECT_EQ(progress.pos, 2);
}

TEST_F(MemoryTest, FlashReadChecksTheAddressEcho) {
  auto& d = AddOpenDevice();
  d.flash = Pattern(65536, 21);
  d.FailRequest(2, Fault::WrongAddress);
  d.FailRequest(3, Fault::Short);
  Bytes buf(20, 0xEE);
  EXPECT_TRUE(ReadDeviceFlash(255, 12, 20, 0x3FF8, 8, buf.data()));
  EXPECT_EQ(buf, Bytes(d.flash.begin() + 0x3FF8, d.flash.begin() + 0x3FF8 + 20));
  const auto r = Requests(ccReadFlash);
  ASSERT_EQ(r.size(), 5u);
  // Whole blocks always, the block number in byte 4, asked again on a bad echo.
  const std::vector<std::pair<int, int>> expect{
      {0, 0x3FF8}, {1, 0x4000}, {1, 0x4000}, {1, 0x4000}, {2, 0x4008}};
  for (size_t i = 0; i < r.size(); ++i) {
    const auto [block, a] = expect[i];
    EXPECT_EQ(r[i].frame,
              WithSum({1, 12, 255, 10, uint8_t(block), 15, uint8_t(a), uint8_t(a >> 8), 8, 0}));
  }

  // Five answers for another address: false, the caller's buffer untouched.
  for (int i = 1; i <= 5; ++i) d.FailRequest(i, Fault::WrongAddress);
  std::fill(buf.begin(), buf.end(), 0xEE);
  EXPECT_FALSE(ReadDeviceFlash(255, 12, 20, 0, 8, buf.data()));
  EXPECT_EQ(buf, Bytes(20, 0xEE));
}

TEST_F(MemoryTest, FlashReadBlockNumberWraps) {
  auto& d = AddOpenDevice();
  d.flash = Pattern(65536, 4);
  Bytes buf(258);
  EXPECT_TRUE(ReadDeviceFlash(255, 12, 258, 0, 1, buf.data()));
  EXPECT_EQ(buf, Bytes(d.flash.begin(), d.flash.begin() + 258));
  const auto r = Requests(ccReadFlash);
  ASSERT_EQ(r.size(), 258u);
  EXPECT_EQ(r[255].frame[4], 255);
  EXPECT_EQ(r[256].frame[4], 0);
  EXPECT_EQ(r[257].frame[4], 1);
}

TEST_F(MemoryTest, CodeListStopsAtTheEndRecord) {
  const TID a{1, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
  const TID b{2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};  // not all 0xFF: a record
  const TID flag0{0, 1, 2, 3, 4, 5, 6, 7};
  const TID erased{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  struct Case {
    int32_t address;
    std::vector<TID> flash;
    size_t listed;
  } cases[] = {
      {0, {a, b, flag0, a}, 2},
      {320, {a, erased, a}, 1},
      {0, {flag0}, 0},
  };
  for (const auto& c : cases) {
    bus.RemoveAll();
    auto& d = AddOpenDevice();
    for (size_t i = 0; i < c.flash.size(); ++i)
      std::copy(c.flash[i].begin(), c.flash[i].end(), d.flash.begin() + c.address + 8 * i);
    DoorPanels().CodeList.assign(5, a);  // replaced, not appended to
    bus.ClearTrace();
    EXPECT_TRUE(ReadCodeList(255, 12, c.address));
    const auto& list = DoorPanels().CodeList;
    ASSERT_EQ(list.size(), c.listed);
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], c.flash[i]);
    const auto r = Requests(ccReadFlash);
    ASSERT_EQ(r.size(), c.listed + 1);
    const int last = c.address + 8 * int(c.listed);
    EXPECT_EQ(r.back().frame,
              WithSum({1, 12, 255, 10, 0, 15, uint8_t(last), uint8_t(last >> 8), 8, 0}));
    EXPECT_EQ(progress.max, 1023);
  }
}

// The list takes what was read only when it ended: a failed read keeps the
// list it had, and a form or project never holds the records read so far as
// the device's list.
TEST_F(MemoryTest, CodeListFailureLeavesTheListAsItWas) {
  auto& d = AddOpenDevice();
  for (int i = 0; i < 4; ++i) d.flash[8 * i] = uint8_t(i + 1);
  for (int i = 3; i <= 7; ++i) d.FailRequest(i, Fault::Silent);
  DoorPanels().CodeList = {TID{9, 9}};
  EXPECT_FALSE(ReadCodeList(255, 12, 0));
  EXPECT_EQ(DoorPanels().CodeList, std::vector<TID>{(TID{9, 9})});
  EXPECT_EQ(progress.pos, 1);
}

TEST_F(MemoryTest, ActionsFillTheTableFromSixtyFourBytes) {
  auto& d = AddOpenDevice();
  const Bytes bytes = Pattern(64, 100);
  std::copy(bytes.begin(), bytes.end(), d.flash.begin() + 256);
  EXPECT_TRUE(ReadActions(255, 12, 64, 256));
  const auto& t = DoorPanels().Actions;
  for (int r = 0; r < 8; ++r)
    for (int k = 0; k < 8; ++k) EXPECT_EQ(t[r][k], bytes[8 * r + k]) << r << "/" << k;
  EXPECT_EQ(CountRequests(ccReadFlash), 8);

  // A failed read leaves the table as it was.
  const TActionTable before = t;
  for (int i = 1; i <= 5; ++i) d.FailRequest(i, Fault::Silent);
  d.flash[256] = 0;
  EXPECT_FALSE(ReadActions(255, 12, 64, 256));
  EXPECT_EQ(DoorPanels().Actions, before);
}

TEST_F(MemoryTest, FlashWriteCommitAndEraseFrames) {
  auto& d = AddOpenDevice();
  d.flashDoneCode = 14;
  const Bytes data = Pattern(20, 60);
  EXPECT_EQ(WriteDeviceFlash(12, 20, 0x1FC, 100, 500, 8, 14, data.data()), 20);
  EXPECT_EQ(Bytes(d.flash.begin() + 0x1FC, d.flash.begin() + 0x1FC + 20), data);
  const auto w = Requests(ccWriteFlash);
  ASSERT_EQ(w.size(), 3u);
  // A short last block makes a short frame.
  EXPECT_EQ(w[0].frame.size(), 18u);
  EXPECT_EQ(w[2].frame.size(), 14u);
  Bytes last{1, 12, 255, 14, 0, 14, 0x0C, 0x02, 4};
  last.insert(last.end(), data.begin() + 16, data.end());
  last.push_back(0);
  EXPECT_EQ(w[2].frame, WithSum(last));
  EXPECT_EQ(Bytes(w[2].carried.begin(), w[2].carried.begin() + 4), (Bytes{1, 18, 5, 0}));
  EXPECT_EQ(std::tie(progress.max, progress.pos), std::tuple(500, 120));

  // Commit: every resend carries its number in byte 4, with its own sum.
  bus.ClearTrace();
  d.FailRequest(1, Fault::Silent);
  d.FailRequest(2, Fault::Silent);
  EXPECT_TRUE(FinishDeviceFlashWrite(255, 12, 12, 14, 0x1234));
  const auto c = Requests(ccWriteFlash);
  ASSERT_EQ(c.size(), 3u);
  for (uint8_t k = 0; k < 3; ++k)
    EXPECT_EQ(c[k].frame, WithSum({1, 12, 255, 10, k, 14, 0x34, 0x12, 0, 0}));
  EXPECT_EQ(d.commitTries, (Bytes{0, 1, 2}));

  // Erase: 0x10000 goes out as 16-bit 0.
  bus.ClearTrace();
  AlignToMs();
  const int64_t t0 = clock.NowMs();
  EXPECT_TRUE(EraseDeviceFlash(255, 12, 0, 0x10000, 3000));
  const auto e = Requests(ccEraseFlash);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].frame, WithSum({1, 12, 255, 11, 0, 13, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(std::all_of(d.flash.begin(), d.flash.end(), [](uint8_t v) { return v == 0xFF; }));
  // Answered when the device is done erasing.
  EXPECT_GE(clock.NowMs() - t0, d.eraseMs);
  EXPECT_LT(clock.NowMs() - t0, d.eraseMs + 30);
}

TEST_F(MemoryTest, WaitFramesKeepALongWriteAlive) {
  auto& d = AddDevice();
  d.writeMs = 700;  // far beyond the 280 ms of one try
  const Bytes data = Pattern(16, 2);
  AlignToMs();
  const int64_t t0 = clock.NowMs();
  EXPECT_EQ(WriteDeviceEeprom(12, 12, 16, 16, 8, data.data()), 16);
  EXPECT_EQ(CountRequests(ccWriteEE), 2);  // one send per block
  EXPECT_GE(clock.NowMs() - t0, 2 * 700);
  EXPECT_LT(clock.NowMs() - t0, 2 * 700 + 60);

  // An erase that outlasts its 3000 ms wait, on one send.
  d.eraseMs = 4500;
  bus.ClearTrace();
  AlignToMs();
  const int64_t t1 = clock.NowMs();
  EXPECT_TRUE(EraseDeviceFlash(255, 12, 0, 0x10000, 3000));
  EXPECT_EQ(CountRequests(ccEraseFlash), 1);
  EXPECT_GE(clock.NowMs() - t1, 4500);
  EXPECT_LT(clock.NowMs() - t1, 4530);

  // Without Wait frames the same erase runs out of time on every send.
  d.waitFrames = false;
  d.eraseMs = 16000;
  bus.ClearTrace();
  EXPECT_FALSE(EraseDeviceFlash(255, 12, 0, 0x10000, 3000));
  EXPECT_EQ(CountRequests(ccEraseFlash), 5);
}

TEST_F(MemoryTest, Memory32ReadAndWrite) {
  auto& d = AddOpenDevice();
  d.flash32 = Pattern(0x20000, 8);
  Bytes buf(101, 0xEE);
  EXPECT_EQ(ReadDeviceMemory32(12, 0x12345, 100, 32, buf.data()), 100);
  EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 100),
            Bytes(d.flash32.begin() + 0x12345, d.flash32.begin() + 0x12345 + 100));
  EXPECT_EQ(buf[100], 0xEE);
  const auto r = Requests(ccReadFlash32);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].frame, WithSum({1, 12, 255, 12, 0, 27, 0x45, 0x23, 0x01, 0x00, 32, 0}));
  EXPECT_EQ(r[3].frame, WithSum({1, 12, 255, 12, 0, 27, 0xA5, 0x23, 0x01, 0x00, 4, 0}));
  EXPECT_EQ(Bytes(r[0].carried.begin(), r[0].carried.begin() + 4), (Bytes{1, 16, 5, 7}));

  // Len 40 is two whole chunks on the wire; the caller's 40 bytes are reported.
  bus.ClearTrace();
  const Bytes data = Pattern(40, 77);
  EXPECT_EQ(WriteDeviceMemory32(12, 0x1000, 40, data.data()), 40);
  const auto w = Requests(ccWriteFlash32);
  ASSERT_EQ(w.size(), 2u);
  Bytes second{1, 12, 255, 44, 0, 26, 0x20, 0x10, 0, 0, 32};
  second.insert(second.end(), data.begin() + 32, data.end());
  second.resize(43, 0xFF);
  second.push_back(0);
  EXPECT_EQ(w[1].frame, WithSum(second));
  EXPECT_EQ(Bytes(d.flash32.begin() + 0x1000, d.flash32.begin() + 0x1028), data);
  EXPECT_EQ(d.flash32[0x1028], 0xFF);

  // One send per chunk: an unanswered chunk ends the write.
  bus.ClearTrace();
  d.FailRequest(2, Fault::Silent);
  const Bytes big = Pattern(96, 1);
  EXPECT_EQ(WriteDeviceMemory32(12, 0, 96, big.data()), 32);
  EXPECT_EQ(CountRequests(ccWriteFlash32), 2);

  bus.ClearTrace();
  EXPECT_TRUE(FinishDeviceWrite32(255, 12, 12, 7, 0x01020304));
  const auto c = Requests(ccWriteFlash32);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].frame, WithSum({1, 12, 255, 12, 0, 26, 4, 3, 2, 1, 0, 0}));
  EXPECT_EQ(d.flash32Commits, 1);
}

TEST_F(MemoryTest, Memory32ReadCountsEmptyAnswersAsFailures) {
  auto& d = AddOpenDevice();
  d.flash32 = Pattern(256, 1);
  d.FailRequest(2, Fault::ZeroCount);
  d.FailRequest(3, Fault::Short);  // 31 of 32: taken, the rest asked for next
  Bytes buf(64);
  EXPECT_EQ(ReadDeviceMemory32(12, 0, 64, 32, buf.data()), 64);
  EXPECT_EQ(buf, Bytes(d.flash32.begin(), d.flash32.begin() + 64));
  std::vector<int> asked;
  for (const auto& s : Requests(ccReadFlash32)) asked.push_back(s.frame[6] | s.frame[10] << 8);
  EXPECT_EQ(asked, (std::vector<int>{0 | 32 << 8, 32 | 32 << 8, 32 | 32 << 8, 63 | 1 << 8}));

  // Five empty answers in a row end the read with what it has.
  bus.ClearTrace();
  for (int i = 2; i <= 6; ++i) d.FailRequest(i, Fault::ZeroCount);
  EXPECT_EQ(ReadDeviceMemory32(12, 0, 64, 32, buf.data()), 32);
  EXPECT_EQ(CountRequests(ccReadFlash32), 6);
}

TEST_F(MemoryTest, RecordsReadUntilTheDeviceHasNoMore) {
  auto& d = AddDevice();
  d.records = Pattern(70, 30);
  Bytes buf(128, 0xEE);
  EXPECT_EQ(ReadDeviceRecords32(12, 0, 128, 32, 3, buf.data()), 70);
  EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 70), d.records);
  EXPECT_EQ(buf[70], 0xEE);
  // 32, 32, 6 bytes, then three empty answers (Retries 3).
  const auto r = Requests(ccReadExtMem);
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[0].frame, WithSum({1, 12, 255, 12, 0, 23, 0, 0, 0, 0, 32, 0}));
  EXPECT_EQ(r[3].frame, WithSum({1, 12, 255, 12, 0, 23, 70, 0, 0, 0, 32, 0}));
  EXPECT_EQ(std::tie(progress.max, progress.pos), std::tuple(128, 70));

  bus.ClearTrace();
  EXPECT_TRUE(DeleteDeviceRecords(12));
  const auto e = Requests(ccEraseExtMem);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].carried,
            (Bytes{1, 11, 5, 0, 1, 12, 255, 7, 0, 25, uint8_t(1 + 12 + 255 + 7 + 25)}));
  EXPECT_TRUE(d.records.empty());
  EXPECT_EQ(d.recordErases, 1);
}

TEST_F(MemoryTest, BlocksThatDoNotFitAFrameAreRefused) {
  AddOpenDevice();
  Bytes buf(1024);
  EXPECT_EQ(ReadDeviceEeprom(12, 0, 300, 242, buf.data()), 0);
  EXPECT_EQ(WriteDeviceEeprom(12, 12, 0, 300, 242, buf.data()), 0);
  EXPECT_EQ(WriteDeviceFlash(12, 300, 0, 0, 300, 0, 7, buf.data()), 0);
  EXPECT_FALSE(ReadDeviceFlash(255, 12, 300, 0, 242, buf.data()));
  EXPECT_EQ(ReadDeviceMemory32(12, 0, 300, 244, buf.data()), 0);
  EXPECT_TRUE(PcWrites().empty());
  // The largest ones do.
  EXPECT_EQ(ReadDeviceEeprom(12, 0, 241, 241, buf.data()), 241);
  EXPECT_EQ(WriteDeviceFlash(12, 241, 0, 0, 241, 241, 7, buf.data()), 241);
  EXPECT_EQ(ReadDeviceMemory32(12, 0, 243, 243, buf.data()), 243);
}

}  // namespace
}  // namespace vemo
