/*
 * Splits, checks and cuts UTF-8 byte strings, and chooses between UTF-8 and Windows-1250 for a
 * device's text. IsValidUtf8 is the gate: FieldPrefix and DeviceBytesToText ask it first, and
 * DeviceTextBytes compares against what DeviceBytesToText shows.
 */
#include "platform/Utf8.h"

#include <cstdint>

#include "platform/Rtl.h"

namespace vemo {

std::vector<std::string> Utf8Chars(const std::string& text) {
  std::vector<std::string> chars;
  for (char c : text) {
    // A continuation byte with no character before it becomes an element of its own, so joining
    // the list gives the input back even for broken UTF-8.
    if ((uint8_t(c) & 0xC0) != 0x80 || chars.empty())
      chars.emplace_back(1, c);
    else
      chars.back() += c;
  }
  return chars;
}

namespace {
// Bytes of the character starting with `lead`, 0 when it cannot start one.
size_t Utf8Length(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}
}  // namespace

bool IsValidUtf8(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const uint8_t b = uint8_t(bytes[i]);
    const size_t n = Utf8Length(b);
    if (n == 0 || i + n > bytes.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((uint8_t(bytes[i + k]) & 0xC0) != 0x80) return false;
    if (n > 1) {
      const uint8_t b1 = uint8_t(bytes[i + 1]);
      if ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 > 0x9F) || (b == 0xF0 && b1 < 0x90) ||
          (b == 0xF4 && b1 > 0x8F))
        return false;
    }
    i += n;
  }
  return true;
}

std::string Utf8Prefix(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // The text is longer than the limit here, so text[end] exists. "aé" (61 C3 A9) cut at 2 bytes
  // steps back from A9 to C3 and gives "a".
  size_t end = maxBytes;
  // Back over continuation bytes to the start of the character that is cut.
  while (end > 0 && (uint8_t(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string FieldPrefix(const std::string& text, size_t maxBytes) {
  return IsValidUtf8(text) ? Utf8Prefix(text, maxBytes) : text.substr(0, maxBytes);
}

std::string DeviceBytesToText(const std::string& bytes) {
  return IsValidUtf8(bytes) ? bytes : Cp1250ToUtf8(bytes);
}

std::string DeviceTextBytes(const std::string& shown, const std::string& held) {
  return shown == DeviceBytesToText(held) ? held : shown;
}

}  // namespace vemo
