#include "devices/access/AccessCodes.h"

#include <array>
#include <utility>

namespace vemo {
namespace {

using Named = std::pair<int32_t, const char*>;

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

bool IsHexDigit(char c) {
  if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

}  // namespace

bool IsDecimalCode(const std::string& text, int32_t count) {
  if (count < 0 || text.size() != size_t(count)) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool IsHexCode(const std::string& text, int32_t count) {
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

}  // namespace vemo
