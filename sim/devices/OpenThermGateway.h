// A simulated OpenTherm gateway (type 54): an EEPROM of an 8-byte header and
// a command list area of 1016 bytes, erased to 0xFF.
#pragma once

#include <cstdint>

#include "sim/devices/MemoryDevice.h"

namespace vemo::sim {

class OpenThermGateway : public MemoryDevice {
 public:
  static constexpr uint16_t kType = 54;
  static constexpr size_t kHeaderSize = 8;
  static constexpr size_t kListSize = 1016;

  explicit OpenThermGateway(int id);
};

// Makes the bus files' type-54 devices simulated gateways, leaving every
// other type to the factory `bus` had before.
void AddOpenThermFactory(SimBus& bus);

}  // namespace vemo::sim
