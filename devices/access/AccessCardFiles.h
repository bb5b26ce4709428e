// What the memory-card list editors share in their files: fields split at
// every separator (an empty field keeps its place), the "CODES" folder of
// per-byte files beside a chosen file, and reading such a folder back.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vemo {

// A card folder's code files stay far below this each.
inline constexpr size_t kCardCodesFileLimit = 8 * 1024 * 1024;

// The list files end their lines with CR LF.
inline constexpr const char* kCrLf = "\r\n";

// Every separator ends a field, so "a;;b" is "a", "", "b".
std::vector<std::string> SplitAllFields(const std::string& line, char separator);
std::string JoinFields(const std::vector<std::string>& fields, char separator);
// Field `index` (0-based), empty when the line has fewer.
std::string FieldAt(const std::vector<std::string>& fields, size_t index);

// The last two characters of a code as a hex byte (either case), -1 when
// they are no hex digits.
int CodeEndByte(const std::string& code);
// "C" + the byte as two upper-case hex digits + `extension`.
std::string PerByteFileName(int byte, const std::string& extension);

// One file of a card folder: name and contents.
using CardFile = std::pair<std::string, std::string>;

// The folder "CODES" beside `chosenFile`.
std::string CodesFolderBeside(const std::string& chosenFile);
// Creates `folder` when missing and writes each file into it, owner-only
// (the lists hold codes). The name of the file that failed, or none.
std::optional<std::string> WriteCardFolder(const std::string& folder,
                                           const std::vector<CardFile>& files);
// The folder of `chosenFile`: "CODES.TXT" first, then the per-byte files
// C00..CFF, each where it exists; names compared ignoring case. None when
// the folder or one of the files cannot be read.
std::optional<std::vector<std::string>> ReadCardFolder(const std::string& chosenFile,
                                                       std::string& failedPath);

}  // namespace vemo
