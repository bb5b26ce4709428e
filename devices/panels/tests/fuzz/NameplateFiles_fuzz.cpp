// Reads any bytes as a nameplate server's name answer, as the card's
// nameplate list, as its PC export and as the Gensa Lorvin card's access
// files: nothing breaks, and the lists read back equal after a write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "devices/panels/GensaLorvinCard.h"
#include "devices/panels/NastaveniJmenovky.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vemo;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const NameAnswer a = ParseNameAnswer(data, size < 32 ? size : 32);
  Check(a.name.size() <= 31);
  Check(a.number >= 0);
  const std::vector<int> counts = NameplateCounts(data, size < 16 ? size : 16);
  Check(counts.size() <= 15);

  // Rows from the card have no TAB or LF in their cells: they write and
  // read back as they were; so do the export's, which have no CR either.
  const NameplateRows card = ParseNamesTxt(text);
  Check(ParseNamesTxt(NamesTxt(card)) == card);
  const NameplateRows pc = ParseNamesExport(text);
  Check(!FindLineBreakCell(pc));
  Check(ParseNamesExport(NamesExport(pc)) == pc);
  IsNamesExport(text);
  Check(IsNamesExport(NamesExport(pc)));

  SDAccessGrid grid;
  ParseLorvinCodeFiles(text, grid);
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  Check(grid.rows.size() <= lines);
  const SDCodeFileSet files = LorvinCodeFiles(grid);
  Check(files.mainText.rfind("Typ\t", 0) == 0);
  return 0;
}

// Seeds the replay run always covers, also without a corpus folder.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      std::string("\x01"
                  "7\xC2\xA0 Eva\0\0",
                  11),
      "1\t1\t1-1\t\n12\t\t1-2\tJan\n\n3\t3\t2-1\tX\n",
      "ID/x\r\n\r\n\t\t\t\t\r4\t4\t2-2-3\tJan\r",
      "Typ\tKód\r\n# x\r\nk\t471\t0\t0\t0x1F\r\nK\t9\t1\t2\t31\nc\t0a1b2c3d0a\t0\t50\t0X10\t\t\r\n",
      std::string(40, '9'),
  };
  return seeds;
}
