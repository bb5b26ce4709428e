// A simulated two-relay switch RU5 (type 45): a 128-byte EEPROM, ID in byte
// 0 and a new switch's settings (relay 0.5 s, ringing 30 s, code 123456,
// relay masks 3, 1, 1 and 3, both tunes the alternating notes 30 and 35, no
// allowed or extra IDs).
#pragma once

#include <cstdint>

#include "sim/devices/MemoryDevice.h"

namespace vemo::sim {

class RelaySwitch : public MemoryDevice {
 public:
  static constexpr uint16_t kType = 45;
  static constexpr size_t kEepromSize = 128;

  explicit RelaySwitch(int id, uint16_t type = kType);
};

// Makes the bus files' type-45 devices simulated relay switches, leaving
// every other type to the factory `bus` had before.
void AddRelaySwitchFactory(SimBus& bus);

}  // namespace vemo::sim
