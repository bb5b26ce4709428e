// The file checksum that panels compute over files on their memory cards: the
// reflected CRC-32 (polynomial 0xEDB88320) started with 305419896 and without
// the final inversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vemo {

constexpr uint32_t kFileCrc32Start = 305419896;
// FileCrc32 reads the file in blocks of this size.
constexpr size_t kFileCrc32Buffer = 64 * 1024;

// The checksum after one more byte.
uint32_t Crc32Step(uint32_t crc, uint8_t data);
// The checksum after `count` more bytes; the same as Crc32Step per byte.
uint32_t Crc32Bytes(uint32_t crc, const uint8_t* data, size_t count);
// The checksum of the whole file from kFileCrc32Start. False, with `crc`
// untouched, when the file cannot be opened or read to its end.
bool FileCrc32(const std::string& fileName, uint32_t& crc);

}  // namespace vemo
