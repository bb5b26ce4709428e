// One byte as two upper-case hexadecimal digits, as the tools log and decode it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Rtl.h"

namespace vemo {

inline std::string Hex2(uint8_t b) {
  return IntToHex(b, 2);
}

}  // namespace vemo
