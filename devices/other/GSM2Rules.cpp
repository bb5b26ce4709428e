// The field rules of the gateway's form that need no widgets.
#include <algorithm>
#include <cctype>

#include "buslink/Fields.h"
#include "devices/other/GSM2.h"
#include "platform/Rtl.h"

namespace vemo {

bool ParseActionMessage(const std::string& text, std::array<uint8_t, 22>& data) {
  // Parsed into a local array first, so a refused text leaves data untouched.
  std::array<uint8_t, 22> parsed{};
  if (!ParseHexMessageText(text, parsed)) return false;
  data.fill(0xFF);
  // Byte 3 is the length: with 8 there, eight bytes are copied and the other fourteen stay 0xFF.
  if (!WithoutSpaces(text).empty()) std::copy_n(parsed.begin(), parsed[3], data.begin());
  return true;
}

bool ParseActionParams(const std::string& text, std::array<uint8_t, 22>& data) {
  std::vector<uint8_t> bytes;
  if (!ReadHexBytes(text, bytes) || bytes.size() > data.size()) return false;
  data.fill(0xFF);
  std::copy(bytes.begin(), bytes.end(), data.begin());
  return true;
}

// The reverse of the two parsers, split at the same TypAkce of 24 that ReadFields uses; from 24 on
// the 0xFF filler is shown as well.
std::string DataAkceText(const TGSM2& r) {
  const auto& d = r.DataAkce;
  size_t n = d.size();
  if (r.TypAkce < 24) {
    // What an empty message stores shows as an empty field again.
    if (std::all_of(d.begin(), d.end(), [](uint8_t b) { return b == 0xFF; })) return {};
    // Capped because an unset length byte of 0xFF would run past the 22 bytes.
    n = std::min<size_t>(d[3], d.size());
  }
  std::string s;
  for (size_t i = 0; i < n; ++i) s += (i ? " " : "") + HexByteText(d[i]);
  return s;
}

// Blanks at both ends are dropped and leading zeros are accepted: "00A0" gives 160. On false,
// value keeps what it had.
bool ReadHexByte(const std::string& text, int32_t& value) {
  std::string s = text;
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), blank));
  if (s.empty() || s.size() > 8) return false;
  int32_t v = 0;
  for (char c : s) {
    const int d = HexDigitValue(c);
    if (d < 0) return false;
    v = v * 16 + d;
  }
  if (v > 255) return false;
  value = v;
  return true;
}

bool ReadDTMFOpen(const std::string& text, int32_t& value) {
  if (text.size() != 1) return false;
  const char c = text[0];
  if (!std::isdigit(uint8_t(c)) && c != '#' && !(c >= 'A' && c <= 'D')) return false;
  value = uint8_t(c);
  return true;
}

std::string CheckGsmPIN(const std::string& pin) {
  if (pin.size() < 4 || pin.size() > 8) return "PIN může být dlouhý 4 až 8 znaků";
  for (char c : pin)
    if (!std::isdigit(uint8_t(c))) return "PIN smí obsahovat jen číslice (0-9)";
  return {};
}

std::string HexByteText(int32_t value) {
  // Works on the low eight bits: 160 gives "A0", and so does 0x1A0.
  static const char* const kDigits = "0123456789ABCDEF";
  return {kDigits[(value >> 4) & 15], kDigits[value & 15]};
}

}  // namespace vemo
