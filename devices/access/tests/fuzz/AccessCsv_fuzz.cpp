// Loads any bytes as an access list file and checks that the rows it gives
// are saved so that they load again the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "devices/access/ImportReport.h"
#include "devices/access/PristupRD.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// A row the file format can carry: every field non-empty (a run of
// separators counts as one) and its line within the importer's limit.
bool Representable(const vemo::AccessRow& r) {
  const size_t line = r[vemo::acTyp].size() + r[vemo::acHwKod].size() + r[vemo::acInfo].size() +
                      r[vemo::acBrana].size() + r[vemo::acParam].size() + 4;
  return !r[vemo::acHwKod].empty() && line <= vemo::kImportLineBytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (vemo::CodeDisplay mode : {vemo::CodeDisplay::HardwareId, vemo::CodeDisplay::TwoNumbers,
                                 vemo::CodeDisplay::Decimal4}) {
    vemo::AccessGrid grid;
    grid.mode = mode;
    vemo::ImportReport report;
    grid.LoadCsv(text, report);
    // Only the lines of its section are read: a text without it gives no row.
    if (!vemo::IsCardListText(text)) Check(grid.rows.empty());
    for (const vemo::ImportReport::Note& n : report.Notes()) Check(n.line >= 1);
    bool representable = true;
    for (const vemo::AccessRow& r : grid.rows) {
      Check(vemo::AccessEntryType(r[vemo::acTyp]) != 0);
      Check(r[vemo::acKod] == vemo::FormatCode(r[vemo::acTyp], r[vemo::acHwKod], mode));
      representable = representable && Representable(r);
    }
    // What the editor accepts converts to entries and back unchanged.
    if (!grid.Check()) {
      vemo::AccessGrid shown;
      shown.mode = mode;
      shown.Show(grid.ToList());
      Check(shown.ToList() == grid.ToList());
    }
    if (!representable) continue;

    const std::string saved = grid.SaveCsv();
    vemo::AccessGrid again;
    again.mode = mode;
    vemo::ImportReport clean;
    again.LoadCsv(saved, clean);
    Check(again.rows == grid.rows);
    Check(clean.Empty());
    Check(again.SaveCsv() == saved);
  }
  return 0;
}

// Seeds the replay run always covers, also without a corpus folder.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      "[Seznam karet]\r\nTyp;;Info;ID brány;Parametr\r\nHeslo;907381;0;50;10\r\n",
      "\xEF\xBB\xBF[Seznam karet]\nkarta;0A1B2C3D4E;;5;3FF\nMASTER HESLO;123456;1;2;zz\r"
      "Jmenovka;01234;x;300;10\n[Zaznamy]\nKarta;1;1;1;1\n",
      "[Seznam karet]\r\nKarta;00112233445566778899;1;2;3\r\nKartaa;1;2;3;4\r\nKarta\r\n;;;\r\n",
      "[Seznam karet]\r\nDelete karta;" + std::string(300, 'A') +
          ";1\r\n[x\r\n[Seznam karet]\r\n"
          "Heslo;$10;-1;$FF;-5\r\n",
  };
  return seeds;
}
