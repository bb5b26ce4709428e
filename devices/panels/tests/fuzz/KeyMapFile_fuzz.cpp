// Loads any bytes as a button map file; what is saved from the grid loads
// back to the same texts, and OK's parsing of the reloaded texts agrees.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "devices/panels/KeyMap.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vemo::KeyMapTexts texts;
  vemo::StandardKeyMapTexts(texts);
  bool more = false;
  const int rows = vemo::LoadKeyMapFileText(text, texts, more);
  Check(rows >= 0 && rows <= vemo::kKeyMapRows);
  Check(!more || rows == vemo::kKeyMapRows);

  const std::string saved = vemo::KeyMapFileText(texts);
  vemo::KeyMapTexts again;
  bool moreAgain = true;
  Check(vemo::LoadKeyMapFileText(saved, again, moreAgain) == vemo::kKeyMapRows);
  Check(!moreAgain);
  for (int n = 1; n <= vemo::kKeyMapRows; ++n) Check(again[size_t(n)] == texts[size_t(n)]);

  vemo::TKeyMap a{}, b{};
  const int badA = vemo::ApplyKeyMapTexts(texts, a);
  const int badB = vemo::ApplyKeyMapTexts(again, b);
  Check(badA == badB && a == b);
  // A grid OK takes saves to a file that opens as a button map.
  vemo::IsKeyMapText(text);
  Check(badA != 0 || vemo::IsKeyMapText(saved));
  // A map that passed shows texts that pass to the same map.
  if (badA == 0) {
    vemo::TKeyMap c{};
    Check(vemo::ApplyKeyMapTexts(vemo::KeyMapToTexts(a), c) == 0);
    for (int n = 1; n <= vemo::kKeyMapRows; ++n) Check(c[size_t(n)] == a[size_t(n)]);
  }
  return 0;
}

// Seeds the replay run always covers, also without a corpus folder.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      "1\r\n2\r\nV\r\n",
      "v\n0\n255\n256\n-1\nabc\n",
      "\r\r\n\n\r$1F\r\n 7\r\n",
      std::string(300, '\n'),
      std::string("12\0"
                  "3\r\n",
                  6),
  };
  return seeds;
}
