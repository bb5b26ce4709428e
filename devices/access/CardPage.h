// The plain rules of the readers' chip page: the chip name's running
// number and the permission-name files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vemo {

// The number a name ends in, plus one, put back after the text before it.
// `keepWidth` pads it with "0" to at least the old count of digits (type
// 57: Karta009 -> Karta010); without it the number stands as it comes
// (type 69: Karta10). A name without trailing digits stays.
std::string NextChipName(const std::string& name, bool keepWidth);

constexpr size_t kPermissionNameCount = 120;

// A permission-name file: line i names permission i. At most 120 names;
// `truncated` tells that more lines were there. Line ends LF or CR LF.
std::vector<std::string> ParsePermissionNames(std::string_view text, bool& truncated);
// One name a line, CR LF after each; line breaks inside a name would make
// more lines, so they become spaces.
std::string PermissionNamesText(const std::vector<std::string>& names);

// 120 names; a text file past this is not such a list.
constexpr size_t kPermissionNamesFileLimit = 1024 * 1024;
// Reads the file; false when it cannot be opened or is past the limit.
bool LoadPermissionNames(const std::string& path, std::vector<std::string>& names,
                         bool& truncated);
// Writes it safely (the old file stays whole on failure).
bool SavePermissionNames(const std::string& path, const std::vector<std::string>& names);

}  // namespace vemo
