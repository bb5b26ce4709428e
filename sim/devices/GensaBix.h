// Simulated two-wire door panels Gensa Bix (type 6) and Gensa Bix Diru (51):
// memory devices with a 304-byte EEPROM and 64 KiB of FLASH holding the
// factory contents of a new panel (default times, the ringing table i mod 8,
// the identity button table, an erased access list). The FLASH is erased in
// 1.5 s and writes are answered 7. They take calls of their own type code.
#pragma once

#include <cstdint>

#include "sim/devices/CallDevice.h"

namespace vemo::sim {

class GensaBixPanel : public CallableDevice {
 public:
  static constexpr uint16_t kGensaBix = 6;
  static constexpr uint16_t kGensaBixDiru = 51;
  static constexpr size_t kEepromSize = 304;
  static constexpr size_t kFlashSize = 65536;
  static constexpr int kEraseMs = 1500;

  GensaBixPanel(int id, uint16_t type);

  static bool IsGensaBixType(uint16_t type);
};

// Makes the bus files' types 6 and 51 simulated Gensa Bix panels, leaving
// every other type to the factory `bus` had before.
void AddGensaBixFactory(SimBus& bus);

}  // namespace vemo::sim
