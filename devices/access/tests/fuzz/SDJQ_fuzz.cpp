// The Gensa Lorvin memory-card editor's import of the external program's list.
#include <cstdint>

#include "devices/access/tests/fuzz/SDFuzzChecks.h"

using namespace vemo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Both imports get the same 51, so a value taken from it cannot make the two grids differ.
  fuzz::RoundTrip<SDAccessGrid>(
      std::string_view(reinterpret_cast<const char*>(data), size),
      [](SDAccessGrid& g, std::string_view d, ImportReport& r) { g.ImportJQ(d, 51, r); },
      [](const SDAccessGrid& g) { return g.ExportJQ(); },
      // Lines the list section passes over cannot come back.
      [](const SDRow& r, CodeDisplay) {
        // Rebuilds the start of the exported line from type, code and name. Three empty fields
        // give ";;", a type of "Typ" looks like the heading and one starting with "[" like a
        // section. Such a row excuses the whole grid from the comparison.
        const std::string line = r[sdTyp] + ";" + r[sdHwKod] + ";" + r[sdJmeno];
        return line != ";;" && line.rfind("Typ;", 0) != 0 && !line.empty() && line[0] != '[';
      });
  return 0;
}

const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      "\xEF\xBB\xBF[Zaznamy]\r\nKarta;1;x\r\n[Seznam karet]\r\nTyp;ID;Jméno majitele;Od;Do;Dny\r\n"
      ";;\r\nKarta;00000000000A010B020C;;2025;2026;127\r\nMaster karta;0000A1B2C3;Eva\r\n",
      "[Seznam karet]\n;\n;;;\nTyp\n[Seznam karet]x\n",
  };
  return seeds;
}
