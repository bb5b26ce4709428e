// What every memory-card list target checks: any bytes load, and the rows an
// import gives, exported and imported again, come back equal where the file
// can carry them.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "devices/access/ImportReport.h"
#include "devices/access/PristupKXSD.h"
#include "devices/access/PristupSD.h"

namespace vemo::fuzz {

inline void Check(bool ok) {
  if (!ok) std::abort();
}

inline constexpr CodeDisplay kModes[] = {CodeDisplay::HardwareId, CodeDisplay::TwoNumbers,
                                         CodeDisplay::Decimal4};

// A line the importers read back as it stands: within their limit and not
// starting with a byte-order mark.
inline bool Carried(const std::string& line) {
  return line.size() <= kImportLineBytes && line.rfind("\xEF\xBB\xBF", 0) != 0;
}

// The lines of an export, without their CR LF.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// Import `data` into a fresh grid, export it, import that again: when every
// row `carries` in the mode and every exported line is carried, the rows
// must be equal.
template <class Grid, class Import, class Export, class Carries>
void RoundTrip(std::string_view data, Import import, Export exportRows, Carries carries) {
  for (CodeDisplay mode : kModes) {
    Grid grid;
    grid.mode = mode;
    ImportReport report;
    import(grid, data, report);
    for (const ImportReport::Note& n : report.Notes()) Check(n.line >= 1);
    (void)grid.Check();
    const std::string saved = exportRows(grid);
    bool carried = true;
    const std::vector<std::string> lines = Lines(saved);
    for (size_t i = 0; i < grid.rows.size(); ++i) carried = carried && carries(grid.rows[i], mode);
    for (const std::string& line : lines) carried = carried && Carried(line);
    if (!carried) continue;
    Grid again;
    again.mode = mode;
    ImportReport clean;
    import(again, saved, clean);
    Check(again.rows == grid.rows);
    Check(exportRows(again) == saved);
  }
}

}  // namespace vemo::fuzz
