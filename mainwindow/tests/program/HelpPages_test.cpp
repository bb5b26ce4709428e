// What the registered families ship: every help page a family's form opens
// must be found where the program looks for it, under data/ (the working
// folder of the program).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "buslink/HelpUnit.h"
#include "buslink/tests/support/TestPaths.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/ProgramFamilies.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

TEST(HelpPagesTest, EveryRegisteredFormsPageShipsUnderData) {
  ResetDeviceRegistry();
  RegisterProgramFamilies();
  const fs::path data = fs::path(testing::SourceDir()) / "data";
  ASSERT_TRUE(fs::is_directory(data)) << data;

  std::vector<const DeviceFamily*> seen;
  int pages = 0;
  for (int32_t typ = 0; typ <= 255; ++typ) {
    const DeviceFamily* f = FindDeviceFamily(typ);
    if (!f || std::find(seen.begin(), seen.end(), f) != seen.end()) continue;
    seen.push_back(f);
    for (const std::string& page : f->helpPages) {
      ++pages;
      const std::string path = HelpFilePath(page);
      EXPECT_FALSE(fs::path(path).is_absolute()) << f->name << ": " << page;
      EXPECT_TRUE(fs::is_regular_file(data / path))
          << f->name << " opens \"" << page << "\", which is not data/" << path;
    }
  }
  EXPECT_FALSE(seen.empty());
  EXPECT_GT(pages, 0);
  ResetDeviceRegistry();
}

}  // namespace
}  // namespace vemo
