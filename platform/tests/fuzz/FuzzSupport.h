// What the fuzz targets share: the check that stops the run on a broken
// promise, and for readers that take a path, a folder of this process's own
// under the temporary folder with the input written to a file in it.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "buslink/tests/support/WorkingFolder.h"

namespace vemo::fuzz {

// Aborts, which libFuzzer and the replay test report with the input.
inline void Check(bool ok) {
  if (!ok) std::abort();
}

// Made on first use, removed at exit.
inline const std::filesystem::path& FuzzFolder() {
  static const vemo::testing::TempFolder folder("vemo-fuzz");
  return folder.Dir();
}

// Writes `size` bytes to FuzzFolder()/name (parents made) and returns its path.
inline std::string WriteFuzzFile(const std::string& name, const uint8_t* data, size_t size) {
  const std::filesystem::path p = FuzzFolder() / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  out.close();
  if (!out) std::abort();
  return p.string();
}

}  // namespace vemo::fuzz
