#include "devices/phones/SeznamVolani.h"

#include <array>
#include <string_view>

#include "mainwindow/Devices.h"

namespace vemo {

namespace {

// The letters of the bytes 0x7B..0x8A, in byte order.
constexpr std::array<std::string_view, 16> kDisplayLetters = {
    "á", "č", "ď", "é", "ě", "í", "ľ", "ň", "ó", "ř", "š", "ť", "ú", "ů", "ý", "ž"};
constexpr uint8_t kFirstDisplayLetter = 0x7B;

// Length of the UTF-8 character that starts with `lead` (1 for a stray byte).
size_t Utf8Length(uint8_t lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string TextToDisplayBytes(const std::string& text, size_t maxBytes) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t n = std::min(Utf8Length(uint8_t(text[i])), text.size() - i);
    const std::string_view ch(text.data() + i, n);
    std::string bytes(ch);
    for (size_t k = 0; k < kDisplayLetters.size(); ++k)
      if (ch == kDisplayLetters[k]) bytes = std::string(1, char(kFirstDisplayLetter + k));
    if (out.size() + bytes.size() > maxBytes) break;
    out += bytes;
    i += n;
  }
  return out;
}

std::string DisplayBytesToText(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    const uint8_t b = uint8_t(c);
    if (b >= kFirstDisplayLetter && b < kFirstDisplayLetter + kDisplayLetters.size())
      out += kDisplayLetters[b - kFirstDisplayLetter];
    else
      out += c;
  }
  return out;
}

std::string AlarmPatternText(int32_t value) {
  std::string s;
  for (int bit = 7; bit >= 0; --bit) s += (value >> bit) & 1 ? '1' : '0';
  return s;
}

bool ParseAlarmPattern(const std::string& text, int32_t& value) {
  if (text.size() != 8) return false;
  int32_t v = 0;
  for (size_t i = 0; i < 8; ++i) {
    if (text[i] != '0' && text[i] != '1') return false;
    if (text[i] == '1') v |= 1 << (7 - i);
  }
  value = v;
  return true;
}

int32_t DefaultAlarmPassword() {
  int32_t v = 0;
  if (ParseAlarmPattern(DeviceList().DefaultAlarmPassword, v)) return v;
  ParseAlarmPattern(kShippedDefaultAlarmPassword, v);
  return v;
}

}  // namespace vemo
