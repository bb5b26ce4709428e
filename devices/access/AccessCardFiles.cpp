/*
 * Splits and joins the text lines of card lists and moves whole card folders between memory and
 * disk. Writing takes ready name and content pairs and stops at the first failure; reading lists
 * the folder once, then collects the known file names in a fixed order. Both report the path that
 * failed, so a caller can name it.
 */
#include "devices/access/AccessCardFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "platform/Rtl.h"
#include "platform/SafeFile.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

// Changes only a to z, whatever the locale; the bytes of UTF-8 letters beyond ASCII stay as they
// are.
std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

bool ReadWhole(const fs::path& path, std::string& data) {
  return ReadWholeFile(path.string(), data, kCardCodesFileLimit);
}

}  // namespace

// Starts with one field, so an empty line gives one empty field and "a;" gives "a" and "".
// JoinFields with the same separator restores the line exactly.
std::vector<std::string> SplitAllFields(const std::string& line, char separator) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == separator)
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

std::string JoinFields(const std::vector<std::string>& fields, char separator) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += separator;
    out += fields[i];
  }
  return out;
}

std::string FieldAt(const std::vector<std::string>& fields, size_t index) {
  return index < fields.size() ? fields[index] : std::string();
}

// "1A2b" gives 0x2B = 43. A code shorter than two characters gives -1.
int CodeEndByte(const std::string& code) {
  if (code.size() < 2) return -1;
  const int hi = HexDigitValue(code[code.size() - 2]);
  const int lo = HexDigitValue(code.back());
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// The mask keeps the name at two digits, which with the final zero fit the buffer; -1 would
// therefore become "CFF".
std::string PerByteFileName(int byte, const std::string& extension) {
  char name[4];
  std::snprintf(name, sizeof name, "%02X", unsigned(byte & 0xFF));
  return "C" + std::string(name) + extension;
}

std::string CodesFolderBeside(const std::string& chosenFile) {
  return (fs::path(chosenFile).parent_path() / "CODES").string();
}

std::optional<std::string> WriteCardFolder(const std::string& folder,
                                           const std::vector<CardFile>& files) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // This check decides, not the error code of the creation, so an existing folder is fine. Files
  // written before a later failure stay on disk.
  if (!fs::is_directory(folder, ec)) return folder;
  for (const CardFile& f : files) {
    const std::string path = (fs::path(folder) / f.first).string();
    if (!SaveFileSafely(path, f.second, true)) return path;
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> ReadCardFolder(const std::string& chosenFile,
                                                       std::string& failedPath) {
  // A bare file name has an empty parent path, which cannot be listed, so the current folder
  // stands in.
  const fs::path folder = fs::path(chosenFile).parent_path().empty()
                              ? fs::path(".")
                              : fs::path(chosenFile).parent_path();
  std::error_code ec;
  // Upper-cased name -> the file's own name; the first of a case clash wins.
  std::map<std::string, fs::path> byName;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    failedPath = folder.string();
    return std::nullopt;
  }
  for (const fs::directory_entry& e : it) {
    if (!e.is_regular_file(ec)) continue;
    // emplace keeps the entry already there. The order of a directory listing is unspecified, so
    // which spelling comes first is too.
    byName.emplace(UpperAscii(e.path().filename().string()), e.path());
  }
  std::vector<std::string> wanted = {"CODES.TXT"};
  for (int n = 0; n < 256; ++n) wanted.push_back(PerByteFileName(n, ".TXT"));
  std::vector<std::string> contents;
  for (const std::string& name : wanted) {
    const auto found = byName.find(name);
    // A missing file is no failure: a folder with none of the names gives an empty list, not
    // nullopt.
    if (found == byName.end()) continue;
    std::string data;
    // One unreadable file discards what was read before it, so the caller never gets a partial
    // list.
    if (!ReadWhole(found->second, data)) {
      failedPath = found->second.string();
      return std::nullopt;
    }
    contents.push_back(std::move(data));
  }
  return contents;
}

}  // namespace vemo
