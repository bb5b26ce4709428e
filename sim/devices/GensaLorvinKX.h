// A simulated Gensa Lorvin KX panel (type 65): a memory device whose FLASH
// starts with the 768-byte parameter image of a new panel (ID in byte 0,
// factory times, description "Gensa Lorvin KX", identity button map, no
// access entries); the rest of the FLASH is erased. FLASH writes answer 7.
#pragma once

#include <cstdint>

#include "sim/devices/MemoryDevice.h"

namespace vemo::sim {

class GensaLorvinKX : public MemoryDevice {
 public:
  static constexpr uint16_t kType = 65;
  static constexpr size_t kImageSize = 768;

  GensaLorvinKX(int id, uint16_t type = kType);
};

// Makes the bus files' type-65 devices simulated KX panels, leaving every
// other type to the factory `bus` had before.
void AddGensaLorvinKXFactory(SimBus& bus);

}  // namespace vemo::sim
