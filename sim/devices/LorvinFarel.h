// A simulated hands-free video phone Lorvin Farel (type 26): its 344-byte
// EEPROM, the call frame of its form (bus frame type 15, command 6), the byte
// messages of the phones, the set-ID relay, and button 4, which lets it take
// a new ID while held (bus file key Button4=1).
#pragma once

#include <cstdint>

#include "sim/devices/HandsetDevice.h"

namespace vemo::sim {

class LorvinFarel : public IdRelayDevice {
 public:
  static constexpr uint16_t kType = 26;
  static constexpr size_t kEepromSize = 344;
  explicit LorvinFarel(int id);
  void OnFrame(SimBus& bus, const Bytes& frame) override;
};

// Makes the bus files' type 26 simulated Lorvin Farel phones, leaving every
// other type to the factory `bus` had before.
void AddLorvinFarelFactory(SimBus& bus);

}  // namespace vemo::sim
