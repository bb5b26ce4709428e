// The demo bus file the road tests load, from the source folder.
#pragma once

#include <string>

#include "buslink/tests/support/TestPaths.h"

namespace vemo::testing {

inline std::string DemoBusFile() {
  return SourceDir() + "/data/sim/demo.ini";
}

}  // namespace vemo::testing
