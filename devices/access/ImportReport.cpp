#include "devices/access/ImportReport.h"

#include "buslink/Ports.h"
#include "platform/SafeFile.h"

namespace vemo {

void ImportReport::Skipped(int line) {
  notes_.push_back({line, "neznámý typ záznamu"});
}

void ImportReport::Cut(int line) {
  notes_.push_back({line, "delší než 255 bajtů, zkrácen"});
}

std::string ImportReport::Text() const {
  std::string text = "Tyto řádky souboru nebyly načteny celé:";
  for (const Note& n : notes_) text += "\r\nřádek " + std::to_string(n.line) + ": " + n.reason;
  return text;
}

void ImportReport::Show() const {
  if (!Empty()) Ui().MessageBox(MsgKind::Warning, Text(), mbOK);
}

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
  Ui().MessageBox(MsgKind::Error,
                  "Soubor " + path +
                      " není seznamem přístupových kódů.\r\nSeznam zůstal beze změny.",
                  mbOK);
  return false;
}

}  // namespace

bool CheckCardListFile(const std::string& path, std::string_view data) {
  static constexpr std::string_view kSection = "[Seznam karet]";
  for (size_t at = data.find(kSection); at != std::string_view::npos;
       at = data.find(kSection, at + 1)) {
    // The whole line, as the importers compare it: a BOM may start it.
    const bool starts = at == 0 || data[at - 1] == '\r' || data[at - 1] == '\n' ||
                        (at >= 3 && data.substr(at - 3, 3) == "\xEF\xBB\xBF" &&
                         (at == 3 || data[at - 4] == '\r' || data[at - 4] == '\n'));
    const size_t end = at + kSection.size();
    if (starts && (end == data.size() || data[end] == '\r' || data[end] == '\n')) return true;
  }
  return NotACardList(path);
}

bool CheckTitledListFile(const std::string& path, std::string_view data, char separator) {
  for (size_t at = 0; at < data.size();) {
    size_t end = data.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = data.size();
    std::string_view line = data.substr(at, end - at);
    if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    if (line.substr(0, line.find(separator)) == "Typ") return true;
    at = end + 1;
  }
  return NotACardList(path);
}

}  // namespace vemo
