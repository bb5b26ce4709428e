/*
 * Converts numbers to and from text, rounds, and translates between CP1250 and UTF-8, without
 * using the locale. The parsers and UnicodeToCp1250 report failure through their result and leave
 * the output argument untouched; the Def variants turn that failure into the caller's default.
 * Both integer widths share one parser. Scaled parsing lets the float parser check the syntax,
 * then works on the decimal digits themselves so that binary rounding cannot disturb a tie.
 */
#include "platform/Rtl.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace vemo {

namespace {

// Letters beyond F still get values (G is 16), and anything else gets 99. Both are at or above
// every base ParseInteger uses, so its single d >= base test rejects them.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

size_t SkipBlanks(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return i;
}

// Integer of `bits` width (32 or 64) as the raw two's-complement bits.
bool ParseInteger(const std::string& s, int bits, uint64_t& bitsOut) {
  size_t i = SkipBlanks(s);
  const size_t n = s.size();
  bool negative = false;
  // The sign comes before the base prefix: "-$10" is -16, while "$-10" fails at the '-'.
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  if (i < n) {
    if (s[i] == '$' || s[i] == 'x' || s[i] == 'X') {
      base = 16;
      ++i;
    } else if (s[i] == '0' && i + 1 < n && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
      base = 16;
      i += 2;
    } else if (s[i] == '%') {
      base = 2;
      ++i;
    } else if (s[i] == '&') {
      base = 8;
      ++i;
    }
  }
  // Empty text, a lone sign and a bare prefix such as "0x" end here.
  if (i >= n) return false;
  // 64 bits are handled apart because shifting a 64-bit value by 64 is undefined.
  const uint64_t mask = bits == 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
  // Decimal keeps to the signed range; other bases may use every bit.
  const uint64_t limit = base == 10 ? (uint64_t(1) << (bits - 1)) - (negative ? 0 : 1) : mask;
  uint64_t acc = 0;
  for (; i < n; ++i) {
    const int d = DigitValue(s[i]);
    if (d >= base) return false;
    // Tests for overflow before multiplying. With the 32-bit limit 2147483647 and acc 214748364,
    // digit 7 passes, but digit 8 gives (limit - 8) / 10 = 214748363 and fails. After a minus the
    // limit is one higher, so "-2147483648" is accepted.
    if (acc > (limit - d) / base) return false;
    acc = acc * base + d;
  }
  if (negative) acc = (~acc + 1) & mask;
  bitsOut = acc;
  return true;
}

// Entry i belongs to byte 0x80 + i. UnicodeToCp1250 searches the same table backwards, so the
// order of the entries matters in both directions.
constexpr char16_t kCp1250Upper[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Picks the sequence length from the size of cp: 0x20AC takes the three-byte branch and becomes E2
// 82 AC. Surrogates are not checked for; the callers pass only values from Cp1250ToUnicode.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Next code point of `s` from `i`; false (and one byte consumed) when broken.
bool NextCodePoint(const std::string& s, size_t& i, char32_t& cp) {
  // The caller must make sure that i is inside the string.
  const auto b0 = static_cast<uint8_t>(s[i++]);
  if (b0 < 0x80) {
    cp = b0;
    return true;
  }
  int extra;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return false;
  }
  // The continuation bytes are read through j, and i moves only on success. After a broken
  // sequence the next call therefore starts at the byte following the lead byte, and a valid
  // character there is not swallowed.
  size_t j = i;
  for (int k = 0; k < extra; ++k, ++j) {
    if (j >= s.size() || (static_cast<uint8_t>(s[j]) & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (static_cast<uint8_t>(s[j]) & 0x3F);
  }
  // min is the smallest code point that needs this length, so overlong forms such as C0 80 are
  // refused, along with surrogates and values above 0x10FFFF.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i = j;
  return true;
}

// True when `v` lies exactly halfway between two texts with `decimals`
// digits: 2 * |v| * 10^decimals is an odd integer. As 5^decimals is odd, that
// holds when the lowest set bit of |v| is 2^-(decimals + 1).
bool IsDecimalTie(double v, int decimals) {
  // Zero has no set bit, so the loop below would never end.
  if (v == 0) return false;
  int exp = 0;
  const double m = std::frexp(std::fabs(v), &exp);  // |v| = m * 2^exp, m in [0.5, 1)
  // A double has at most 53 significant bits, so this is an exact integer and |v| = mantissa *
  // 2^lowest. For 0.125, exp is -2 and lowest starts at -55; 52 shifts bring it to -3, which is a
  // tie at two decimals.
  auto mantissa = static_cast<uint64_t>(std::ldexp(m, 53));
  int lowest = exp - 53;
  while ((mantissa & 1) == 0) {
    mantissa >>= 1;
    ++lowest;
  }
  return lowest == -(decimals + 1);
}

// Adds one unit in the last digit of a decimal text ("-" and "." kept).
void RoundDigitsUp(std::string& text) {
  // Carries from right to left: "-9.9" turns into "-0.0", then the '1' goes in after the sign and
  // gives "-10.0". Text without a sign, such as "99", gets its '1' after the loop.
  for (size_t i = text.size(); i-- > 0;) {
    if (text[i] == '.') continue;
    if (text[i] < '0' || text[i] > '9') {
      text.insert(i + 1, 1, '1');
      return;
    }
    if (text[i] != '9') {
      ++text[i];
      return;
    }
    text[i] = '0';
  }
  text.insert(0, 1, '1');
}

}  // namespace

bool TryStrToInt(const std::string& s, int32_t& value) {
  uint64_t bits;
  if (!ParseInteger(s, 32, bits)) return false;
  // Going through uint32_t keeps the bit pattern, so "$FFFFFFFF" reads as -1.
  value = static_cast<int32_t>(static_cast<uint32_t>(bits));
  return true;
}

int32_t StrToIntDef(const std::string& s, int32_t defaultValue) {
  int32_t v;
  return TryStrToInt(s, v) ? v : defaultValue;
}

bool TryStrToInt64(const std::string& s, int64_t& value) {
  uint64_t bits;
  if (!ParseInteger(s, 64, bits)) return false;
  value = static_cast<int64_t>(bits);
  return true;
}

int64_t StrToInt64Def(const std::string& s, int64_t defaultValue) {
  int64_t v;
  return TryStrToInt64(s, v) ? v : defaultValue;
}

// The syntax is scanned by hand first, since from_chars would also take "inf" and "nan" and would
// stop quietly at trailing text. "5.", ".5" and blanks at either end are accepted; ".", "1e" and
// "1 2" are not.
bool TryStrToFloat(const std::string& s, double& value) {
  size_t i = SkipBlanks(s);
  const size_t n = s.size();
  const size_t start = i;
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  const size_t body = i;
  size_t digits = 0;
  while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  const size_t end = i;
  while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
  if (i != n) return false;
  // from_chars takes no "+" and is independent of the locale.
  double v = 0;
  const auto r = std::from_chars(s.data() + body, s.data() + end, v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow is not a number.
    const size_t e = s.find_first_of("eE", body);
    // from_chars reports both cases with the same error, so the exponent's sign decides: "1e-400"
    // becomes 0 and "1e400" fails.
    if (e == std::string::npos || s.find('-', e) == std::string::npos) return false;
    v = 0;
  } else if (r.ec != std::errc() || r.ptr != s.data() + end) {
    return false;
  }
  if (!std::isfinite(v)) return false;
  value = s[start] == '-' ? -v : v;
  return true;
}

double StrToFloatDef(const std::string& s, double defaultValue) {
  double v;
  return TryStrToFloat(s, v) ? v : defaultValue;
}

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4. For -2.5 the floor is -3, which is odd,
// so the result is -2.
double RoundHalfEvenF(double v) {
  if (!std::isfinite(v)) return v;
  const double f = std::floor(v);
  const double diff = v - f;
  if (diff < 0.5) return f;
  if (diff > 0.5) return f + 1;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

int64_t RoundHalfEven(double v) {
  if (std::isnan(v)) return 0;
  const double r = RoundHalfEvenF(v);
  // As a double this constant is 2^63, one above the largest int64_t. Both limits must be tested
  // before the cast, which is undefined for values out of range.
  if (r >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

int32_t RoundHalfEven32(double v) {
  return static_cast<int32_t>(std::clamp<int64_t>(RoundHalfEven(v), INT32_MIN, INT32_MAX));
}

// Computes the number times 10^places, rounded half to even, from the decimal text. "1.25" with
// places 1 gives digits 125 and exponent -1, so 12 with rest "5", which stays 12; "1.35" gives 13
// with rest "5" and becomes 14. Results beyond int64_t are pinned to its ends and still count as
// success.
bool TryStrToScaled(const std::string& s, int places, int64_t& value) {
  double checked = 0;
  if (!TryStrToFloat(s, checked)) return false;
  // The syntax is known good here: sign, digits with one separator, exponent.
  size_t i = SkipBlanks(s);
  const bool negative = s[i] == '-';
  if (s[i] == '+' || s[i] == '-') ++i;
  std::string digits;
  int64_t exponent = places;
  bool fraction = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      // Leading zeros are dropped, but those after the separator still lower the exponent: "0.05"
      // with places 2 ends as digits "5" and exponent 0, so 5.
      if (!(digits.empty() && c == '0')) digits += c;
      if (fraction) --exponent;
    } else if (c == '.' || c == ',') {
      fraction = true;
    } else {
      break;
    }
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    const bool down = s[i] == '-';
    if (s[i] == '+' || s[i] == '-') ++i;
    int64_t e = 0;
    // The cap keeps a long run of exponent digits from overflowing e, and bounds the zero padding
    // built from it below.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
      e = std::min<int64_t>(e * 10 + (s[i] - '0'), 1'000'000);
    exponent += down ? -e : e;
  }
  // digits x 10^exponent, the digits without leading zeros.
  const int64_t limit = std::numeric_limits<int64_t>::max();
  int64_t whole = 0;
  bool saturated = false;
  std::string rest;  // the digits below the units place
  if (exponent >= 0) {
    if (digits.empty()) {
      // Zero stays zero at any exponent.
    } else if (int64_t(digits.size()) + exponent > 19) {
      // The largest int64_t has 19 digits, so a longer number cannot fit. Deciding this here
      // avoids appending a huge run of zeros.
      saturated = true;
    } else {
      digits.append(size_t(exponent), '0');
    }
  } else {
    // Count of digits that stay left of the units boundary. Digits "5" with exponent -3 give -2,
    // so rest becomes "005" and the whole part is empty.
    const int64_t cut = int64_t(digits.size()) + exponent;
    if (cut <= 0) {
      rest = std::string(size_t(-cut), '0') + digits;
      digits.clear();
    } else {
      rest = digits.substr(size_t(cut));
      digits.resize(size_t(cut));
    }
  }
  if (!saturated)
    for (const char c : digits) {
      if (whole > (limit - (c - '0')) / 10) {
        saturated = true;
        break;
      }
      whole = whole * 10 + (c - '0');
    }
  if (saturated) {
    // "-9223372036854775808" also arrives here, because its magnitude is above limit, and the
    // minimum is its exact value.
    value = negative ? std::numeric_limits<int64_t>::min() : limit;
    return true;
  }
  if (!rest.empty()) {
    const bool above =
        rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    const bool tie = rest[0] == '5' && !above;
    // Rounding works on the magnitude and the sign is applied afterwards, so negative numbers
    // mirror positive ones. The test against limit keeps the increment from overflowing.
    if ((above || (tie && whole % 2 == 1)) && whole < limit) ++whole;
  }
  value = negative ? -whole : whole;
  return true;
}

bool TryStrToScaled32(const std::string& s, int places, int32_t& value) {
  int64_t v = 0;
  if (!TryStrToScaled(s, places, v)) return false;
  value = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  return true;
}

// Ties are rounded away from zero, where to_chars alone would pick the even digit. 0.125 at two
// decimals is printed as "0.125", cut to "0.12" and raised to "0.13"; 2.5 at none becomes "2.",
// then "2", then "3".
std::string FloatToStrFixed(double v, int decimals) {
  decimals = std::clamp(decimals, 0, 18);
  if (!std::isfinite(v)) return std::isnan(v) ? "Nan" : (v > 0 ? "+Inf" : "-Inf");
  // The largest double has 309 digits before the point; with a sign, the point and up to 19
  // decimals it still fits.
  char buf[400];
  std::string out;
  if (IsDecimalTie(v, decimals)) {
    // One more digit shows the tie exactly (it ends in 5); drop it and round
    // the magnitude up.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals + 1);
    out.assign(buf, r.ptr - 1);
    if (out.back() == '.') out.pop_back();
    RoundDigitsUp(out);
  } else {
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    out.assign(buf, r.ptr);
  }
  // A value that rounds to zero is shown without a sign.
  if (!out.empty() && out[0] == '-' && out.find_first_of("123456789") == std::string::npos)
    out.erase(0, 1);
  return out;
}

// Shows at most precision significant digits without trailing zeros, switching to an exponent when
// the number is too long or too small for plain notation.
std::string FloatToStrGeneral(double v, int precision) {
  precision = std::clamp(precision, 1, 18);
  if (!std::isfinite(v)) return std::isnan(v) ? "Nan" : (v > 0 ? "+Inf" : "-Inf");
  if (v == 0) return "0";
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific,
                               precision - 1);
  const std::string sci(buf, r.ptr);  // [-]d.ddde[+-]XX
  const size_t e = sci.find('e');
  const bool negative = sci[0] == '-';
  std::string digits;
  for (size_t i = negative ? 1 : 0; i < e; ++i) {
    if (sci[i] != '.') digits += sci[i];
  }
  // The exponent is taken from the rounded text, not from v: 9.99 at precision 2 prints as
  // 1.0e+01, so a carry into a new digit is already counted.
  const int exp = std::stoi(sci.substr(e + 1));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = negative ? "-" : "";
  // At precision 15, 1e15 has 16 whole digits and becomes "1E15". 0.00001 (exp -5) stays plain,
  // while 0.000001 becomes "1E-6".
  if (exp + 1 > precision || exp < -5) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(exp);
    return out;
  }
  if (exp < 0) return out + "0." + std::string(size_t(-exp - 1), '0') + digits;
  const size_t whole = size_t(exp) + 1;
  // Zeros stripped from the digits are put back when they belong to the whole part: 1200 has
  // digits "12" and whole 4.
  if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0');
  return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

// Writes 17 significant digits, enough for a double to read back unchanged, and an exponent of at
// least three digits. A blank stands in for the plus sign: 1.5 gives " 1.5000000000000000E+000".
// TryStrToFloat skips that blank.
std::string FloatToStrWrite(double v) {
  if (!std::isfinite(v)) return FloatToStrGeneral(v, 15);
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 16);
  std::string sci(buf, r.ptr);  // [-]d.dddde[+-]XX
  const size_t e = sci.find('e');
  std::string exp = sci.substr(e + 2);
  if (exp.size() < 3) exp.insert(0, 3 - exp.size(), '0');
  // Zero has no sign of its own.
  const bool negative = sci[0] == '-' && v != 0;
  const std::string mantissa = sci.substr(sci[0] == '-' ? 1 : 0, e - (sci[0] == '-' ? 1 : 0));
  return (negative ? "-" : " ") + mantissa + "E" + sci[e + 1] + exp;
}

int32_t HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// digits is a minimum width, never a cut: 10 with 4 digits gives "000A", and -1 gives "FFFFFFFF"
// at any width up to 8. Zero produces nothing in the loop, so the padding to at least one digit
// supplies its "0".
std::string IntToHex(int32_t v, int digits) {
  static const char kHex[] = "0123456789ABCDEF";
  digits = std::clamp(digits, 1, 255);
  std::string out;
  for (uint32_t u = static_cast<uint32_t>(v); u != 0; u >>= 4)
    out.insert(out.begin(), kHex[u & 15]);
  if (static_cast<int>(out.size()) < digits) out.insert(0, digits - out.size(), '0');
  return out;
}

// Positions are bytes counted from 1. An index below 1 is moved to 1 without shortening count, so
// index 0 with count 2 gives the first two bytes. Comparing count with what remains avoids adding
// index and count, which could overflow.
std::string Copy(const std::string& s, int64_t index, int64_t count) {
  if (index < 1) index = 1;
  const auto len = static_cast<int64_t>(s.size());
  if (count < 1 || index > len) return {};
  count = std::min(count, len - index + 1);
  return s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

char32_t Cp1250ToUnicode(uint8_t b) {
  return b < 0x80 ? b : kCp1250Upper[b - 0x80];
}

std::string Cp1250ToUtf8(uint8_t b) {
  std::string out;
  AppendUtf8(out, Cp1250ToUnicode(b));
  return out;
}

std::string Cp1250ToUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) AppendUtf8(out, Cp1250ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

bool UnicodeToCp1250(char32_t cp, uint8_t& b) {
  if (cp < 0x80) {
    b = static_cast<uint8_t>(cp);
    return true;
  }
  for (int i = 0; i < 128; ++i) {
    if (kCp1250Upper[i] == cp) {
      b = static_cast<uint8_t>(0x80 + i);
      return true;
    }
  }
  return false;
}

// A valid character that CP1250 lacks costs one replacement however many bytes it had, whereas a
// broken sequence is retried from its next byte and can yield several. The decode must come first
// in the condition, since cp is only usable when it succeeds.
std::string Utf8ToCp1250(const std::string& utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp;
    uint8_t b;
    if (NextCodePoint(utf8, i, cp) && UnicodeToCp1250(cp, b))
      out += static_cast<char>(b);
    else
      out += replacement;
  }
  return out;
}

}  // namespace vemo
