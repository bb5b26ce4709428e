#pragma once

#include <cstdlib>
#include <string>

namespace vemo::testing {

// The repository root; CTest passes it in VEMO_SOURCE_DIR.
inline std::string SourceDir() {
  const char* d = std::getenv("VEMO_SOURCE_DIR");
  return d ? d : ".";
}

}  // namespace vemo::testing
