// A simulated gate controller (type 19): a 24-byte EEPROM, ID in byte 0 and
// a new gate's settings (debounce 50, relay 0.5 s, LED 60, LED patterns 2, 1
// and 4, code 123456, no allowed IDs).
#pragma once

#include <cstdint>

#include "sim/devices/MemoryDevice.h"

namespace vemo::sim {

class Gate : public MemoryDevice {
 public:
  static constexpr uint16_t kType = 19;
  static constexpr size_t kEepromSize = 24;

  explicit Gate(int id, uint16_t type = kType);
};

// Makes the bus files' type-19 devices simulated gates, leaving every other
// type to the factory `bus` had before.
void AddGateFactory(SimBus& bus);

}  // namespace vemo::sim
