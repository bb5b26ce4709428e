// Constants the program shares with the device firmware, and so with the
// simulated devices. Values only: both sides must agree on them.
#pragma once

#include <cstdint>

namespace vemo {

// The two guard bytes that follow InitConfig: a device enters configuration
// mode only when both match, so a stray frame cannot open it.
constexpr uint8_t kInitConfigGuard1 = 0x5A;
constexpr uint8_t kInitConfigGuard2 = 0xC3;

}  // namespace vemo
