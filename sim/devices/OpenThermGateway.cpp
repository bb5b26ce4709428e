#include "sim/devices/OpenThermGateway.h"

#include <algorithm>

namespace vemo::sim {

OpenThermGateway::OpenThermGateway(int id) : MemoryDevice(id, kType, kHeaderSize + kListSize, 0) {
  // A new gateway: its ID, a zero header and no command (erased list area).
  std::fill(eeprom.begin(), eeprom.begin() + long(kHeaderSize), uint8_t(0));
  std::fill(eeprom.begin() + long(kHeaderSize), eeprom.end(), uint8_t(0xFF));
  eeprom[0] = uint8_t(id);
}

void AddOpenThermFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type == OpenThermGateway::kType) return std::make_unique<OpenThermGateway>(id);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
