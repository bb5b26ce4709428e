// INI files as the old configurator wrote them: project files, settings files
// and form settings. QSettings is not used: it sorts, escapes and folds names.
//
// Rules:
// - Section and key names match case-insensitively (ASCII lower-casing; other
//   UTF-8 bytes compare as they are). The first of duplicate sections or keys
//   wins; a later section of the same name is kept in the file but never read
//   or merged.
// - Lines are trimmed of characters up to 0x20 on both sides; names and values
//   are trimmed as well. "[name]" is a section header, a line starting with
//   ';' or '#' is a comment, "name=value" is a key (split at the first '=').
// - Comments, blank lines, lines without '=' (or with nothing before it) and
//   lines before the first section are kept as they are when the file is
//   written, but are never readable as keys.
// - Reading removes one pair of double quotes around a value.
// - Writing keeps every line that was not changed byte for byte; a changed key
//   is rewritten as "name=value" with its name spelled as in the file. A new
//   key goes after the last non-blank line of its section, a new section at
//   the end of the file. Lines end in CR LF; LF or CR LF are read. A UTF-8
//   BOM is kept when the file had one.
// - Values are kept on their line: an LF (with a CR before it) becomes a
//   space. A value that would not read back unchanged (blanks at either end,
//   or enclosed in double quotes) is written between double quotes.
// - A key name that is empty, holds '=' or starts with ';' or '#' cannot be
//   stored; writing it does nothing.
// - Nothing is written unless something changed. Saving goes through
//   platform/SafeFile: a failed save keeps the old file, and a file marked
//   read-only is never replaced. The destructor saves pending changes of a
//   file-backed object unless a save of them has already failed (the caller
//   has reported that; a silent second try could still replace the file);
//   call UpdateFile() to learn whether the save worked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vemo {

class IniFile {
 public:
  IniFile() = default;
  // Files of settings larger than this are not read (TooLarge()).
  static constexpr size_t kDefaultLimit = 4 * 1024 * 1024;
  // Loads the file when it exists; a missing file is an empty one. A file
  // longer than `limit` bytes is not read: the object is empty, TooLarge()
  // says why, and it never saves over that file.
  explicit IniFile(std::string path, size_t limit = kDefaultLimit);
  ~IniFile();

  IniFile(IniFile&& other) noexcept;
  IniFile& operator=(IniFile&& other) noexcept;
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  // Not bound to a file: UpdateFile() only reports success.
  static IniFile FromString(std::string_view text);
  // Bound to `path` but empty, the old file left unread: a save through it
  // replaces the file with what was written (also with nothing), nothing of
  // the old one kept.
  static IniFile Replacing(std::string path);

  // Replaces the contents; the object counts as unchanged afterwards.
  void LoadFromString(std::string_view text);
  // The file as it would be written.
  std::string ToString() const;

  const std::string& FileName() const { return path_; }
  // Owner-only permissions (0600) for files that hold passwords or keys.
  void SetPrivate(bool on) { private_ = on; }
  bool Modified() const { return modified_; }
  bool HasBom() const { return bom_; }
  bool TooLarge() const { return tooLarge_; }

  // Writes pending changes; true when nothing needed writing or the save worked.
  bool UpdateFile();

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  // Integers follow the run-time library's integer texts (platform/Rtl.h).
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
  int64_t ReadInt64(std::string_view section, std::string_view key, int64_t def) const;
  // True only for "1"; the default when the key is missing or empty.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  // A value's text as it stands in the file, quotes kept ("" when missing),
  // and the same stored back as it stands: a key nothing reads is written
  // again exactly as it came.
  std::string ReadValueText(std::string_view section, std::string_view key) const;
  void WriteValueText(std::string_view section, std::string_view key, std::string_view text);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  void WriteInt64(std::string_view section, std::string_view key, int64_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // True when the section is there and holds at least one key.
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // Key names of the section in file order, each name once.
  std::vector<std::string> ReadSection(std::string_view section) const;
  // Section names in file order, each name once.
  std::vector<std::string> ReadSections() const;
  // Removes the section with all its lines, duplicates included.
  void EraseSection(std::string_view section);
  // Removes the key (every copy of it) from the section that is read.
  void DeleteKey(std::string_view section, std::string_view key);

  // Section and key names looked up by reads (ReadString ... ValueExists),
  // as they were asked for, are added to `log` until it is set to null.
  using ReadLog = std::vector<std::pair<std::string, std::string>>;
  void SetReadLog(ReadLog* log) { readLog_ = log; }
  // The form in which two section or key names match when they are equal.
  static std::string MatchName(std::string_view name);

 private:
  struct Line {
    std::string raw;    // the line as written, without its line end
    std::string name;   // key name (trimmed); empty for other lines
    std::string value;  // stored value (trimmed, quotes not removed)
    bool isKey = false;
  };
  struct Section {
    std::string header;  // raw header line
    std::string name;
    std::vector<Line> lines;
    std::unordered_map<std::string, size_t> keys;  // lower-case name -> first line
    void Reindex();
  };

  const Section* Find(std::string_view section) const;
  Section* Find(std::string_view section);
  const Line* FindKey(std::string_view section, std::string_view key) const;
  void ReindexSections();
  void Store(std::string_view section, const std::string& keyName, const std::string& stored,
             bool asText);

  std::string path_;
  bool private_ = false;
  bool modified_ = false;
  bool saveFailed_ = false;  // the last save of the pending changes failed
  bool bom_ = false;
  bool tooLarge_ = false;
  std::vector<std::string> preamble_;  // lines before the first section
  std::vector<Section> sections_;
  std::unordered_map<std::string, size_t> index_;  // lower-case name -> first section
  ReadLog* readLog_ = nullptr;
};

}  // namespace vemo
