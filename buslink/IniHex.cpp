#include "buslink/IniHex.h"

#include <string>

namespace vemo {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// One or two digits; 0 when empty or not hexadecimal.
uint8_t PairValue(std::string_view pair) {
  int value = 0;
  for (char c : pair) {
    const int d = HexDigit(c);
    if (d < 0) return 0;
    value = value * 16 + d;
  }
  return uint8_t(value);
}

}  // namespace

void WriteIniHexBytes(IniFile& ini, std::string_view section, std::string_view key,
                      const uint8_t* data, int32_t count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string value;
  value.reserve(count > 0 ? size_t(count) * 2 : 0);
  for (int32_t i = 0; i < count; ++i) {
    value += kDigits[data[i] >> 4];
    value += kDigits[data[i] & 15];
  }
  ini.WriteString(section, key, value);
}

void ReadIniHexBytes(const IniFile& ini, std::string_view section, std::string_view key,
                     uint8_t* data, int32_t count, std::string_view def) {
  if (count <= 0) return;
  std::string s = ini.ReadString(section, key, def);
  if (s.size() < def.size()) s.append(def.substr(s.size()));
  // Padding stops at 2 * count - 2: a value one digit short keeps its last
  // digit alone ("12AB3" ends in 0x03), as the stored files expect.
  const size_t padded = size_t(count) * 2 - 2;
  if (!s.empty() && s.size() < padded) s.append(padded - s.size(), '0');
  const std::string_view text(s);
  for (int32_t i = 0; i < count; ++i) {
    const size_t at = size_t(i) * 2;
    data[i] = at < text.size() ? PairValue(text.substr(at, 2)) : 0;
  }
}

}  // namespace vemo
