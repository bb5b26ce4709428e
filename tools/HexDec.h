// The hex/dec translator's conversions: one byte string shown as hexadecimal,
// decimal and text. A field is read as at most 255 bytes of its UTF-8 text;
// numbers are unsigned 64-bit. The text view is a raw byte string whose bytes
// below 32 stand as "?".
#pragma once

#include <string>

namespace vemo {

constexpr size_t kHexDecMaxBytes = 255;

// The other two fields, or !ok when the field's text cannot be read.
struct HexDecConversion {
  bool ok = false;
  std::string hex;
  std::string dec;
  std::string text;
};

// Without a blank every two digits are a byte; with one, every blank-separated
// group of up to 16 digits is a number.
HexDecConversion FromHexText(const std::string& hex);
// Blank-separated decimal numbers up to 18446744073709551615.
HexDecConversion FromDecText(const std::string& dec);
// Every byte of the text; always readable.
HexDecConversion FromTextText(const std::string& text);

}  // namespace vemo
