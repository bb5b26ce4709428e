// Byte helpers for the expectations of the end-to-end bus tests: frames and
// configurator commands built by hand, independently of the code under test.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vemo::testing {

using Bytes = std::vector<uint8_t>;

// The error the link reports when the configurator is lost.
inline constexpr const char* kLinkLost =
    "Chyba při práci s konfiguračním zařízením\r\nZařízení může být nepřipojeno\r\n"
    "Zkuste prohledat USB zařízení";

// The frame with its last byte set to the sum of the others.
inline Bytes WithSum(Bytes b) {
  unsigned s = 0;
  for (size_t i = 0; i + 1 < b.size(); ++i) s += b[i];
  b.back() = uint8_t(s);
  return b;
}

// Configurator command 1 carrying the bus frame `bus` as it stands.
inline Bytes Carried(uint8_t repeat, uint8_t flag, const Bytes& bus) {
  Bytes c(bus.size() + 4);
  c[0] = 1;
  c[1] = uint8_t(bus.size() + 4);
  c[2] = repeat;
  c[3] = flag;
  std::copy(bus.begin(), bus.end(), c.begin() + 4);
  return c;
}

// Appends the low `n` bytes of `v`, least significant first.
inline void PutLe(Bytes& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace vemo::testing
