/*
 * Finds the folder of run-time files by testing for the marker file, first in the working folder,
 * then in `data` at and above the program folder.
 */
#include "mainwindow/DataFolder.h"

#include <filesystem>
#include <system_error>

namespace vemo {

namespace {
bool HoldsData(const std::filesystem::path& folder) {
  std::error_code ec;
  return std::filesystem::is_regular_file(folder / kDataMarker, ec);
}
}  // namespace

std::string FindDataFolder(const std::string& workingFolder, const std::string& programFolder) {
  if (HoldsData(workingFolder)) return workingFolder;
  std::filesystem::path at = programFolder;
  for (int up = 0; up <= 2 && !at.empty(); ++up, at = at.parent_path()) {
    if (HoldsData(at / "data")) return (at / "data").string();
    // A root path is its own parent, so climbing further would repeat it.
    if (at == at.parent_path()) break;
  }
  return {};
}

}  // namespace vemo
