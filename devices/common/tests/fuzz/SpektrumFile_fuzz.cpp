// Reads any bytes as a spectrum file of each kind: a file that loads saves
// as text that loads to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "devices/common/SpektrumFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int k = 0; k < vemo::kSpectrumKinds; ++k) {
    const auto kind = vemo::SpectrumKind(k);
    std::vector<int32_t> values(vemo::SpectrumInfo(kind).values);
    size_t line = 0;
    if (!vemo::ParseSpectrumFile(text, kind, values, line)) {
      if (line == 0) std::abort();
      continue;
    }
    const std::string saved = vemo::SpectrumFileText(values.data(), values.size());
    std::vector<int32_t> again(values.size(), 1);
    if (!vemo::ParseSpectrumFile(saved, kind, again, line) || again != values) std::abort();
    if (kind == vemo::SpectrumKind::Blizke)
      for (int32_t v : values)
        if (v < -32768 || v > 32767) std::abort();
  }
  return 0;
}

// Seeds the replay always runs: values past the 16 bits, an early end, a bad
// line, blanks and text after the numbers.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "", "40000\r\n-40000\r\n", "1\r\n2\r\nx\r\n", " \t\r\n\r\n5 a\r\n-\r\n", "99999999999\r\n",
      std::string(3000, '7'),
  };
  return seeds;
}
