// Random bytes from the operating system's random source, for passwords and
// login fillers: never a seeded generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vemo {

// Fills out[0 .. count-1]; false when the source failed (the bytes are then
// not to be used).
bool SystemRandomBytes(uint8_t* out, size_t count);

// A value drawn uniformly from 0..n-1 (n 1..255): bytes that would bias the
// draw are thrown away. 0 when the source failed.
uint8_t RandomBelow(uint8_t n);

// `count` decimal digits "0".."9", each uniform, from the source above;
// false when it fails.
bool RandomDecimalDigits(size_t count, std::string& out);

// Tests replace the source to script its bytes or make it fail; an empty
// function restores the system's.
using RandomSource = std::function<bool(uint8_t* out, size_t count)>;
void SetRandomSource(RandomSource source);

}  // namespace vemo
