// Loads any bytes as each kind of the KX panel's spectrum files into a
// spectrum that holds values already: a file that loads saves as text that
// loads to the same spectrum; one that fails names its line and keeps the
// values after it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "devices/kxpanel/GensaLorvinKXSpectrum.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int k = 0; k < vemo::kSpectrumKinds; ++k) {
    const auto kind = vemo::SpectrumKind(k);
    vemo::KXSpectra s;
    s.NearSpectrum.fill(-7);
    s.FarSpectrum.fill(7);
    s.MicSpectrum.fill(7);
    s.SpeakerSpectrum.fill(7);
    size_t line = 0;
    if (!vemo::KXLoadSpectrumText(s, kind, text, line)) {
      if (line == 0) std::abort();
      // The last value lies at or after the bad line: it keeps what it held.
      const bool kept = kind == vemo::SpectrumKind::Blizke ? s.NearSpectrum[1023] == -7
                                                           : vemo::KXChart(s, kind)[255] == 7;
      if (!kept) std::abort();
      continue;
    }
    const std::string saved = vemo::KXSpectrumFileText(s, kind);
    vemo::KXSpectra again;
    if (!vemo::KXLoadSpectrumText(again, kind, saved, line)) std::abort();
    if (vemo::KXSpectrumFileText(again, kind) != saved) std::abort();
  }
  return 0;
}

// Seeds the replay always runs: values past 16 bits, an early end, a bad
// line, blanks and text after the numbers.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      "70000\r\n-40000\r\n",
      "1\r\n2\r\nx\r\n",
      " \t\r\n\r\n5 a\r\n-\r\n",
      "99999999999\r\n",
      std::string(3000, '7'),
  };
  return seeds;
}
