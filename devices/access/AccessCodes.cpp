/*
 * Translates between the stored and the shown forms of access-list entries: type and role names to
 * numbers, hex card codes to decimal displays, and list lines to fields. Two constant tables serve
 * the lookups in both directions, and the other functions work on their arguments alone. Bad input
 * gives a plain result such as false, -1, 0 or an empty text, so callers must test for it.
 */
#include "devices/access/AccessCodes.h"

#include <array>
#include <utility>

#include "platform/Random.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

using Named = std::pair<int32_t, const char*>;

// The codes have gaps, for example 9 and 36, so the tables are searched and not indexed. Codes and
// names must each stay unique, because the first match wins.
constexpr std::array<Named, 16> kCardTypes = {{
    {1, "MiFare 1k"},
    {2, "MiFare Pro"},
    {3, "MiFare UL"},
    {4, "MiFare 4k"},
    {5, "MiFare ProX"},
    {6, "DesFire"},
    {7, "MiFare 1k7"},
    {8, "MiFare 4k7"},
    {10, "Jiná MiFare"},
    {32, "RFID 125 kHz"},
    {33, "Bluetooth"},
    {34, "Wiegand26"},
    {35, "Wiegand34"},
    {37, "Heslo"},
    {48, "WiegandRaw"},
    {64, "iButton"},
}};
// Must equal the code of the "Heslo" row above, since IsCardTypeName uses it to leave that row
// out.
constexpr int32_t kPasswordCodeType = 37;

constexpr std::array<Named, 4> kRoles = {{
    {1, "Uživatel"},
    {3, "Master"},
    {4, "Delete"},
    {6, "Jmenovka"},
}};

template <size_t N>
int32_t CodeOf(const std::array<Named, N>& table, const std::string& name) {
  for (const Named& n : table)
    if (name == n.second) return n.first;
  return -1;
}

template <size_t N>
std::string NameOf(const std::array<Named, N>& table, int32_t code) {
  for (const Named& n : table)
    if (code == n.first) return n.second;
  return {};
}

// Raising the whole range a to z is harmless: 'g' becomes 'G', which still fails the A to F test.
bool IsHexDigit(char c) {
  if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

}  // namespace

// A negative count is refused before the cast, which would turn it into a huge size.
bool IsDecimalCode(const std::string& text, int32_t count) {
  if (count < 0 || text.size() != size_t(count)) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool IsHexCode(const std::string& text, int32_t count) {
  // Count 4 demands 8 digits. Count 0 skips the length test, so the evenness test below is the
  // only limit and the empty text passes.
  if (count != 0 && (count < 0 || text.size() != 2 * size_t(count))) return false;
  if (text.size() % 2 != 0) return false;
  for (char c : text)
    if (!IsHexDigit(c)) return false;
  return true;
}

int32_t NameToCardType(const std::string& name) {
  return CodeOf(kCardTypes, name);
}

std::string CardTypeToName(int32_t code) {
  return NameOf(kCardTypes, code);
}

bool IsCardTypeName(const std::string& name) {
  const int32_t code = NameToCardType(name);
  return code >= 0 && code != kPasswordCodeType;
}

int32_t NameToAccessRole(const std::string& name) {
  return CodeOf(kRoles, name);
}

std::string AccessRoleToName(int32_t code) {
  return NameOf(kRoles, code);
}

// `first` must be at least 1. In "1A2B3C", first 3 and count 2 select "2B", which gives 43. Beyond
// 8 significant digits only the low 32 bits remain. A result of 0 can mean a real zero or unusable
// digits.
uint32_t HexDigitsValue(const std::string& code, size_t first, size_t count) {
  if (code.size() < first - 1 + count) return 0;
  uint32_t v = 0;
  for (size_t i = first - 1; i < first - 1 + count; ++i) {
    char c = code[i];
    if (c >= 'a' && c <= 'f') c = char(c - 'a' + 'A');
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return 0;
    }
    v = v * 16 + uint32_t(d);
  }
  return v;
}

// For "0012345678", TwoNumbers reads "34" and "5678" and shows "52,22136"; Decimal4 reads
// "12345678" and shows "0305419896". A code shorter than 10 characters shows a zero for the part
// it lacks.
std::string ConvertCardCode(const std::string& code, CodeDisplay mode) {
  switch (mode) {
    case CodeDisplay::TwoNumbers:
      return std::to_string(HexDigitsValue(code, 5, 2)) + "," +
             std::to_string(HexDigitsValue(code, 7, 4));
    case CodeDisplay::Decimal4: {
      std::string s = std::to_string(HexDigitsValue(code, 3, 8));
      // The largest 32-bit value has 10 digits, so the result is always exactly 10 long.
      return std::string(s.size() < 10 ? 10 - s.size() : 0, '0') + s;
    }
    case CodeDisplay::HardwareId:
      break;
  }
  return code;
}

// Only ASCII letters are folded; accented letters in UTF-8 must match byte for byte.
bool SameTextAscii(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

// "a;;b" gives "a" and "b", so a skipped empty field moves the later ones forward. Use
// SplitAllFields where positions matter. The loop ends because the last field sets pos to one past
// the line's length.
std::vector<std::string> SplitListFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t pos = 0;
  while (pos <= line.size()) {
    size_t end = line.find(';', pos);
    if (end == std::string::npos) end = line.size();
    if (end > pos) fields.push_back(line.substr(pos, end - pos));
    pos = end + 1;
  }
  return fields;
}

std::string ListField(const std::vector<std::string>& fields, size_t index) {
  return index < fields.size() ? fields[index] : std::string();
}

// "01020304050607080900" gives "1234567890". Any other length passes unchanged, and the dropped
// characters are not checked.
std::string ImportedCode(const std::string& field) {
  if (field.size() != 20) return field;
  std::string even;
  for (size_t k = 1; k < field.size(); k += 2) even += field[k];
  return even;
}

bool DecimalTextIn(const std::string& text, int32_t max) {
  int32_t v = 0;
  return TryStrToInt(text, v) && v >= 0 && v <= max;
}

// The "$" prefix marks the text as hexadecimal for TryStrToInt. The value is signed, so the lower
// bound has to be tested as well.
bool HexTextIn(const std::string& text, int32_t max) {
  int32_t v = 0;
  return TryStrToInt("$" + text, v) && v >= 0 && v <= max;
}

}  // namespace vemo
