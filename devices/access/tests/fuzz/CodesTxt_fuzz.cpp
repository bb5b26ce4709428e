// The KX panel's CodesTxt line, alone and as the one SD file.
#include <cstdint>

#include "devices/access/tests/fuzz/SDFuzzChecks.h"

using namespace vemo;

// Each display mode first sees the bytes as one codes line. A refused line must leave the fresh
// rows empty, an accepted one must add exactly one row.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  for (CodeDisplay mode : fuzz::kModes) {
    std::vector<KXSDRow> rows;
    if (!CodesLineToRow(line, rows, mode)) {
      fuzz::Check(rows.empty());
      continue;
    }
    fuzz::Check(rows.size() == 1);
    std::vector<KXSDRow> again;
    // The row is written as a line and parsed in the same mode, so a field that the writer drops
    // or the parser alters shows up as a difference.
    fuzz::Check(CodesLineToRow(RowToCodesLine(rows[0]), again, mode));
    fuzz::Check(again == rows);
  }
  // The same bytes then go through the whole-file import. Every row counts as carried, so a
  // mismatch is excused just by an exported line over the byte limit or starting with a byte-order
  // mark.
  fuzz::RoundTrip<KXSDAccessGrid>(
      line, [](KXSDAccessGrid& g, std::string_view d, ImportReport& r) { g.ImportOneFile(d, r); },
      [](const KXSDAccessGrid& g) { return g.ExportOneFile(); },
      [](const KXSDRow&, CodeDisplay) { return true; });
  return 0;
}

const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      "25\tU\t123456\t0\t1\t10\t0\t\t",
      "025\tJ\t12345\t0\t1\t10\t0\tJan\tA.WAV\textra",
      "20\tM\t0A1B2C3D4E",
      "ZZ\tU\t1",
      "$25\tU",
      "-1\tU\t1",
      "40\tD\t\t\t\t\t\t\t\t\r\n# x\r\nTyp\tPřístup\r\n",
  };
  return seeds;
}
