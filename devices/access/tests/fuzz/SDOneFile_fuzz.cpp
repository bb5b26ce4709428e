// The Gensa Lorvin memory-card editor's one SD file.
#include <cstdint>

#include "devices/access/tests/fuzz/SDFuzzChecks.h"

using namespace vemo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The predicate accepts every row, so RoundTrip compares the grids unless an exported line
  // breaks its own limits on length or byte-order mark.
  fuzz::RoundTrip<SDAccessGrid>(
      std::string_view(reinterpret_cast<const char*>(data), size),
      [](SDAccessGrid& g, std::string_view d, ImportReport& r) { g.ImportOneFile(d, r); },
      [](const SDAccessGrid& g) { return g.ExportOneFile(); }, [](const SDRow&, CodeDisplay) { return true; });
  return 0;
}

const std::vector<std::string>& FuzzSeeds() {
  // The seeds mix CR LF with bare LF, short rows with overlong ones, and one-letter types with a
  // full type name.
  static const std::vector<std::string> seeds = {
      "",
      "Typ\t\tInfo\tID brány\tParametr\tJméno\tZvuk\r\nc\t0000A1B2C3\t0\t1\t10\tJan\t\r\n"
      "k\t123456\t0\t1\t10\t\tZVON.WAV\r\nx\t5\r\n",
      "Karta\t1\t\t\t\t\t\t\t\t\n\t\n" + std::string(260, 'c') + "\n",
  };
  return seeds;
}
