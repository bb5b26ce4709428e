#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace vemo::testing {

// The repository root; CTest passes it in VEMO_SOURCE_DIR.
inline std::string SourceDir() {
  const char* d = std::getenv("VEMO_SOURCE_DIR");
  return d ? d : ".";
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
