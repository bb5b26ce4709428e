// Runs a fuzz target without libFuzzer: over its built-in seeds and over the
// files (or folders of files) named on the command line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
const std::vector<std::string>& FuzzSeeds();

namespace {

// The target's result is dropped: an input counts as passed once the call comes back.
void Run(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// False only when the file cannot be opened. An empty file still runs, as an input of size 0.
bool RunFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  Run(s.str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  size_t count = 0;
  for (const std::string& seed : FuzzSeeds()) {
    Run(seed);
    ++count;
  }
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path arg = argv[i];
    std::error_code ec;
    // With the error code passed in, a path that does not exist gives false instead of throwing,
    // so it goes on to RunFile and is reported as unreadable.
    if (std::filesystem::is_directory(arg, ec)) {
      for (const auto& e : std::filesystem::recursive_directory_iterator(arg)) {
        // Folders are skipped here because the iterator goes down into them itself.
        if (!e.is_regular_file()) continue;
        if (!RunFile(e.path())) {
          std::fprintf(stderr, "cannot read %s\n", e.path().c_str());
          return 1;
        }
        ++count;
      }
    } else if (!RunFile(arg)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    } else {
      ++count;
    }
  }
  std::printf("%zu inputs passed\n", count);
  return 0;
}
