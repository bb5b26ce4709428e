/*
 * Checks that byte blocks survive storage as hex text in an INI value: fixed bytes must give exact
 * text, a full table must come back unchanged, and short, odd or invalid text must still fill the
 * whole buffer.
 */
#include "buslink/IniHex.h"

#include <gtest/gtest.h>

#include <vector>

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(IniHexTest, WritesTwoUpperCaseDigitsPerByte) {
  IniFile ini;
  const Bytes data = {1, 171, 255};
  WriteIniHexBytes(ini, "S", "Blok", data.data(), 3);
  EXPECT_EQ(ini.ReadString("S", "Blok", "-"), "01ABFF");
  WriteIniHexBytes(ini, "S", "Prazdny", data.data(), 0);
  // The key exists with an empty value; a missing key would return "-".
  EXPECT_EQ(ini.ReadString("S", "Prazdny", "-"), "");
}

TEST(IniHexTest, CodeTableRoundTripsThrough512Digits) {
  IniFile ini;
  Bytes table(256);
  // As 7 is odd, the table holds each of the 256 byte values once.
  for (int i = 0; i < 256; ++i) table[size_t(i)] = uint8_t(i * 7 + 3);
  WriteIniHexBytes(ini, "Projekt", "CodeTable", table.data(), 256);
  EXPECT_EQ(ini.ReadString("Projekt", "CodeTable", "").size(), 512u);
  Bytes back(256, 0xEE);
  ReadIniHexBytes(ini, "Projekt", "CodeTable", back.data(), 256, "");
  EXPECT_EQ(back, table);
}

TEST(IniHexTest, ReadsValuesPaddingAndDefaults) {
  struct Case {
    const char* value;  // nullptr: key missing
    const char* def;
    Bytes expected;
  };
  // Bytes the value lacks come from the default, else zero: "FF" over "0102" gives 255, 2. A lone
  // last digit is the high half ("12A" ends in A0) unless it falls in the last byte wanted
  // ("12AB3" ends in 03).
  const Case cases[] = {
      {"01ABFF", "", {1, 171, 255, 0}},
      {"01abff", "", {1, 171, 255, 0}},
      {"01ABFF0", "", {1, 171, 255, 0}},
      {"1", "", {16, 0, 0, 0}},
      {"ZZ01", "", {0, 1, 0, 0}},
      {"12AB3", "", {0x12, 0xAB, 0x03}},
      {"12A", "", {0x12, 0xA0, 0}},
      {"0102030405", "", {1, 2, 3}},
      {"", "", {0, 0, 0, 0}},
      {nullptr, "", {0, 0, 0, 0}},
      {nullptr, "0102", {1, 2}},
      {"01", "0102", {1, 2}},
      {"FF", "0102", {255, 2}},
  };
  for (const Case& c : cases) {
    IniFile ini;
    if (c.value != nullptr) ini.WriteString("S", "K", c.value);
    Bytes data(c.expected.size(), 0xEE);
    ReadIniHexBytes(ini, "S", "K", data.data(), int32_t(data.size()), c.def);
    EXPECT_EQ(data, c.expected) << (c.value ? c.value : "(missing)") << " / " << c.def;
  }
}

}  // namespace
}  // namespace vemo
