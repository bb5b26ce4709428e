// A fresh temporary working folder for one test: the program finds its
// run-time files (Firmware/, Images/, Dorevozodivo.ini) relative to it. The
// old working folder comes back afterwards.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vemo::testing {

class WorkingFolder {
 public:
  WorkingFolder() : old_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vemo_cwd_XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    std::filesystem::current_path(dir_);
  }
  ~WorkingFolder() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

  const std::filesystem::path& Path() const { return dir_; }
  // Writes `text` to `name` (relative to the folder), creating its folders.
  void Write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

 private:
  std::filesystem::path old_;
  std::filesystem::path dir_;
};

}  // namespace vemo::testing
