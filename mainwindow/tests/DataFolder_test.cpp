// Finding the run-time files when the program starts from another folder.
#include "mainwindow/DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "buslink/tests/support/WorkingFolder.h"

namespace vemo {
namespace {

TEST(DataFolderTest, TheWorkingFolderFirstThenDataBesideOrAboveTheProgram) {
  testing::WorkingFolder dir;
  const std::filesystem::path root = dir.Path();
  const std::string program = (root / "build" / "mainwindow").string();
  std::filesystem::create_directories(program);
  const std::string other = (root / "elsewhere").string();
  std::filesystem::create_directories(other);
  // Nothing anywhere: none found, so start-up says so.
  EXPECT_EQ(FindDataFolder(other, program), "");
  // The source tree's data/, two levels above build/mainwindow.
  dir.Write(std::string("data/") + kDataMarker, "<x/>");
  EXPECT_EQ(FindDataFolder(other, program), (root / "data").string());
  // An installed program with data/ beside it wins over the one above.
  dir.Write(std::string("build/mainwindow/data/") + kDataMarker, "<x/>");
  EXPECT_EQ(FindDataFolder(other, program), (root / "build" / "mainwindow" / "data").string());
  // A working folder with the files is kept as it is.
  dir.Write(std::string("elsewhere/") + kDataMarker, "<x/>");
  EXPECT_EQ(FindDataFolder(other, program), other);
  // A folder that only has a MessageDecoder folder is not one.
  std::filesystem::remove(root / "elsewhere" / kDataMarker);
  std::filesystem::remove_all(root / "build" / "mainwindow" / "data");
  std::filesystem::remove(root / "data" / kDataMarker);
  EXPECT_EQ(FindDataFolder(other, program), "");
}

}  // namespace
}  // namespace vemo
