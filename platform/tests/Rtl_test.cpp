/*
 * Fixes the results of the Pascal-style run-time helpers: parsing and formatting numbers,
 * rounding, one-based copying, and conversion between Windows-1250 and UTF-8. Tables of input and
 * expected result drive the longer tests, with std::nullopt marking text a parser must refuse. Two
 * rounding rules live side by side and must not be mixed: RoundHalfEven and the scaled parsers
 * send ties to the even neighbour, while FloatToStrFixed sends exact ties away from zero.
 */
#include "platform/Rtl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace vemo {

namespace {

struct IntCase {
  const char* text;
  std::optional<int32_t> value;  // nullopt: not a number
};

// Decimal digits are held to the signed range, prefixed digits only to 32 bits: 2147483648 is
// refused but $80000000 is INT32_MIN. The sign is applied after the bits are read, so -$FFFFFFFF
// is the negative of -1, which is 1. Leading zeros do not count towards the width. Blanks may lead
// but not trail.
TEST(RtlTest, TryStrToIntFollowsThePascalRules) {
  const IntCase cases[] = {
      {"0", 0},
      {"15", 15},
      {"+15", 15},
      {"-7", -7},
      {"  \t42", 42},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"4294967297", std::nullopt},
      {"$FF", 255},
      {"$ff", 255},
      {"xFF", 255},
      {"XfF", 255},
      {"0x10", 16},
      {"0X10", 16},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"-$FFFFFFFF", 1},
      {"$100000000", std::nullopt},
      {"$000000000FF", 255},
      {"%101", 5},
      {"%102", std::nullopt},
      {"&17", 15},
      {"&8", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"%", std::nullopt},
      {" 12", 12},
      {"12 ", std::nullopt},
      {"12\t", std::nullopt},
      {" 12 ", std::nullopt},
      {"1 2", std::nullopt},
      {"12a", std::nullopt},
      {"$-1", std::nullopt},
      {"--1", std::nullopt},
      {"1.0", std::nullopt},
  };
  for (const IntCase& c : cases) {
    // No case expects 12345, so finding it after a failure proves that the target was not written.
    int32_t v = 12345;
    const bool ok = TryStrToInt(c.text, v);
    EXPECT_EQ(ok, c.value.has_value()) << '"' << c.text << '"';
    // Checks both, so a wrong success on a nullopt case is reported above without reading an empty
    // optional.
    if (ok && c.value) {
      EXPECT_EQ(v, *c.value) << '"' << c.text << '"';
    }
    if (!ok) {
      EXPECT_EQ(v, 12345) << "failure leaves the target alone: " << c.text;
    }
  }
  EXPECT_EQ(StrToIntDef("abc", -3), -3);
  EXPECT_EQ(StrToIntDef("$1F", -3), 31);
}

// The same digits mean different numbers at the two widths: $FFFFFFFF is 4294967295 here but -1 as
// a 32-bit integer, because only a full 64-bit pattern reaches the sign bit. &777 is 7 * 64 + 7 *
// 8 + 7 = 511.
TEST(RtlTest, TryStrToInt64UsesTheWideRange) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  } const cases[] = {
      {"4294967297", 4294967297LL},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"$FFFFFFFFFFFFFFFF", -1},
      {"$FFFFFFFF", 4294967295LL},
      {"$10000000000000000", std::nullopt},
      {"&777", 511},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    int64_t v = 0;
    const bool ok = TryStrToInt64(c.text, v);
    EXPECT_EQ(ok, c.value.has_value()) << c.text;
    if (ok && c.value) {
      EXPECT_EQ(v, *c.value) << c.text;
    }
  }
  EXPECT_EQ(StrToInt64Def("x", 9), 9);
}

// Unlike the integer parsers, this one accepts trailing blanks. The range is treated unevenly:
// 1e-400 is too small for a double and becomes 0, while 1e400 is too large and is refused. Words
// such as inf and nan and the hexadecimal forms are refused as well.
TEST(RtlTest, TryStrToFloatTakesOnlyThePeriod) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } const cases[] = {
      {"25.5", 25.5},
      {"-2.25", -2.25},
      {"+3", 3.0},
      {"7.", 7.0},
      {".5", 0.5},
      {"1e3", 1000.0},
      {"1.5E-2", 0.015},
      {"2e+2", 200.0},
      {" 1.5", 1.5},
      {"1.5 ", 1.5},
      {"1.5\t", 1.5},
      {" \t-2.25 \t", -2.25},
      {"1e3  ", 1000.0},
      {"7. ", 7.0},
      {"1e-400", 0.0},
      {"1e-400 ", 0.0},
      {"25,5", std::nullopt},
      {"", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {" ", std::nullopt},
      {"\t", std::nullopt},
      {"1.5 x", std::nullopt},
      {"1. 5", std::nullopt},
      {"- 1.5", std::nullopt},
      {"1e 3", std::nullopt},
      {"1.5,", std::nullopt},
      {"1e400", std::nullopt},
      {"1e400 ", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"0x10", std::nullopt},
      {"$10", std::nullopt},
  };
  for (const auto& c : cases) {
    double v = 0;
    const bool ok = TryStrToFloat(c.text, v);
    EXPECT_EQ(ok, c.value.has_value()) << '"' << c.text << '"';
    if (ok && c.value) {
      EXPECT_DOUBLE_EQ(v, *c.value) << c.text;
    }
  }
  // A decimal comma makes the whole text invalid, so the default comes back and not the 1 before
  // the comma.
  EXPECT_EQ(StrToFloatDef("1,5", 2.0), 2.0);
}

TEST(RtlTest, RoundingSendsHalvesToEven) {
  const std::pair<double, int64_t> cases[] = {
      {0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4},   {-0.5, 0},  {-1.5, -2},
      {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {22.5, 22}, {23.5, 24},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(RoundHalfEven(in), out) << in;
  // Results beyond the integer range stop at its limit; converting such a double directly would be
  // undefined behaviour.
  EXPECT_EQ(RoundHalfEven(1e30), INT64_MAX);
  EXPECT_EQ(RoundHalfEven32(1e10), INT32_MAX);
  EXPECT_EQ(RoundHalfEven32(-1e10), INT32_MIN);
}

// The text is scaled by ten to the power of places and rounded on its decimal digits, ties to
// even: 0.545 at 2 places is 54.5 and gives 54, 0.555 is 55.5 and gives 56. Any digit beyond the
// tie decides, so 0.0500001 at 1 place gives 1. Values too large for the result stop at the limit,
// as 1e30 does.
TEST(RtlTest, ScaledTextsRoundTheTypedDecimalDigits) {
  struct Case {
    const char* text;
    int places;
    int64_t value;
  } const cases[] = {
      {"0.545", 2, 54},   {"0.555", 2, 56},       {"0.565", 2, 56},        {"1.005", 2, 100},
      {"2.25", 1, 22},    {"2.35", 1, 24},        {"-2.25", 1, -22},       {"-0.545", 2, -54},
      {"0.05", 1, 0},     {"0.0500001", 1, 1},    {"0.15", 1, 2},          {"25.04", 1, 250},
      {" 25.5 ", 1, 255}, {"+6553.5", 1, 65535},  {"1e2", 1, 1000},        {"15E-2", 1, 2},
      {"7", 0, 7},        {"2.5", 0, 2},          {"3.5", 0, 4},           {".5", 1, 5},
      {"5.", 1, 50},      {"000.0450", 2, 4},     {"1e-300", 2, 0},        {"0", 3, 0},
      {"0.0", 0, 0},      {"1e30", 1, INT64_MAX}, {"-1e30", 1, INT64_MIN}, {"0e300", 2, 0},
  };
  for (const Case& c : cases) {
    int64_t v = -99;
    EXPECT_TRUE(TryStrToScaled(c.text, c.places, v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text << " at " << c.places;
  }
  // 1e400 is refused, not limited as 1e30 is, which matches TryStrToFloat.
  for (const char* bad : {"", "abc", "1,5x", "$10", "1e", "1e400", "."}) {
    int64_t v = -99;
    EXPECT_FALSE(TryStrToScaled(bad, 1, v)) << bad;
    EXPECT_EQ(v, -99);
  }
  // Every three-decimal tie of a tune length, 0.005 .. 25.505, goes to the
  // even neighbour (the nearest doubles would send 144 of them the other way).
  for (int k = 0; k <= 2550; ++k) {
    // Adding 100 and dropping the first digit keeps two decimals: k = 5 gives 105, then "05", and
    // the text 0.055.
    const std::string text = std::to_string(k / 100) + "." + std::to_string(100 + k % 100).substr(1) + "5";
    int64_t v = -1;
    ASSERT_TRUE(TryStrToScaled(text, 2, v)) << text;
    // For k = 54 the text is 0.545 and 54 stays; for k = 55 it is 0.555 and goes up to 56.
    EXPECT_EQ(v, k % 2 == 0 ? k : k + 1) << text;
  }
  int32_t v32 = 0;
  // 1e12 at one place is 1e13, far above 32 bits, so the result is limited and the call still
  // succeeds.
  EXPECT_TRUE(TryStrToScaled32("1e12", 1, v32));
  EXPECT_EQ(v32, INT32_MAX);
  EXPECT_TRUE(TryStrToScaled32("-0.545", 2, v32));
  EXPECT_EQ(v32, -54);
}

// A tie is exact only if the double holds it exactly: 0.25 does and gives 0.3, while 0.35 is
// stored slightly low and gives 0.3 too. A negative value that rounds to zero loses its sign, so
// -0.04 becomes 0.0.
TEST(RtlTest, FixedTextsRoundTheBinaryValueWithExactTiesAwayFromZero) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } const cases[] = {
      {25.5, 1, "25.5"},
      {3.5, 2, "3.50"},
      {-1.25, 3, "-1.250"},
      {7.6, 0, "8"},
      {-0.04, 1, "0.0"},
      {1234567.0, 1, "1234567.0"},
      // Exact ties go away from zero.
      {25 / 100.0, 1, "0.3"},
      {75 / 100.0, 1, "0.8"},
      {-25 / 100.0, 1, "-0.3"},
      {125 / 1000.0, 2, "0.13"},
      {0.625, 2, "0.63"},
      {-0.875, 2, "-0.88"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.5, 0, "1"},
      {9.75, 1, "9.8"},
      {-9.75, 1, "-9.8"},
      {99.75, 1, "99.8"},
      {0.0625, 3, "0.063"},
      // Not exact ties: the stored value decides.
      {35 / 100.0, 1, "0.3"},  // just below 0.35
      {45 / 100.0, 1, "0.5"},  // just above 0.45
      {9.95, 1, "9.9"},        // just below
      {99.95, 1, "100.0"},     // just above
      {57 / 100.0, 1, "0.6"},
      {-0.05, 1, "-0.1"},  // just above 0.05 in magnitude
      {0.25, 2, "0.25"},
      {0.25, 3, "0.250"},
      // Carries through every digit.
      {9.96, 1, "10.0"},
      {-999.95, 1, "-1000.0"},  // just above in magnitude
      {0.0, 1, "0.0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FloatToStrFixed(c.value, c.decimals), c.text) << c.value << " / " << c.decimals;
  // Rounding to integers stays halves-to-even.
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  // 0.25 * 10 is exactly 2.5 and rounds to 2, yet FloatToStrFixed shows 0.25 as 0.3. Scaling and
  // rounding to an integer therefore cannot replace it.
  EXPECT_EQ(RoundHalfEven(0.25 * 10), 2);
}

// The second argument is a minimum width: short numbers get leading zeros, long ones are never
// cut. Negative numbers show their 32-bit pattern, so -1 has eight digits although two were asked
// for.
TEST(RtlTest, HexTexts) {
  EXPECT_EQ(IntToHex(5, 4), "0005");
  EXPECT_EQ(IntToHex(255, 1), "FF");
  EXPECT_EQ(IntToHex(0, 0), "0");
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHex(0xABC, 6), "000ABC");
}

// A start below 1 counts as 1 and does not shorten the count, so Copy(s, -4, 2) still gives two
// characters. A count past the end is cut, and a start past the end or a count of zero or less
// gives an empty string.
TEST(RtlTest, CopyIsOneBased) {
  const std::string s = "abcdef";
  EXPECT_EQ(Copy(s, 1, 3), "abc");
  EXPECT_EQ(Copy(s, 3, 2), "cd");
  EXPECT_EQ(Copy(s, 5, 100), "ef");
  EXPECT_EQ(Copy(s, 0, 2), "ab");
  EXPECT_EQ(Copy(s, -4, 2), "ab");
  EXPECT_EQ(Copy(s, 7, 1), "");
  EXPECT_EQ(Copy(s, 2, 0), "");
  EXPECT_EQ(Copy(s, 2, -1), "");
}

TEST(RtlTest, Windows1250UpperHalf) {
  // Every upper byte: one line of 16 code points per row of the code page.
  const char32_t table[128] = {
      0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
      0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  //
      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
      0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  //
      0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
      0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  //
      0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
      0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  //
      0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
      0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  //
      0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
      0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  //
      0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
      0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  //
      0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
      0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  //
  };
  for (int b = 0; b < 256; ++b) {
    const char32_t expected = b < 0x80 ? char32_t(b) : table[b - 0x80];
    EXPECT_EQ(Cp1250ToUnicode(uint8_t(b)), expected) << b;
    uint8_t back = 0;
    // An ASSERT, since back means nothing after a failed conversion.
    ASSERT_TRUE(UnicodeToCp1250(expected, back)) << b;
    EXPECT_EQ(back, b);
  }
}

TEST(RtlTest, Windows1250AndUtf8Texts) {
  const std::string czech = "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2";  // cp1250 bytes
  const std::string utf8 = "Příliš žluťoučký kůň";
  EXPECT_EQ(Cp1250ToUtf8(czech), utf8);
  EXPECT_EQ(Utf8ToCp1250(utf8), czech);
  EXPECT_EQ(Cp1250ToUtf8(uint8_t(0x80)), "€");
  EXPECT_EQ(Cp1250ToUtf8(uint8_t('A')), "A");
  // No byte for these: Cyrillic, an emoji, a broken sequence.
  EXPECT_EQ(Utf8ToCp1250("\xD0\x96"), "?");
  // The literal is split because b is a hexadecimal digit and would otherwise join the escape
  // before it. The four bytes of the emoji give one replacement character, not four.
  EXPECT_EQ(Utf8ToCp1250("a\xF0\x9F\x98\x80"
                         "b",
                         '.'),
            "a.b");
  // C3 needs a continuation byte and a is none: the lone byte is replaced and a is kept as a
  // character of its own.
  EXPECT_EQ(Utf8ToCp1250("\xC3"
                         "a"),
            "?a");
}

// The precision counts significant digits. A number with more digits before the point than that
// takes the exponent form, so 100 at 2 gives 1E2. Small numbers stay plain down to 0.00001 and
// switch at 0.000001. Trailing zeros go, also after a carry: 9.9999999 at 3 gives 10.
TEST(Rtl, FloatToStrGeneral) {
  struct Case {
    double value;
    int precision;
    const char* text;
  } cases[] = {
      {0, 15, "0"},           {1.5, 15, "1.5"},        {-2, 15, "-2"},
      {0.1f, 7, "0.1"},       {0.1f, 15, "0.100000001490116"},
      {100, 2, "1E2"},        {1000, 3, "1E3"},        {1.5e20, 15, "1.5E20"},
      {0.00001, 15, "0.00001"}, {0.000001, 15, "1E-6"}, {-0.000123, 15, "-0.000123"},
      {123456.789, 7, "123456.8"}, {9.9999999, 3, "10"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FloatToStrGeneral(c.value, c.precision), c.text) << c.value << " / " << c.precision;
  }
  EXPECT_EQ(FloatToStrGeneral(std::nan(""), 7), "Nan");
}

// The first column holds a minus or a blank, so the columns line up. One digit before the point
// and sixteen after make 17 significant digits, enough for a double to read back exactly.
TEST(Rtl, FloatToStrWrite) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {20.0, " 2.0000000000000000E+001"},
      {0.0, " 0.0000000000000000E+000"},
      {-0.0, " 0.0000000000000000E+000"},
      {-1.5, "-1.5000000000000000E+000"},
      {0.1f, " 1.0000000149011612E-001"},
      {3.0517578125e-05, " 3.0517578125000000E-005"},
      {9.99999999999999999e99, " 1.0000000000000000E+100"},
      {-123456.75, "-1.2345675000000000E+005"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FloatToStrWrite(c.value), c.text) << c.value;
    double back = 0;
    ASSERT_TRUE(TryStrToFloat(c.text, back)) << c.text;
    // Negative zero is written without its sign and still passes, because 0.0 and -0.0 compare
    // equal.
    EXPECT_EQ(back, c.value) << c.text;
  }
  EXPECT_EQ(FloatToStrWrite(-std::numeric_limits<double>::infinity()), "-Inf");
}

}  // namespace
}  // namespace vemo
