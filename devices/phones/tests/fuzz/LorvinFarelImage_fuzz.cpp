// Decodes any bytes as a Lorvin Farel memory image (short input padded with
// zeros): the numbers survive an encode and a second decode, and every text
// encodes back within its space.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "devices/phones/LorvinFarel.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vemo::LorvinFarelImage image{};
  std::copy(data, data + std::min(size, image.size()), image.begin());
  vemo::TLorvinFarel r;
  const std::string name = vemo::DecodeLorvinFarel(image.data(), r);
  Check(name == r.Popis);
  Check(r.Heslo.size() <= 6);
  const vemo::LorvinFarelImage again = vemo::EncodeLorvinFarel(r);
  Check(std::equal(image.begin() + 1, image.begin() + 54, again.begin() + 1));
  for (size_t i = 0; i < vemo::kSeznamSize; ++i) {
    Check(again[64 + 16 * i] == image[64 + 16 * i]);
    Check(again[192 + 16 * i] == image[192 + 16 * i]);
  }
  vemo::TLorvinFarel back;
  vemo::DecodeLorvinFarel(again.data(), back);
  Check(back.VirtualniCislo == r.VirtualniCislo && back.VirtualPA == r.VirtualPA);
  Check(back.Heslo == r.Heslo);
  for (size_t i = 0; i < r.Seznam.size(); ++i) {
    Check(vemo::TextToDisplayBytes(r.Seznam[i].Popis, 15).size() <= 15);
    Check(back.Kamery[i].ID == r.Kamery[i].ID);
  }
  return 0;
}

// Seeds the replay run always covers, also without a corpus folder.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      std::string(344, '\x7B'),
      std::string(344, '\xC3'),
      std::string(400, '\x81'),
      std::string(344, '\0'),
  };
  return seeds;
}
