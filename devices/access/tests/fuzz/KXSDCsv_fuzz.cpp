// The KX memory-card editor's CSV: its own layout and the three older ones.
#include <cstdint>

#include "devices/access/tests/fuzz/SDFuzzChecks.h"

using namespace vemo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // RoundTrip repeats import, export and import in every display mode. One row that the predicate
  // turns down skips the second import for that mode, but the first import, the grid check and the
  // export have run by then.
  fuzz::RoundTrip<KXSDAccessGrid>(
      std::string_view(reinterpret_cast<const char*>(data), size),
      [](KXSDAccessGrid& g, std::string_view d, ImportReport& r) { g.ImportCsv(d, r); },
      [](const KXSDAccessGrid& g) { return g.ExportCsv(); },
      // The own layout skips comment and section lines.
      [](const KXSDRow& r, CodeDisplay) {
        // A type such as "#x" would be exported as a line that the import passes over, so the row
        // could not return. An empty type is fine.
        return r[ksTyp].empty() || (r[ksTyp][0] != '#' && r[ksTyp][0] != '[');
      });
  return 0;
}

const std::vector<std::string>& FuzzSeeds() {
  // The last seed changes its heading twice, so one text goes through three column layouts.
  static const std::vector<std::string> seeds = {
      "",
      "Typ;Přístup;Kód;Info;ID brány;Parametr;Skupina;Jméno;Zvuk\r\n"
      "MiFare 1k;Master;01020304;0;1;0010;0;Eva;\r\n",
      "Typ;Kód;Info;ID brány;Parametr;Jméno;Zvuk\r\nMASTER KARTA;0000A1B2C3;0;1;10;Jan;A.WAV\r\n"
      "Typ;ID;Jméno majitele\r\nDelete karta;0A1B2C3D4E;Petr\r\n"
      "Typ;ID;Jméno majitele;Od;Do;Dny\r\nMaster Desfire;01020304050607;Eva;1;2;3\r\n#x\r\n",
  };
  return seeds;
}
