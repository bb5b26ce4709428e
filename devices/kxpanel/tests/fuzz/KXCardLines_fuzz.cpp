// Reads any bytes as the KX panel's card access files and as one of its log
// files: the access rows it gives are written so that they read back the
// same, and the log rows fit the viewer's columns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "devices/kxpanel/GensaLorvinKXCodes.h"
#include "devices/kxpanel/KXLog.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::vector<vemo::KXSDRow> rows;
  vemo::ParseKXCardCodes(text, rows, vemo::CodeDisplay::HardwareId);
  for (const vemo::KXSDRow& r : rows) {
    std::vector<vemo::KXSDRow> again;
    vemo::ParseKXCardCodes(vemo::RowToCardCodesLine(r) + "\n", again,
                           vemo::CodeDisplay::HardwareId);
    Check(again.size() == 1 && again[0] == r);
  }
  // Whatever the rows, a check either passes or names a data row.
  if (const auto fault = vemo::CheckKXCardRows(rows))
    Check(fault->row >= 0 && size_t(fault->row) < rows.size());

  int columns = vemo::kKXLogColumns;
  vemo::KXLogRows log;
  log.rows = vemo::LogLineRows(text, columns);
  log.columns = columns;
  for (const vemo::LogRow& r : log.rows) {
    Check(int(r.size()) <= columns);
    for (size_t c = 1; c < r.size(); ++c)
      Check(!r[c].empty() && r[c].find_first_of("\t\r\n") == std::string::npos);
  }
  const std::string csv = vemo::LogCsv(log);
  if (!log.rows.empty()) {
    Check(!csv.empty());
    (void)vemo::FindLogCell(log, "PC", int(log.rows.size()) - 1, 1);
  }
  return 0;
}

// Seeds the replay run always covers, also without a corpus folder.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      "25\t123456\tM\t0\t60\t0010\t0\tJan\t\n20\t0A1B2C3D0A\tU\t\t\t\t\t\tZVONEK.WAV",
      "1\tAB\t#\nZZ\tx\tU\n41\t\t?\r\n",
      "Datum\tČas\tČtečka\tČíslo\tID\tJméno\r\n1.3.2026\t8:00:00\t \t \tPC\tA;\"B\"\n",
      "\t\t\n\x01\x02\n9\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10",
  };
  return seeds;
}
