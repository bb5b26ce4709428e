// The Gensa Lorvin memory-card editor's card-list CSV.
#include <cstdint>

#include "devices/access/tests/fuzz/SDFuzzChecks.h"

using namespace vemo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RoundTrip<SDAccessGrid>(
      std::string_view(reinterpret_cast<const char*>(data), size),
      [](SDAccessGrid& g, std::string_view d, ImportReport& r) {
        // The check that opening the file makes first.
        (void)IsTitledListText(d, ';');
        g.ImportCsv(d, r);
      },
      [](const SDAccessGrid& g) { return g.ExportCsv(); },
      // The external layout shows the code as stored.
      [](const SDRow& r, CodeDisplay mode) {
        return r[sdKod] == FormatCode(r[sdTyp], r[sdHwKod], mode);
      });
  return 0;
}

const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      "Typ;Kód;Info;ID brány;Parametr;Jméno;Zvuk\r\nKarta;0000A1B2C3;0;1;10;Jan;\r\n"
      "Heslo;123456;0;1;10;;ZVON.WAV\r\n",
      "[Seznam karet]\r\nTyp;ID;Jméno majitele\r\nKarta;0000A1B2C3;Jan Novák\r\n;\r\n",
      "x;;;\n\xEF\xBB\xBF\xEF\xBB\xBFKarta;1\r" + std::string(300, ';') + "\n",
  };
  return seeds;
}
