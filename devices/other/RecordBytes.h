// Byte helpers the records of the simpler devices share for their images.
#pragma once

#include <cstdint>

namespace vemo {

// The low byte of a value.
inline uint8_t Lo(int32_t v) {
  return uint8_t(v & 0xFF);
}

}  // namespace vemo
