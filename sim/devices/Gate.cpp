/*
 * Builds a gate whose EEPROM holds factory settings, and chains its type into the bus's device
 * factory.
 */
#include "sim/devices/Gate.h"

#include <algorithm>

namespace vemo::sim {

Gate::Gate(int id, uint16_t type) : MemoryDevice(id, type, kEepromSize) {
  // Byte 2 counts tenths of a second (5 is 0.5 s); bytes 8 to 13 hold the code, one digit each.
  const uint8_t factory[kEepromSize] = {uint8_t(id), 50, 5, 60, 2, 1, 4, 0, 1, 2, 3, 4,
                                        5,           6,  0, 0,  0, 0, 0, 0, 0, 0, 0, 0};
  std::copy(std::begin(factory), std::end(factory), eeprom.begin());
}

void AddGateFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type == Gate::kType) return std::make_unique<Gate>(id, type);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
