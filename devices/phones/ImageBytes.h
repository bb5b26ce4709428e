// Byte helpers the phone records share for their memory images.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vemo {

// The 16-bit value at `at`, low byte first.
inline int32_t Get16(const uint8_t* b, size_t at) {
  return b[at] | (b[at + 1] << 8);
}

}  // namespace vemo
