// What the access-list importers could not take whole: lines skipped and
// lines cut to the importer's 255 bytes, told to the user in one warning
// once the file is loaded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vemo {

// The importers take at most this many bytes of a line.
inline constexpr size_t kImportLineBytes = 255;

class ImportReport {
 public:
  struct Note {
    int line;  // 1-based
    std::string reason;
  };
  // A line that is not empty, not a section and not a title, yet was not
  // taken: "neznámý typ záznamu".
  void Skipped(int line);
  // A line longer than kImportLineBytes: "delší než 255 bajtů, zkrácen".
  void Cut(int line);
  // The most entries the list being read can hold (the device's memory or
  // card); 0: no limit. An importer asks Room() before it takes each row.
  void LimitRows(size_t most) { limit_ = most; }
  // Whether a list already holding `rows` rows takes another; the first
  // refusal is told in the warning.
  bool Room(size_t rows) {
    if (limit_ == 0 || rows < limit_) return true;
    full_ = true;
    return false;
  }
  bool Empty() const { return notes_.empty() && !full_; }
  const std::vector<Note>& Notes() const { return notes_; }
  // "Tyto řádky souboru nebyly načteny celé:" and one "řádek N: reason" per
  // note, CR LF between them; after them, when the list was full, that only
  // its first entries were taken.
  std::string Text() const;
  // The warning, when there is anything to tell.
  void Show() const;

 private:
  std::vector<Note> notes_;
  size_t limit_ = 0;
  bool full_ = false;
};

// What a memory-card access list holds at most (older and newer panels).
inline constexpr size_t kCardListEntryLimit = 100000;

// The lines of a text file as the importers read them: ended by CR LF, LF or
// CR, each cut to kImportLineBytes (noted in `report`), a UTF-8 byte-order
// mark at the start of a line dropped.
std::vector<std::string> ReadImportLines(std::string_view data, ImportReport& report);

// Far more lines of codes or names than any device's list holds.
inline constexpr size_t kImportFileLimit = 8 * 1024 * 1024;
// The whole file; false after "Soubor nelze otevřít: " and the path (or
// that it is larger than kImportFileLimit).
bool ReadImportFile(const std::string& path, std::string& data);

// An access list's file: lines outside its "[Seznam karet]" section are
// never read, so a file without that line (empty, garbage, another kind's
// file) is not one. False after "Soubor ... není seznamem přístupových
// kódů" and that the list stayed as it was.
bool CheckCardListFile(const std::string& path, std::string_view data);
bool IsCardListText(std::string_view data);
// The same for the card lists whose every export carries a title line whose
// first field, up to `separator`, is "Typ".
bool CheckTitledListFile(const std::string& path, std::string_view data, char separator);
bool IsTitledListText(std::string_view data, char separator);

}  // namespace vemo
