/*
 * Splits imported text files into lines, recognises card lists and collects what could not be
 * taken over in full. ReadImportLines records shortened lines in an ImportReport, which can also
 * hold skipped records and a reached limit and turns them into one message. The file checks look
 * for a marker line using that same splitting and tell the user when it is absent.
 */
#include "devices/access/ImportReport.h"

#include <algorithm>

#include "buslink/Ports.h"
#include "platform/SafeFile.h"

namespace vemo {

void ImportReport::Skipped(int line) {
  notes_.push_back({line, "neznámý typ záznamu"});
}

void ImportReport::Cut(int line) {
  notes_.push_back({line, "delší než 255 bajtů, zkrácen"});
}

// Returns an empty string when there is nothing to report. The limit notice follows the line notes
// and gets a line break only if there are any.
std::string ImportReport::Text() const {
  std::string text;
  if (!notes_.empty()) {
    text = "Tyto řádky souboru nebyly načteny celé:";
    for (const Note& n : notes_) text += "\r\nřádek " + std::to_string(n.line) + ": " + n.reason;
  }
  if (full_) {
    if (!text.empty()) text += "\r\n";
    text += "Seznam pojme nejvýše " + std::to_string(limit_) + " záznamů: načteno prvních " +
            std::to_string(limit_) + ", další řádky souboru nebyly načteny.";
  }
  return text;
}

void ImportReport::Show() const {
  if (!Empty()) Ui().MessageBox(MsgKind::Warning, Text(), mbOK);
}

// Accepts CR LF, a lone CR or a lone LF as one line end. A break at the end of the data adds no
// empty line, so "a\r\nb\n" gives two lines, while blank lines inside are kept and numbers match
// the file.
std::vector<std::string> ReadImportLines(std::string_view data, ImportReport& report) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < data.size()) {
    const size_t end = data.find_first_of("\r\n", pos);
    std::string_view line = data.substr(pos, end == std::string_view::npos ? end : end - pos);
    if (end == std::string_view::npos) {
      pos = data.size();
    } else if (data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n') {
      pos = end + 2;
    } else {
      pos = end + 1;
    }
    // Taken before the line is stored, hence the + 1: the first line is 1.
    const int number = int(lines.size()) + 1;
    if (line.size() > kImportLineBytes) {
      line = line.substr(0, kImportLineBytes);
      report.Cut(number);
    }
    if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    lines.emplace_back(line);
  }
  return lines;
}

bool ReadImportFile(const std::string& path, std::string& data) {
  const std::string why =
      ReadWholeFileOrWhy(path, data, kImportFileLimit, "Soubor nelze otevřít: " + path);
  if (why.empty()) return true;
  Ui().MessageBox(MsgKind::Error, why, mbOK);
  return false;
}

namespace {

bool NotACardList(const std::string& path) {
  Ui().MessageBox(
      MsgKind::Error,
      "Soubor " + path + " není seznamem přístupových kódů.\r\nSeznam zůstal beze změny.", mbOK);
  return false;
}

}  // namespace

// Whether some line, as the importers read it, passes `test`.
template <class Test>
bool AnyImportLine(std::string_view data, Test test) {
  // Shortened lines matter to the import itself, not to this test, so its notes are dropped.
  ImportReport unused;
  const std::vector<std::string> lines = ReadImportLines(data, unused);
  return std::any_of(lines.begin(), lines.end(), test);
}

bool IsCardListText(std::string_view data) {
  return AnyImportLine(data, [](const std::string& line) { return line == "[Seznam karet]"; });
}

bool IsTitledListText(std::string_view data, char separator) {
  return AnyImportLine(data, [separator](const std::string& line) {
    // Compares the first column only. Without a separator find returns npos, and the whole line is
    // compared.
    return line.substr(0, line.find(separator)) == "Typ";
  });
}

bool CheckCardListFile(const std::string& path, std::string_view data) {
  // NotACardList shows the message and returns false, so it runs only when the marker is missing.
  return IsCardListText(data) || NotACardList(path);
}

bool CheckTitledListFile(const std::string& path, std::string_view data, char separator) {
  return IsTitledListText(data, separator) || NotACardList(path);
}

}  // namespace vemo
