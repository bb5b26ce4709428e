// Random bytes from the operating system's random source, for passwords and
// login fillers: never a seeded generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vemo {

// Fills out[0 .. count-1]; false when the source failed (the bytes are then
// not to be used).
bool SystemRandomBytes(uint8_t* out, size_t count);

// Tests replace the source to script its bytes or make it fail; an empty
// function restores the system's.
using RandomSource = std::function<bool(uint8_t* out, size_t count)>;
void SetRandomSource(RandomSource source);

}  // namespace vemo
