// The KX panel's audio codec through its microcontroller: the codec EEPROM
// of 16384 bytes in 64-byte blocks (read, write with verify, erase), its
// 8- and 16-bit registers, the PC-side image kept for the run, its file and
// its picture with the byte sum.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

constexpr int kCodecBytes = 16384, kCodecBlock = 64;
using CodecImageBytes = std::array<uint8_t, kCodecBytes>;

// Service sub-commands of the codec.
constexpr uint8_t kKXSubCodecWrite = 7, kKXSubCodecRead = 8, kKXSubEepromWrite = 21,
                  kKXSubEepromRead = 22;

// What the service window keeps for the run.
struct KXServisState {
  CodecImageBytes CodecImage{};
};
KXServisState& KXServis();
void ResetKXServis();  // a fresh state (tests)

// One block at `address`; on failure the progress window is hidden and the
// error box names the address.
bool ReadCodecEepromBlock(int32_t id, uint32_t address, uint8_t* data);
bool WriteCodecEepromBlock(int32_t id, uint32_t address, const uint8_t* data);
// `count` 1 or 2 bytes, little-endian; only the address's low 16 bits go out.
bool ReadCodecRegister(int32_t id, uint16_t address, int count, uint16_t& value);
bool WriteCodecRegister(int32_t id, uint16_t address, int count, uint16_t value);

// The whole EEPROM with the progress window; false when a block failed or
// the user stopped (the blocks read so far stay in `image`).
bool ReadCodecEeprom(int32_t id, CodecImageBytes& image);
// Block 0 erased first and written last, so a broken write never leaves a
// codec that boots a half image; then every block read back and compared.
bool WriteCodecEeprom(int32_t id, const CodecImageBytes& image);
bool EraseCodecEeprom(int32_t id);
// The index of the first byte of `read` that differs from `expected`, or -1.
int CodecDifference(const uint8_t* read, const uint8_t* expected, int count);

// The picture: one pixel a byte, row by row, as 0xRRGGBB.
std::vector<uint32_t> CodecImagePixels(const CodecImageBytes& image, int width, int height);
uint32_t CodecPixelColor(uint8_t b);
// The low 16 bits of the byte sum, four upper-case hex digits.
std::string CodecImageSum(const CodecImageBytes& image);

// Up to 16384 bytes of `path` into the image (a shorter file changes only
// its own bytes); false, the image untouched, when it cannot be read.
bool LoadCodecImage(const std::string& path, CodecImageBytes& image);
// The 16384 bytes through a safe save; false when the old file stays.
bool SaveCodecImage(const std::string& path, const CodecImageBytes& image);

}  // namespace vemo
