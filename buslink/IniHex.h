// Fixed-size byte blocks (code tables, button maps, messages, tunes) stored as
// one value of two upper-case hexadecimal digits per byte, in byte order.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/IniFile.h"

namespace vemo {

// Writes `count` bytes as one value; count 0 writes an empty value.
void WriteIniHexBytes(IniFile& ini, std::string_view section, std::string_view key,
                      const uint8_t* data, int32_t count);

// Fills `count` bytes from the value, `def` (hexadecimal text) when the key is
// missing. A value shorter than `def` is completed from it; missing or bad
// digits give zero bytes, digits beyond 2 * count are ignored. Never fails.
void ReadIniHexBytes(const IniFile& ini, std::string_view section, std::string_view key,
                     uint8_t* data, int32_t count, std::string_view def);

}  // namespace vemo
