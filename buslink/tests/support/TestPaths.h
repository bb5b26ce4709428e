#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace vemo::testing {

// The source folder the build was configured from (a generated file of the
// build folder).
const char* ConfiguredSourceDir();

// The repository root: VEMO_SOURCE_DIR where it is set (CTest sets it), else
// the folder the build was configured from, so a test program run by hand
// finds its fixtures and data/ too.
inline std::string SourceDir() {
  const char* d = std::getenv("VEMO_SOURCE_DIR");
  return d && *d ? d : ConfiguredSourceDir();
}

// A file's bytes; empty where it cannot be read.
inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fixtures both the 64-bit and the 32-bit build compare against, so that
// what one writes the other reads the same.
inline std::string SameFilesDir() {
  return SourceDir() + "/mainwindow/tests/data/same";
}

}  // namespace vemo::testing
