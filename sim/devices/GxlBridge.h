// A simulated GXL serial/MODBUS bridge (type 52): its settings in 43 bytes of
// FLASH with the ID in byte 0. The ID written there takes effect with the
// commit (a FLASH write of no bytes), which is answered under the new ID.
// A new bridge: announcing to 1, 19200 bit/s serial on all three interfaces
// with mode register 1010000000001000, timer 5, verify on, debounce 50,
// description "GXL".
#pragma once

#include <cstdint>

#include "sim/devices/MemoryDevice.h"

namespace vemo::sim {

class GxlBridge : public MemoryDevice {
 public:
  static constexpr uint16_t kType = 52;
  static constexpr size_t kFlashSize = 43;

  explicit GxlBridge(int id, uint16_t type = kType);

  // While set, commits go unanswered and change nothing.
  bool commitFails = false;
  int failedCommits = 0;

  void OnFrame(SimBus& bus, const Bytes& frame) override;
};

// Makes the bus files' type-52 devices simulated GXL bridges, leaving every
// other type to the factory `bus` had before.
void AddGxlBridgeFactory(SimBus& bus);

}  // namespace vemo::sim
