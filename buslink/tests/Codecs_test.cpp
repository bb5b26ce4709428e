// Value codecs of memory images, and the record-list readers end to end
// against simulated devices on the virtual clock.
#include "buslink/Codecs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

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
