// What the two decoder fuzz targets share: the delivered description files,
// found beside the build folder, and the check of the styled texts.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/tests/fuzz/FuzzSupport.h"
#include "tools/MessageDecoder.h"

namespace vemo::fuzz {

// VEMO_SOURCE_DIR, else two folders above the program (build/tools/x).
inline std::string SampleFolder() {
  if (const char* d = std::getenv("VEMO_SOURCE_DIR")) return std::string(d) + "/data/MessageDecoder/";
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (exe.parent_path() / "../../data/MessageDecoder/").lexically_normal().string();
}

// Every mark is followed by a style the listing knows; errors carry none.
inline void CheckDecoded(const TDecodedStrings& d) {
  for (const std::string* view : {&d.Commands, &d.Messages}) {
    for (size_t i = 0; i < view->size(); ++i) {
      if ((*view)[i] != kStyleMark) continue;
      Check(i + 1 < view->size());
      const int style = uint8_t((*view)[++i]);
      Check((style >= dsType && style <= dsNames) || (style >= dsPalette && style < dsPalette + 16));
    }
  }
  Check(d.Errors.find(kStyleMark) == std::string::npos);
  Check(d.Plain.find(kStyleMark) == std::string::npos);
}

}  // namespace vemo::fuzz
