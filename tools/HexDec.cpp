/*
 * Converts the text of one translator field into the other two views. The number readers cut the
 * input to the byte limit, check its characters and return with ok still false as soon as
 * something cannot be read, so a caller must test ok before using the strings. The text view is
 * collected byte by byte and goes through DeviceBytesToText once at the end, because a multi-byte
 * character can only be recognised whole.
 */
#include "tools/HexDec.h"

#include <cstdint>
#include <vector>

#include "platform/Rtl.h"
#include "platform/Utf8.h"

namespace vemo {

namespace {

std::string Limited(const std::string& s) {
  return s.size() > kHexDecMaxBytes ? s.substr(0, kHexDecMaxBytes) : s;
}

// The bytes become text as a whole: UTF-8 when they are (what the text field
// gives back), else one Windows-1250 character each, never a replacement mark.
char Shown(uint8_t b) {
  return b < 32 ? '?' : char(b);
}

std::vector<std::string> Groups(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == ' ') {
      ++i;
      continue;
    }
    const size_t end = s.find(' ', i);
    out.push_back(s.substr(i, end == std::string::npos ? std::string::npos : end - i));
    i = end == std::string::npos ? s.size() : end;
  }
  return out;
}

// The bytes of upper-case hex digits, most significant first; an odd count
// makes the leading digit a byte of its own.
std::string DigitsText(const std::string& digits) {
  std::string text;
  size_t i = 0;
  if (digits.size() % 2) {
    text += Shown(uint8_t(HexDigitValue(digits[0])));
    i = 1;
  }
  for (; i + 1 < digits.size(); i += 2)
    text += Shown(uint8_t(HexDigitValue(digits[i]) * 16 + HexDigitValue(digits[i + 1])));
  return text;
}

// Builds the number from its lowest digit, padded with zeros to minDigits: 10 with two digits
// becomes "0A", and 0 becomes "00" instead of an empty string.
std::string HexDigits(uint64_t v, int minDigits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  while (v || int(s.size()) < minDigits) {
    s.insert(s.begin(), kDigits[v & 15]);
    v >>= 4;
  }
  return s;
}

}  // namespace

HexDecConversion FromHexText(const std::string& input) {
  const std::string hex = Limited(input);
  HexDecConversion r;
  for (char c : hex)
    if (c != ' ' && HexDigitValue(c) < 0) return r;
  if (hex.find(' ') == std::string::npos) {
    // A last single digit is a byte of its own: "ABC" gives AB and C, so "171 12 ". DigitsText
    // splits the other way and takes the leading digit alone.
    for (size_t i = 0; i < hex.size(); i += 2) {
      int v = HexDigitValue(hex[i]);
      if (i + 1 < hex.size()) v = v * 16 + HexDigitValue(hex[i + 1]);
      r.dec += std::to_string(v) + " ";
      r.text += Shown(uint8_t(v));
    }
    r.text = DeviceBytesToText(r.text);
    r.ok = true;
    return r;
  }
  for (const std::string& g : Groups(hex)) {
    // Sixteen digits fill the 64 bits; one more would push the top digit out of v.
    if (g.size() > 16) return r;
    uint64_t v = 0;
    for (char c : g) v = v * 16 + uint64_t(HexDigitValue(c));
    r.dec += std::to_string(v) + " ";
    r.text += DigitsText(g);
  }
  r.text = DeviceBytesToText(r.text);
  r.ok = true;
  return r;
}

HexDecConversion FromDecText(const std::string& input) {
  const std::string dec = Limited(input);
  HexDecConversion r;
  for (char c : dec)
    if (c != ' ' && (c < '0' || c > '9')) return r;
  for (const std::string& g : Groups(dec)) {
    uint64_t v = 0;
    for (char c : g) {
      const uint64_t d = uint64_t(c - '0');
      // Tested before multiplying, as the product would wrap. With v at 1844674407370955161 a next
      // digit 5 still fits, a 6 does not.
      if (v > (UINT64_MAX - d) / 10) return r;
      v = v * 10 + d;
    }
    const std::string digits = HexDigits(v, 2);
    r.hex += digits + " ";
    r.text += DigitsText(digits);
  }
  r.text = DeviceBytesToText(r.text);
  r.ok = true;
  return r;
}

HexDecConversion FromTextText(const std::string& input) {
  const std::string text = Limited(input);
  HexDecConversion r;
  for (char c : text) {
    r.hex += IntToHex(uint8_t(c), 2) + " ";
    r.dec += std::to_string(uint8_t(c)) + " ";
  }
  r.ok = true;
  return r;
}

}  // namespace vemo
