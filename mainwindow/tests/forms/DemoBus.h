// The demo bus file the road tests load, from the source folder, and what a
// healthy demo device's self-test must not write.
#pragma once

#include <string>
#include <vector>

#include "buslink/tests/support/TestPaths.h"
#include "controls/LogViewUnit.h"

namespace vemo::testing {

inline std::string DemoBusFile() {
  return SourceDir() + "/data/sim/demo.ini";
}

// The lines of a self-test's results that hold a failed step's verdict.
inline std::vector<std::string> FailedLines(const TLogView& log) {
  static const char* const kFailures[] = {
      "[Selhalo]", "[Vysoké]",   "[Nízké]",   "[Nevypnuto]", "[Nenalezeno]", "[Nulová]",
      "[Chyba",    "[Zkrat",     "[Nelze",    "[Nejde",      "[Porucha",     "[Nesepnuto]",
      "[Pokles",   "[Odpojeno]", "[Zbytkové", "neodpovídá",  "Nepodařilo",   "[Nestisknuto]",
      "[Stisknuto"};
  std::vector<std::string> out;
  for (size_t i = 0; i < log.LineCount(); ++i)
    for (const char* failure : kFailures)
      if (log.Line(i).find(failure) != std::string::npos) {
        out.push_back(log.Line(i));
        break;
      }
  return out;
}

}  // namespace vemo::testing
