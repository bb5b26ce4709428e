// Opens any bytes as the access editors' files through their openers: the
// file read within the import limit, refused when it holds no list of its
// kind, then loaded into lists that hold at most 1 to 16 entries (the input's
// first byte): no list ever takes more than it holds, and one that is full
// says so.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BenchPorts.h"
#include "devices/access/ImportReport.h"
#include "devices/access/PristupKXSD.h"
#include "devices/access/PristupRD.h"
#include "devices/access/PristupSD.h"
#include "platform/tests/fuzz/FuzzSupport.h"

namespace {

using vemo::ImportReport;
using vemo::fuzz::Check;

template <class Grid>
void LoadCapped(size_t limit, const std::function<void(Grid&, ImportReport&)>& load) {
  ImportReport report;
  report.LimitRows(limit);
  Grid grid;
  load(grid, report);
  Check(grid.rows.size() <= limit);
  if (grid.rows.size() < limit) Check(report.Text().find("Seznam pojme") == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  vemo::bench::NullUi ui;
  vemo::bench::NullProgress progress;
  vemo::bench::SteadyClock clock;
  vemo::SetPorts({&ui, &progress, &clock});
  const size_t limit = 1 + data[0] % 16;
  const std::string path = vemo::fuzz::WriteFuzzFile("seznam.csv", data + 1, size - 1);

  std::string bytes;
  Check(vemo::ReadImportFile(path, bytes));
  Check(bytes == std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  // The chip lists open only a file with the list's section.
  const bool isList = vemo::CheckCardListFile(path, bytes);
  Check(isList == vemo::IsCardListText(bytes));
  if (isList) LoadCapped<vemo::AccessGrid>(limit, [&](auto& g, auto& r) { g.LoadCsv(bytes, r); });
  LoadCapped<vemo::SDAccessGrid>(limit, [&](auto& g, auto& r) { g.ImportCsv(bytes, r); });
  LoadCapped<vemo::SDAccessGrid>(limit, [&](auto& g, auto& r) { g.ImportOneFile(bytes, r); });
  LoadCapped<vemo::SDAccessGrid>(limit, [&](auto& g, auto& r) {
    g.ImportFolder({bytes, bytes}, r);
  });
  LoadCapped<vemo::SDAccessGrid>(limit, [&](auto& g, auto& r) { g.ImportJQ(bytes, 52, r); });
  LoadCapped<vemo::KXSDAccessGrid>(limit, [&](auto& g, auto& r) { g.ImportCsv(bytes, r); });
  LoadCapped<vemo::KXSDAccessGrid>(limit, [&](auto& g, auto& r) { g.ImportOneFile(bytes, r); });
  vemo::SetPorts({});
  return 0;
}

const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      std::string("\x01", 1),
      "\x02[Seznam karet]\r\nKarta;00000A1B2C;7;50;3FF\r\nHeslo;907381;0;51;10\r\n"
      "Heslo;907382;0;51;10\r\n",
      "\x01Typ;Kód;Info;ID brány;Parametr;Jméno;Zvuk\r\nKarta;0000A1B2C3;1;52;10;Jan;\r\n"
      "Heslo;907381;0;52;10;;\r\n",
      "\x04"
      "c\t0000A1B2C3\t1\t52\t0x10\tJan\t\r\n#\r\nk\t1234\t0\t52\t0x10\t\t\r\n",
      "\x03Typ;Přístup;Kód;Info;ID brány;Parametr;Skupina;Jméno;Zvuk\r\n"
      "MiFare 1k;Master;01020304;0;61;0010;0;Správce;\r\n"
      "RFID 125 kHz;Uživatel;0A1B2C3D4E;0;61;0030;1;Jan;\r\n",
      "\x01\xEF\xBB\xBF[Seznam karet]\r\n\r\nKarta;1;2;3;4\r\n[Jiny]\r\nKarta;5;6;7;8\r\n",
  };
  return seeds;
}
