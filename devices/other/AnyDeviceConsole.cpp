// The rules of the generic form and its service console that need no window:
// the ID typed into the grid, the lamp colours, the parameter texts the
// console's controls give their scripts, the debug commands and the log
// writer's spacing.
#include <algorithm>
#include <cstdio>

#include "devices/other/AnyDevice.h"
#include "devices/other/AnyDeviceServis.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

constexpr size_t kParameterMax = 255;

// Strips spaces only, so tabs and line ends stay; a text of nothing but spaces gives an empty
// string.
std::string TrimSpaces(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

// An empty name covers a missing description as well as one without an ID parameter, since the
// search clears it in both cases. A row with the right name but an unusable value does not end the
// loop, so a later row of that name can still give the ID.
int32_t GetGridDeviceId(const TGrid& grid, int32_t type) {
  std::string name;
  int32_t memory = 0;
  FindDevIdParameter(type, name, memory);
  if (name.empty()) name = "ID";
  for (const TGridRow& row : grid) {
    int32_t id = 0;
    if (row.Popis == name && TryStrToInt(row.Hodnota, id) && id >= 1 && id <= 254) return id;
  }
  return 0;
}

int32_t LampOnColor(int32_t offColor) {
  const int32_t r = offColor & 0xFF, g = (offColor >> 8) & 0xFF, b = (offColor >> 16) & 0xFF;
  const int32_t m = std::max({r, g, b});
  if (m == 0) return 0xFFFFFF;
  // The divisor sets the scale: 32768 is green 128, so d is 128 and green becomes 128 * 255 / 128
  // = 255. With a channel at 255 already, d = 170 raises the others by half, 100 to 150, and min
  // caps the full one.
  const int32_t d = m == 255 ? 170 : m;
  const auto scale = [d](int32_t c) { return std::min(255, c * 255 / d); };
  return scale(r) | (scale(g) << 8) | (scale(b) << 16);
}

std::string DecodeDescription(int32_t type, const TAnyDevice& record) {
  DeviceDescription d;
  if (LoadDeviceDescription(type, d) != DeviceDescription::Ok) return {};
  std::string text;
  const pugi::xml_node eeprom = d.Child("EEPROM");
  ExtractDescriptionText(text, eeprom, record.Eeprom,
                         ReadMemoryInfo(eeprom, MemoryKind::EEPROM).Size);
  if (text.empty()) {
    const pugi::xml_node flash = d.Child("FLASH");
    ExtractDescriptionText(text, flash, record.Flash,
                           ReadMemoryInfo(flash, MemoryKind::FLASH).Size);
  }
  return text;
}

// Spaces go first, then the text is cut, padded with zeros on the left and checked: "1 2" with
// length 2 gives "0012", an empty field with length 1 gives "00". Digits beyond the width are
// kept. On false the caller's parameter stays untouched.
bool HexCommandParameter(const std::string& field, int32_t length, std::string& parameter) {
  if (length < 1 || length > 128) length = 1;
  std::string digits;
  for (char c : field)
    if (c != ' ') digits += c;
  if (digits.size() > kParameterMax) digits.resize(kParameterMax);
  // 128 bytes would need 256 digits, one more than a parameter text holds.
  const size_t width = std::min(size_t(2 * length), kParameterMax);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  if (!IsHexText(digits)) return false;
  parameter = digits;
  return true;
}

std::string GroupValueText(const std::vector<GroupMember>& members, bool lamps) {
  if (members.empty()) return {};
  uint32_t value = 0;
  int32_t highest = 0;
  for (const GroupMember& m : members) {
    // The remainder of a negative number is negative in C++, so 32 is added before the second one:
    // -1 becomes 31, and the shift below stays within 0..31.
    const int32_t bit = ((m.Bit % 32) + 32) % 32;
    highest = std::max(highest, bit);
    if (m.Set) value |= uint32_t(1) << bit;
  }
  // The width follows the highest bit of the group, set or not, so it does not change with the
  // values. Bits 0 and 9 set give 0x201 and four digits, "0201"; for lamps "000201".
  const int32_t digits = 2 * (highest / 8 + 1) + (lamps ? 2 : 0);
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", int(digits), unsigned(value));
  return text;
}

DebugActions ParseDebugCommands(const std::string& commands, int32_t deviceId) {
  DebugActions a;
  const auto has = [&commands](const char* word) {
    return commands.find(word) != std::string::npos;
  };
  a.Start = has("Start");
  a.Stop = has("Stop");
  a.Toggle = has("Toggle");
  a.Clear = has("Clear");
  const size_t at = commands.find("Filter=");
  a.Filter = at != std::string::npos;
  // Only the first filter counts, and its value runs to the next ";" or the end. A value that is
  // neither "ID" nor 0..255 leaves SourceFilter at its initial value while Filter is still set.
  if (a.Filter) {
    const size_t from = at + 7;
    const size_t end = commands.find(';', from);
    const std::string value =
        commands.substr(from, end == std::string::npos ? std::string::npos : end - from);
    int32_t v = 0;
    if (value == "ID")
      a.SourceFilter = deviceId;
    else if (TryStrToInt(value, v) && v >= 0 && v <= 255)
      a.SourceFilter = v;
  }
  return a;
}

std::vector<DissectPiece> LogPieces(const std::vector<DissectPiece>& pieces) {
  std::vector<DissectPiece> out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    DissectPiece p{TrimSpaces(pieces[i].text), pieces[i].cls};
    if (p.text.empty()) continue;
    // A label keeps no space after its "=", so "ID=" and " 5 " come out as "ID=" and "5 ". A last
    // piece ending in "=" has no value to join and gets the space.
    const bool label = p.text.back() == '=' && i + 1 < pieces.size();
    if (!label) p.text += ' ';
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace vemo
