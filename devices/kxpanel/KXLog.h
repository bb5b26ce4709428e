// The KX panel's logs in "/LOGS" of its card as the log viewer shows them:
// one row per log line, its TAB-separated words from column 1 on, column 0
// a hidden mark ("Soubor" on the row that opens a file, "Hlavicka" on a
// file's title line); the search over the shown columns and the CSV of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "buslink/Hardware.h"

namespace vemo {

constexpr const char* kKXLogsDir = "/LOGS";
constexpr const char* kLogFileMark = "Soubor";
constexpr const char* kLogHeaderMark = "Hlavicka";
constexpr const char* kKXClearLogsAction = "Smazat všechny záznamy";
constexpr const char* kKXLogReadFailLine = "Chyba\t \t \t \t \tChyba při čtení souboru !!!";
// The mark column and Datum, Čas, Čtečka, Číslo, ID, Jméno.
constexpr int kKXLogColumns = 7;

// A row holds its cells from column 0; cells past its end are empty.
using LogRow = std::vector<std::string>;

struct KXLogRows {
  std::vector<LogRow> rows;
  int columns = kKXLogColumns;  // grows for long lines, never shrinks
  const std::string& Cell(int row, int column) const;
};

// The row that opens file `name`.
LogRow LogFileRow(const std::string& name);
// The rows of one file's text: lines cut at LF, characters below 32 but
// TAB dropped, empty lines skipped, words split at runs of TABs. `columns`
// grows to hold the longest line's words after the mark column.
std::vector<LogRow> LogLineRows(std::string_view text, int& columns);

// Ascending by name, byte for byte (upper case before lower case).
void SortLogFiles(TFileInfos& files);
// The access log, in any letter case: never deleted.
bool IsAccessLogName(const std::string& name);

// The next cell from (row, column) on that contains `text` (case-sensitive),
// over columns 1 on, wrapping to row 0; the cell itself is looked at first.
std::optional<std::pair<int, int>> FindLogCell(const KXLogRows& log, const std::string& text,
                                               int row, int column);

// The shown columns (1 on) as CSV: ";" between fields, CR LF, no title line;
// a field with ";", a quote or a line end is quoted, its quotes doubled.
std::string LogCsv(const KXLogRows& log);

}  // namespace vemo
