// A permission-name file of any bytes gives at most 120 names; the names as
// saved read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "devices/access/CardPage.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  bool truncated = false;
  const std::vector<std::string> names = vemo::ParsePermissionNames(text, truncated);
  Check(names.size() <= vemo::kPermissionNameCount);
  for (const std::string& n : names) Check(n.find('\n') == std::string::npos);

  // A name holds no line break once read, except a CR alone; saved, every
  // name comes back as it was written.
  std::vector<std::string> expected = names;
  for (std::string& n : expected)
    for (char& c : n)
      if (c == '\r') c = ' ';
  bool again = false;
  const std::vector<std::string> reread =
      vemo::ParsePermissionNames(vemo::PermissionNamesText(names), again);
  Check(!again);
  Check(reread == expected);
  return 0;
}

const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = [] {
    std::vector<std::string> s = {"", "a", "Vchod\r\nSklad\nKancelář", "\r\r\n\n\r", "x\r"};
    std::string many;
    for (int i = 0; i < 130; ++i) many += "Povolení " + std::to_string(i + 1) + "\r\n";
    s.push_back(many);
    return s;
  }();
  return seeds;
}
