// Value codecs of memory images, and the record-list readers end to end
// against simulated devices on the virtual clock.
#include "buslink/Codecs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "buslink/CodeTable.h"
#include "buslink/tests/support/SimFixture.h"
#include "sim/devices/MemoryDevice.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(CodecsTest, SingleFloats) {
  struct Case {
    Bytes bytes;  // least significant first
    double value;
  } cases[] = {
      {{0x00, 0x00, 0x00, 0x00}, 0.0},
      {{0x00, 0x00, 0x80, 0x3F}, 1.0},
      {{0x00, 0x00, 0x20, 0xC1}, -10.0},
      {{0x00, 0x00, 0xC0, 0x3F}, 1.5},
      {{0xCD, 0xCC, 0xCC, 0x3D}, double(0.1f)},  // widened, not re-rounded to 0.1
      {{0x00, 0x00, 0x80, 0x7F}, std::numeric_limits<double>::infinity()},
      {{0x01, 0x00, 0x00, 0x00}, double(std::numeric_limits<float>::denorm_min())},
  };
  for (const auto& c : cases) {
    const Bytes& b = c.bytes;
    EXPECT_EQ(BytesToSingle(b[0], b[1], b[2], b[3]), c.value);
    EXPECT_EQ(GetSingle(b.data()), c.value);
    Bytes out(4, 0xEE);
    PutSingle(c.value, out.data());
    EXPECT_EQ(out, b) << c.value;
  }
  // A double is rounded to the nearest single on the way in.
  Bytes out(6, 0xEE);
  PutSingle(0.1, out.data() + 1);
  EXPECT_EQ(out, (Bytes{0xEE, 0xCD, 0xCC, 0xCC, 0x3D, 0xEE}));
  EXPECT_TRUE(std::isnan(BytesToSingle(0x00, 0x00, 0xC0, 0x7F)));
}

TEST(CodecsTest, PackedBcd) {
  struct Case {
    int32_t n;
    int32_t bcd;
  } cases[] = {{0, 0x00}, {7, 0x07}, {10, 0x10}, {47, 0x47}, {59, 0x59}, {99, 0x99}};
  for (const auto& c : cases) {
    EXPECT_EQ(IntToBcd(c.n), c.bcd) << c.n;
    EXPECT_EQ(BcdToInt(uint8_t(c.bcd)), c.n) << c.n;
  }
  // Nibbles above 9 are taken at face value.
  EXPECT_EQ(BcdToInt(0xFF), 165);
  EXPECT_EQ(BcdToInt(0x0A), 10);
}

TEST(CodecsTest, Words) {
  struct Case {
    int32_t value;
    Bytes bytes;
    int32_t readBack;
  } cases[] = {
      {0, {0, 0}, 0},
      {0x1234, {0x34, 0x12}, 0x1234},
      {65535, {0xFF, 0xFF}, 65535},
      {65536 + 5, {5, 0}, 5},  // only the low 16 bits fit
  };
  for (const auto& c : cases) {
    Bytes out(2);
    PutU16LE(c.value, out.data());
    EXPECT_EQ(out, c.bytes) << c.value;
    EXPECT_EQ(GetU16LE(out.data()), c.readBack);
  }
}

TEST(CodecsTest, SumIsNotReducedToAByte) {
  const Bytes b{200, 100, 255, 1};
  EXPECT_EQ(SumBytes(b.data(), 2), 300);
  EXPECT_EQ(SumBytes(b.data(), 4), 556);
  EXPECT_EQ(SumBytes(b.data(), 0), 0);
  const Bytes big(1000, 0xFF);
  EXPECT_EQ(SumBytes(big.data(), 1000), 255000);
}

TEST(CodecsTest, TextFields) {
  struct ReadCase {
    Bytes bytes;
    int32_t count;
    std::string text;
  } reads[] = {
      {{65, 66, 0, 67}, 4, "AB"},
      {{65, 66, 0, 67}, 1, "A"},
      {{65, 66, 67}, 3, "ABC"},  // a full field has no terminator
      {{0, 65}, 2, ""},
      {{65}, 0, ""},
      {{0xE8, 0x9A}, 2, "\xE8\x9A"},  // bytes as they are, no code-page conversion
  };
  for (const auto& c : reads) {
    std::string s = "old";
    BytesToString(s, c.bytes.data(), c.count);
    EXPECT_EQ(s, c.text);
  }

  struct WriteCase {
    std::string text;
    int32_t count;
    Bytes bytes;
  } writes[] = {
      {"ABC", 5, {65, 66, 67, 0, 0}},
      {"ABCDEF", 2, {65, 66}},
      {"ABC", 3, {65, 66, 67}},
      {"", 3, {0, 0, 0}},
      // A letter that does not fit whole is left out.
      {"Havárie", 4, {'H', 'a', 'v', 0}},
      {"Havárie", 5, {'H', 'a', 'v', 0xC3, 0xA1}},
      {"ččč", 5, {0xC4, 0x8D, 0xC4, 0x8D, 0}},
      // Bytes that are no UTF-8 text are cut as they are.
      {"ab\xE8\xE8", 3, {'a', 'b', 0xE8}},
  };
  for (const auto& c : writes) {
    Bytes out(size_t(c.count) + 1, 0xEE);
    StringToBytes(c.text, out.data(), c.count);
    Bytes expect = c.bytes;
    expect.push_back(0xEE);  // nothing written beyond the field
    EXPECT_EQ(out, expect) << c.text;
  }
}

}  // namespace
}  // namespace vemo

namespace vemo {
namespace {

class RecordReaderTest : public testing::SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    progress.Show("Čtu seznam");
    dev = &static_cast<sim::MemoryDevice&>(bus.Add(std::make_unique<sim::MemoryDevice>(12, 8)));
    dev->configMode = true;
  }
  // Record r of `size` bytes at `start` gets `marker` at `ofs`, the rest a pattern.
  void PutRecords(Bytes& mem, int32_t start, int32_t size, int count) {
    for (int32_t i = 0; i < size * count; ++i) mem[size_t(start + i)] = uint8_t(1 + i % 200);
  }
  // Bus frames of the requests with command `cmd`.
  std::vector<Bytes> Requests(uint8_t cmd) const {
    std::vector<Bytes> out;
    for (const auto& e : bus.Trace())
      if (e.fromPc && e.bytes.size() > 9 && e.bytes[0] == 1 && e.bytes[9] == cmd)
        out.push_back(e.bytes);
    return out;
  }
  sim::MemoryDevice* dev = nullptr;
};

TEST_F(RecordReaderTest, EndRecordPlacement) {
  struct Case {
    const char* name;
    int32_t start, max, recSize, markerOfs, endValue, block;
    int32_t endAt;  // byte offset of the end record from start, -1 none
    size_t listed;
    int requests;
  } cases[] = {
      // Blocks of 4 records: the end record and those behind it are dropped.
      {"3rd record of the 4th block", 0, 2048, 8, 0, 0, 32, 3 * 32 + 2 * 8, 112, 4},
      {"first record", 0, 2048, 8, 0, 0, 32, 0, 0, 1},
      {"marker inside the record", 256, 4096, 16, 10, 255, 32, 16, 16, 1},
      // Blocks of one record: the end record stays.
      {"one record per block, first", 320, 16384, 16, 10, 255, 16, 0, 16, 1},
      {"one record per block, third", 256, 16384, 16, 10, 255, 16, 32, 48, 3},
      // Max reached without an end record: whole blocks up to Max.
      {"no end record", 0, 40, 8, 0, 0, 16, -1, 48, 3},
  };
  for (const auto& c : cases) {
    std::fill(dev->flash.begin(), dev->flash.end(), 0x11);
    if (c.endAt >= 0) dev->flash[size_t(c.start + c.endAt + c.markerOfs)] = uint8_t(c.endValue);
    bus.ClearTrace();
    DPole list;
    EXPECT_TRUE(
        ReadFlashUntilMarker(12, c.start, c.max, c.recSize, c.markerOfs, c.endValue, c.block, list))
        << c.name;
    EXPECT_EQ(list.size(), c.listed) << c.name;
    EXPECT_EQ(list, Bytes(dev->flash.begin() + c.start, dev->flash.begin() + c.start + c.listed))
        << c.name;
    const auto r = Requests(15);
    ASSERT_EQ(int(r.size()), c.requests) << c.name;
    const int32_t a = c.start + c.block * (c.requests - 1);
    EXPECT_EQ(r.back(), (Bytes{1, 14, 5, 7, 1, 12, 255, 10, 0, 15, uint8_t(a), uint8_t(a >> 8),
                               uint8_t(c.block),
                               uint8_t(1 + 12 + 255 + 10 + 15 + (a & 255) + (a >> 8) + c.block)}))
        << c.name;
    EXPECT_EQ(progress.max, c.max);
    EXPECT_EQ(progress.pos, c.block * c.requests);
  }
}

TEST_F(RecordReaderTest, AppendsBehindWhatTheListHolds) {
  std::fill(dev->flash.begin(), dev->flash.end(), 0x22);
  dev->flash[16 + 0] = 0;  // third record of the first block
  DPole list{9, 9, 9};
  EXPECT_TRUE(ReadFlashUntilMarker(12, 0, 2048, 8, 0, 0, 32, list));
  EXPECT_EQ(list, (Bytes{9, 9, 9, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22,
                         0x22, 0x22, 0x22, 0x22, 0x22}));
}

TEST_F(RecordReaderTest, UnansweredBlockKeepsTheEarlierOnes) {
  std::fill(dev->flash.begin(), dev->flash.end(), 0x33);
  for (int i = 3; i <= 7; ++i) dev->FailRequest(i, sim::MemoryDevice::Fault::Silent);
  DPole list;
  EXPECT_FALSE(ReadFlashUntilMarker(12, 0, 4096, 16, 0, 255, 32, list));
  EXPECT_EQ(list.size(), 64u);
  EXPECT_EQ(Requests(15).size(), 7u);

  // A short answer is asked again rather than taken with stale bytes.
  bus.ClearTrace();
  list.clear();
  dev->flash[0] = 255;
  dev->FailRequest(1, sim::MemoryDevice::Fault::Short);
  EXPECT_TRUE(ReadFlashUntilMarker(12, 0, 4096, 16, 0, 255, 32, list));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(Requests(15).size(), 2u);
}

TEST_F(RecordReaderTest, AnswerForAnotherAddressIsAskedAgain) {
  // A late answer to an earlier request must not become a record.
  std::fill(dev->flash.begin(), dev->flash.end(), 0x66);
  dev->flash[16 + 10] = 255;  // the second record ends the list
  dev->FailRequest(1, sim::MemoryDevice::Fault::WrongAddress);
  DPole list;
  EXPECT_TRUE(ReadFlashUntilMarker(12, 0, 4096, 16, 10, 255, 16, list));
  EXPECT_EQ(list, Bytes(dev->flash.begin(), dev->flash.begin() + 32));
  EXPECT_EQ(Requests(15).size(), 3u);
}

// A list stopped before its end record is not the device's list: saved or
// written back it would drop the records not read.
TEST_F(RecordReaderTest, StopBeforeTheEndRecordIsAFailure) {
  struct Case {
    const char* name;
    int endAt;   // byte of the end record's marker, -1 for none
    int hideAt;  // gauge position at which Stop comes
    bool ok;
    size_t requests;
  } cases[] = {
      {"stopped halfway", -1, 64, false, 2},
      {"stopped at the last block", -1, 4096, true, 128},
      {"the end record came with the stop", 32 + 16, 64, true, 2},
  };
  for (const Case& c : cases) {
    bus.ClearTrace();
    std::fill(dev->flash.begin(), dev->flash.end(), 0x44);
    if (c.endAt >= 0) dev->flash[size_t(c.endAt)] = 255;
    progress.Show("Čtu");
    progress.onUpdate = [&c](testing::FakeProgress& p) {
      if (p.pos >= c.hideAt) p.Hide();
    };
    DPole list;
    EXPECT_EQ(ReadFlashUntilMarker(12, 0, 4096, 16, 0, 255, 32, list), c.ok) << c.name;
    EXPECT_EQ(Requests(15).size(), c.requests) << c.name;
  }
}

TEST_F(RecordReaderTest, EepromReaderUsesReadEE) {
  // The OpenTherm data map: records of 4 from address 8, blocks of 8.
  std::fill(dev->eeprom.begin(), dev->eeprom.end(), 0x55);
  dev->eeprom[8 + 8 + 4] = 255;  // second record of the second block
  DPole list;
  EXPECT_TRUE(ReadEepromUntilMarker(255, 12, 8, 1016, 4, 0, 255, 8, list));
  EXPECT_EQ(list, Bytes(12, 0x55));
  const auto r = Requests(4);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1], (Bytes{1, 14, 5, 7, 1, 12, 255, 10, 0, 4, 16, 0, 8,
                         uint8_t(1 + 12 + 255 + 10 + 4 + 16 + 8)}));
}

TEST_F(RecordReaderTest, DecipheringReader) {
  // Cards of the Bluetooth reader: 16-byte records in 32-byte blocks, each
  // block enciphered as a whole with the session key.
  const uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  Bytes plain(96, 0x66);
  plain[64 + 16] = 255;  // second record of the third block ends the list
  for (int b = 0; b < 3; ++b) {
    Bytes block(plain.begin() + 32 * b, plain.begin() + 32 * (b + 1));
    CodeTableEncrypt(key, block.data(), 8, 32, 96);
    std::copy(block.begin(), block.end(), dev->flash.begin() + 256 + 32 * b);
  }
  DPole list;
  EXPECT_TRUE(ReadFlashUntilMarkerDecrypt(12, 256, 4096, 16, 0, 255, 32, key, 8, 96, list));
  EXPECT_EQ(list, Bytes(plain.begin(), plain.begin() + 80));
  // The plain reader sees the enciphered bytes.
  DPole raw;
  EXPECT_TRUE(ReadFlashUntilMarker(12, 256, 96, 16, 0, 255, 32, raw));
  ASSERT_GE(raw.size(), 32u);
  EXPECT_NE(Bytes(raw.begin(), raw.begin() + 32), Bytes(plain.begin(), plain.begin() + 32));
}

TEST_F(RecordReaderTest, UnusableSizesSendNothing) {
  DPole list;
  const uint8_t key[8] = {};
  EXPECT_FALSE(ReadFlashUntilMarker(12, 0, 64, 16, 0, 255, 8, list));     // block < record
  EXPECT_FALSE(ReadFlashUntilMarker(12, 0, 64, 16, 16, 255, 16, list));   // marker outside
  EXPECT_FALSE(ReadFlashUntilMarker(12, 0, 512, 16, 0, 255, 256, list));  // frame too long
  EXPECT_FALSE(ReadFlashUntilMarkerDecrypt(12, 0, 64, 16, 0, 255, 16, key, 0, 96, list));
  EXPECT_TRUE(PcWrites().empty());
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace vemo
