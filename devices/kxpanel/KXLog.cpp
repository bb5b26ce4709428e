/*
 * Parses log text into rows, and sorts, searches and exports what was parsed. Rows may be shorter
 * than the column count, so the search and the CSV read through Cell, which gives an empty text
 * outside a row. Both start at column 1 and so leave out the mark in column 0.
 */
#include "devices/kxpanel/KXLog.h"

#include <algorithm>

namespace vemo {

namespace {

// Cell returns a reference, so the empty cell must be an object that outlives the call.
const std::string kNoCell;

// For example a;"b" becomes "a;""b""", while a plain word is returned as it is.
std::string CsvField(const std::string& s) {
  if (s.find_first_of(";\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

const std::string& KXLogRows::Cell(int row, int column) const {
  if (row < 0 || size_t(row) >= rows.size() || column < 0) return kNoCell;
  const LogRow& r = rows[size_t(row)];
  return size_t(column) < r.size() ? r[size_t(column)] : kNoCell;
}

LogRow LogFileRow(const std::string& name) {
  return {kLogFileMark, name};
}

// The title test applies to the first non-empty line of each call, so pass a file's text whole; a
// line starting with a digit gets no mark.
std::vector<LogRow> LogLineRows(std::string_view text, int& columns) {
  std::vector<LogRow> out;
  bool first = true;
  for (size_t at = 0; at < text.size();) {
    size_t lf = text.find('\n', at);
    if (lf == std::string_view::npos) lf = text.size();
    std::string line;
    line.reserve(lf - at);
    for (size_t i = at; i < lf; ++i) {
      // Unsigned, or the bytes of accented UTF-8 letters could compare as negative and be dropped.
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c >= 32 || c == '\t') line += char(c);
    }
    at = lf + 1;
    if (line.empty()) continue;
    LogRow row{first && !(line[0] >= '0' && line[0] <= '9') ? kLogHeaderMark : ""};
    first = false;
    for (size_t w = 0; w < line.size();) {
      const size_t tab = std::min(line.find('\t', w), line.size());
      // A lone space between TABs still makes a cell; that is how kKXLogReadFailLine gets its
      // message into column 6.
      if (tab > w) row.push_back(line.substr(w, tab - w));
      w = tab + 1;
    }
    columns = std::max(columns, int(row.size()));
    out.push_back(std::move(row));
  }
  return out;
}

void SortLogFiles(TFileInfos& files) {
  std::stable_sort(files.begin(), files.end(),
                   [](const TFileInfo& a, const TFileInfo& b) { return a.Name < b.Name; });
}

bool IsAccessLogName(const std::string& name) {
  std::string upper = name;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return upper == "ACCESS.LOG";
}

std::optional<std::pair<int, int>> FindLogCell(const KXLogRows& log, const std::string& text,
                                               int row, int column) {
  const int rows = int(log.rows.size());
  if (rows == 0) return std::nullopt;
  if (column < 1 || row < 0) {
    column = 1;
    row = 0;
  }
  row = std::min(row, rows - 1);
  // The starting row from the start column, the rows after it, then from
  // row 0 up to the one before it.
  for (int n = 0; n < rows; ++n) {
    // With 3 rows and a start in row 1 the order is 1, 2, 0.
    const int r = (row + n) % rows;
    for (int c = n == 0 ? column : 1; c < log.columns; ++c)
      if (log.Cell(r, c).find(text) != std::string::npos) return std::make_pair(r, c);
  }
  return std::nullopt;
}

std::string LogCsv(const KXLogRows& log) {
  std::string out;
  for (size_t r = 0; r < log.rows.size(); ++r) {
    for (int c = 1; c < log.columns; ++c) {
      if (c > 1) out += ';';
      out += CsvField(log.Cell(int(r), c));
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace vemo
