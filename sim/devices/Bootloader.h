// The bootloader a simulated device can carry: it erases its application,
// takes the new one in 64-byte chunks checked by CRC-32, answers the error
// queries of a broadcast update, and on its next reset starts the new
// application when the header page matches the pages received. The rules
// are in CONTRACT.md ("Bootloader").
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "sim/devices/MemoryDevice.h"
#include "sim/devices/SerialBootloader.h"

namespace vemo::sim {

class Bootloader {
 public:
  static constexpr int kPageSize = 256;
  static constexpr int kChunkSize = 64;

  // Reported after a reset that started a new application (year from 2000):
  // the demo image's date, which is no later than the program's own, so the
  // next scan does not call the handset newer than the program.
  uint8_t newFwDay = 16, newFwMonth = 7, newFwYear = 24;
  int eraseMs = 5000;  // from the erase command until the memory is empty

  // --- faults
  bool ignoresErase = false;  // takes no erase and does not answer it
  bool ignoresReset = false;  // takes no reset and does not answer it
  // The chunk at device address `address` is refused `times` more times
  // (-1: always), as if its CRC were wrong.
  void FailChunk(uint32_t address, int times = -1);
  // The next `n` page queries are answered although nothing is missing.
  int spuriousQueryAnswers = 0;

  // --- what happened, for tests
  int erases = 0;  // erase commands taken
  int chunksAccepted = 0;
  int chunksRefused = 0;
  int queriesAnswered = 0;
  uint32_t setAddress = 0;  // the last address set with command 70
  int addressesSet = 0;
  int applicationsStarted = 0;
  // The application started by the last reset that took: image offset 0x6000 on.
  Bytes application;
  // The header page received so far (0xFF where no chunk was taken).
  std::array<uint8_t, kPageSize> HeaderPage() const;
  bool Erased(SimBus& bus) const;

  // Acts on the bootloader commands 65, 67, 69 and 70 and on the reset
  // request. True when `frame` is done with; a reset is passed on (false)
  // so that the device answers and restarts as any device does.
  bool OnFrame(SimDevice& device, SimBus& bus, const Bytes& frame);

 private:
  struct Page {
    std::array<uint8_t, kPageSize> bytes{};
    uint8_t chunks = 0;  // bit c: chunk c taken
    bool Complete() const { return chunks == 0x0F; }
  };
  void Answer(SimDevice& device, SimBus& bus, const Bytes& frame, uint32_t address, uint8_t status,
              int64_t delayUs);
  bool TakeChunk(uint32_t address, const uint8_t* data, uint32_t crc);
  // 0 when nothing is missing up to `address`, else 1 + the address reported.
  int64_t QueryReport(uint32_t address, uint32_t crc) const;
  bool HeaderMatches() const;
  void Restart();
  std::map<uint32_t, Page> pages_;  // by device page number (address / 256)
  std::map<uint32_t, int> chunkFaults_;
  int64_t eraseDoneUs_ = -1;  // -1: not erased since the last restart
  uint64_t queries_ = 0;
};

// A memory device with a bus bootloader and a serial one.
class BootloaderDevice : public MemoryDevice {
 public:
  BootloaderDevice(int id, uint16_t type) : MemoryDevice(id, type) {}
  Bootloader boot;
  // Reached only through the configurator's pass-through at 230400 Bd.
  SerialBootloader serial;
  void OnFrame(SimBus& bus, const Bytes& frame) override;
  bool OnSerialByte(SimBus& bus, uint8_t b) override;
};

// Makes the bus files' devices of `type` bootloader devices, leaving every
// other type to the factory `bus` had before.
void AddBootloaderFactory(SimBus& bus, uint16_t type);

}  // namespace vemo::sim
