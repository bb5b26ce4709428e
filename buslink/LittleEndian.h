// Little-endian byte packing shared by the configurator's frames and the
// serial bootloader's packets.
#pragma once

#include <cstdint>

namespace vemo {

// Writes the low `bytes` bytes of `v` to `p`, lowest first.
inline void PutLe(uint8_t* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace vemo
