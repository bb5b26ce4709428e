/*
 * Counts chip names upward and moves permission-name lists between memory and text files. Loading
 * reads the whole file under the size limit and splits it into names; saving turns the names back
 * into lines before the safe write. A name's position ties it to its permission, so blank lines
 * are kept as empty names.
 */
#include "devices/access/CardPage.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/SafeFile.h"

namespace vemo {

std::string NextChipName(const std::string& name, bool keepWidth) {
  size_t start = name.size();
  while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
  if (start == name.size()) return name;
  // Decimal addition on the digits themselves: no overflow however long.
  std::string digits = name.substr(start);
  // Carries from the right: each trailing 9 turns to 0, and i stops just behind the digit to
  // raise. With i at 0 all were nines, so 99 becomes 00 and then 100.
  size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i == 0)
    digits.insert(digits.begin(), '1');
  else
    ++digits[i - 1];
  if (!keepWidth) {
    const size_t nonZero = digits.find_first_not_of('0');
    digits = nonZero == std::string::npos ? "0" : digits.substr(nonZero);
  }
  return name.substr(0, start) + digits;
}

std::vector<std::string> ParsePermissionNames(std::string_view text, bool& truncated) {
  std::vector<std::string> names;
  truncated = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    const size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (names.size() == kPermissionNameCount) {
      truncated = true;
      break;
    }
    names.emplace_back(line);
    pos = next;
  }
  return names;
}

std::string PermissionNamesText(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size() && i < kPermissionNameCount; ++i) {
    std::string n = names[i];
    for (char& c : n)
      if (c == '\r' || c == '\n') c = ' ';
    out += n;
    out += "\r\n";
  }
  return out;
}

bool LoadPermissionNames(const std::string& path, std::vector<std::string>& names,
                         bool& truncated) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  std::string text;
  if (!ReadWholeFile(path, text, kPermissionNamesFileLimit)) return false;
  names = ParsePermissionNames(text, truncated);
  return true;
}

bool SavePermissionNames(const std::string& path, const std::vector<std::string>& names) {
  return SaveFileSafely(path, PermissionNamesText(names), false);
}

}  // namespace vemo
