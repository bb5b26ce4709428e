// The folders the tests write into and the source folder they read from:
// tests that run at once, or a test program run by hand, must not depend on
// each other or on the environment CTest sets.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/WorkingFolder.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(TempFolderTest, EachFolderIsNewAndGoesAwayWithEverythingInIt) {
  fs::path first, second;
  {
    const testing::TempFolder a("same_name"), b("same_name");
    first = a.Dir();
    second = b.Dir();
    EXPECT_NE(first, second);
    EXPECT_TRUE(fs::is_directory(first));
    EXPECT_TRUE(fs::is_empty(first));
    EXPECT_EQ(a.Write("sub/x.txt", "x"), (first / "sub" / "x.txt").string());
    EXPECT_EQ(testing::FileBytes(a.Path("sub/x.txt")), "x");
    // What one writes the other does not see.
    EXPECT_FALSE(fs::exists(b.Path("sub/x.txt")));
  }
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
}

TEST(TempFolderTest, LiesInTheTemporaryFolderTheEnvironmentNames) {
  const testing::TempFolder outer("outer");
  const ScopedEnv tmp("TMPDIR", outer.Dir().c_str());
  const testing::TempFolder inner("inner");
  EXPECT_EQ(inner.Dir().parent_path(), outer.Dir());
}

TEST(WorkingFolderTest, IsTheWorkingFolderUntilItGoes) {
  const fs::path before = fs::current_path();
  fs::path dir;
  {
    const testing::WorkingFolder folder;
    dir = folder.Path();
    EXPECT_EQ(fs::current_path(), dir);
    folder.Write("Firmware/a.hex", ":00000001FF\n");
    EXPECT_TRUE(fs::is_regular_file("Firmware/a.hex"));
  }
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_FALSE(fs::exists(dir));
}

TEST(SourceDirTest, FoundWithoutTheEnvironment) {
  const ScopedEnv unset("VEMO_SOURCE_DIR", nullptr);
  EXPECT_TRUE(fs::is_regular_file(testing::SourceDir() + "/data/sim/demo.ini"))
      << testing::SourceDir();
  const ScopedEnv empty("VEMO_SOURCE_DIR", "");
  EXPECT_TRUE(fs::is_regular_file(testing::SourceDir() + "/data/sim/demo.ini"))
      << testing::SourceDir();
}

TEST(SourceDirTest, TheEnvironmentStillWins) {
  const testing::TempFolder other("source");
  const ScopedEnv set("VEMO_SOURCE_DIR", other.Dir().c_str());
  EXPECT_EQ(testing::SourceDir(), other.Dir().string());
}

}  // namespace
}  // namespace vemo
