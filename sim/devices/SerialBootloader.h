// The serial bootloader of the hands-free handset, reached through the
// configurator's pass-through at 230400 Bd: a handshake on "BOOTLOADER",
// then 12-byte packets (erase, 512-byte page writes checked by CRC-32,
// start), each answered by a header that echoes it. The rules are in
// CONTRACT.md ("Serial bootloader").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/SimBus.h"

namespace vemo::sim {

class SerialBootloader {
 public:
  static constexpr uint32_t kApplicationOffset = 0x6000;
  static constexpr uint32_t kImageSize = 0x80000;

  std::string readyText = "BL-Ready NerdaRK14";
  int eraseMs = 1200;  // from the erase packet until its answer

  // --- faults
  bool neverReady = false;
  bool noEraseAnswer = false;
  bool noStartAnswer = false;
  // The next n write answers (-1: all) echo another CRC than the packet's.
  int wrongCrcEchoes = 0;
  // The page at this image offset is never answered (-1: none).
  int64_t silentPageOffset = -1;

  // --- what happened, for tests
  int handshakes = 0;
  int erases = 0;
  int starts = 0;
  std::vector<uint32_t> pagesWritten;  // image offsets, in the order taken
  // Image offsets 0x6000 on, as written since the last erase (0xFF elsewhere).
  Bytes application = Bytes(kImageSize - kApplicationOffset, 0xFF);

  // Takes a byte from the pass-through; `device` gets the new firmware date
  // when the application starts.
  void OnByte(SimDevice& device, SimBus& bus, uint8_t b, uint8_t day, uint8_t month, uint8_t year);

 private:
  void Packet(SimDevice& device, SimBus& bus, uint8_t day, uint8_t month, uint8_t year);
  void Reply(SimBus& bus, uint16_t command, uint32_t crc, uint32_t address, int64_t delayUs);
  size_t callMatched_ = 0;
  bool ready_ = false;
  bool erased_ = false;
  uint64_t eraseGen_ = 0;
  Bytes packet_;
  int64_t lastByteUs_ = 0;
};

}  // namespace vemo::sim
