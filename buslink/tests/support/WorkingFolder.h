// Folders for tests that write files. Every such test takes a fresh folder of
// its own here: a fixed name in the temporary folder is shared by tests that
// run at once (ctest -j, two builds side by side) and by leftovers of a run
// that crashed, so one test's clean-up would remove another's files.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace vemo::testing {

// A folder no other test or process holds, under the system's temporary
// folder (TMPDIR), removed with everything in it afterwards.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "vemo") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
      throw std::filesystem::filesystem_error("mkdtemp", pattern,
                                              std::error_code(errno, std::generic_category()));
    dir_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  // The path of `file` (relative to the folder).
  std::string Path(const std::string& file) const { return (dir_ / file).string(); }
  // Writes `text` to `name` (relative to the folder), creating its folders;
  // returns the file's path.
  std::string Write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return Path(name);
  }

 private:
  std::filesystem::path dir_;
};

// A fresh temporary working folder for one test: the program finds its
// run-time files (Firmware/, Images/, Dorevozodivo.ini) relative to it. The
// old working folder comes back afterwards.
class WorkingFolder : public TempFolder {
 public:
  WorkingFolder() : TempFolder("vemo_cwd"), old_(std::filesystem::current_path()) {
    std::filesystem::current_path(Dir());
  }
  ~WorkingFolder() { std::filesystem::current_path(old_); }

  using TempFolder::Path;
  const std::filesystem::path& Path() const { return Dir(); }

 private:
  std::filesystem::path old_;
};

}  // namespace vemo::testing
