// The demo bus file the road tests load, from the source folder, and what a
// healthy demo device's self-test must not write.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "buslink/tests/support/TestPaths.h"
#include "controls/LogViewUnit.h"
#include "mainwindow/DevTypes.h"

namespace vemo::testing {

inline std::string DemoBusFile() {
  return SourceDir() + "/data/sim/demo.ini";
}

// Adds the shipped table's names of the types the test's own table lacks, so
// that a scan meets only the unknown types the program would meet.
inline void AddShippedDevTypes() {
  std::vector<TDevType> own = std::move(Hw().DevTypes);
  LoadDevTypes(SourceDir() + "/data");
  for (TDevType& t : Hw().DevTypes)
    if (std::none_of(own.begin(), own.end(),
                     [&t](const TDevType& o) { return o.Value == t.Value; }))
      own.push_back(std::move(t));
  ResetDevTypeTable();
  Hw().DevTypes = std::move(own);
}

// The lines of a self-test's results that hold a failed step's verdict.
inline std::vector<std::string> FailedLines(const TLogView& log) {
  // Verdict prefixes of a failed step, as the self-tests write them.
  static const char* const kFailures[] = {
      "[Selhalo]", "[Ne",    "[Chyb",   "[Zkrat",     "[Nízk",      "[Vysok",     "[Velk",
      "[Mal",      "[Slab",  "[Siln",   "[Porucha",   "[Pokles",    "[Odpoj",     "[Přer",
      "[Přebuz",   "[Špatn", "[Okolní", "[Vadné",     "[PIC",       "[DPS",       "[TW8819",
      "[Starý",    "[Jiná",  "[Stejná", "[Vyšší",     "[Maxim",     "[Připojené", "[Obsazeno]",
      "[Hovor]",   "[Zbytk", "[Nulov",  "[Stisknuto", "neodpovídá", "Nepodařilo"};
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
