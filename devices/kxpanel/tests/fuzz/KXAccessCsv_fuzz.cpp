// Loads any bytes as a KX access list file, in the KX and in the older
// Lorvin format, and checks that the rows it gives are saved so that they
// load again the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "devices/access/ImportReport.h"
#include "devices/kxpanel/PristupKX.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// A row the format can carry: no empty field (a run of separators counts as
// one) and its line within the importer's limit.
bool Representable(const vemo::KXRow& r, vemo::KXCsvFormat format) {
  for (int c = vemo::kxPristup; c <= vemo::kxHwKod; ++c)
    if (c != vemo::kxKod && r[size_t(c)].empty()) return false;
  vemo::KXAccessGrid one;
  one.rows = {r};
  const std::string saved = one.SaveCsv(format);
  const size_t end = saved.size() - 2;  // the row's CR LF
  return end - (saved.rfind("\r\n", end - 1) + 2) <= vemo::kImportLineBytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (vemo::KXCsvFormat format : {vemo::KXCsvFormat::KX, vemo::KXCsvFormat::Lorvin}) {
    for (vemo::CodeDisplay mode : {vemo::CodeDisplay::HardwareId, vemo::CodeDisplay::TwoNumbers,
                                   vemo::CodeDisplay::Decimal4}) {
      vemo::KXAccessGrid grid;
      grid.mode = mode;
      vemo::ImportReport report;
      grid.LoadCsv(text, format, report);
      bool representable = true;
      for (const vemo::KXRow& r : grid.rows) {
        Check(vemo::NameToAccessRole(r[vemo::kxPristup]) > 0);
        Check(r[vemo::kxKod] == vemo::FormatKXCode(r[vemo::kxTyp], r[vemo::kxHwKod], mode));
        Check(r[vemo::kxHwKod].size() != 20);
        representable = representable && Representable(r, format);
      }
      // What OK accepts converts to entries and back unchanged.
      if (!grid.Check(int32_t(grid.rows.size()))) {
        vemo::KXAccessGrid shown;
        shown.mode = mode;
        shown.Fill(grid.ToList());
        Check(shown.ToList() == grid.ToList());
      }
      if (!representable) continue;
      const std::string saved = grid.SaveCsv(format);
      vemo::KXAccessGrid again;
      again.mode = mode;
      vemo::ImportReport clean;
      again.LoadCsv(saved, format, clean);
      Check(again.rows == grid.rows);
      Check(again.SaveCsv(format) == saved);
    }
  }
  return 0;
}

// Seeds the replay run always covers, also without a corpus folder.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      "[Seznam karet]\r\nUživatel;Heslo;907381;0;60;10;0\r\nMaster;DesFire;01020304050607;1;2;"
      "FFFF;255\r\n",
      "\xEF\xBB\xBF[Seznam karet]\nUživatel;Heslo;;7;60;1F;2\nDelete;MiFare 1k;"
      "0A1B2C3D4E5F6A7B8C9D;x;y;zz;q\n[Zaznamy]\nMaster;Heslo;1;1;1;1;1\n",
      "[Seznam karet]\r\nmaster HESLO;471;0;0;10\r\nkarta;0011223344;1;2;3FF\r\nJMENOVKA;12345\r\n"
      "Delete karta;" +
          std::string(300, 'A') + ";1\r\n;;;\r\n[x\r\n[Seznam karet]\r\nHeslo;$10;-1;$FF;-5\r\n",
  };
  return seeds;
}
