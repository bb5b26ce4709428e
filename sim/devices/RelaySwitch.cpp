/*
 * Builds a simulated switch whose memory starts in a preset state, and puts a creator for it in
 * front of the bus's device factory.
 */
#include "sim/devices/RelaySwitch.h"

#include <algorithm>

namespace vemo::sim {

RelaySwitch::RelaySwitch(int id, uint16_t type) : MemoryDevice(id, type, kEepromSize) {
  std::fill(eeprom.begin(), eeprom.end(), 0);
  eeprom[0] = uint8_t(id);
  eeprom[1] = 5;   // relay time, low byte
  eeprom[4] = 30;  // ringing time
  for (uint8_t d = 0; d < 6; ++d) eeprom[8 + d] = uint8_t(d + 1);
  eeprom[17] = 3;
  eeprom[18] = 1;
  eeprom[19] = 1;
  eeprom[20] = 3;
  // Sixteen four-byte groups fill bytes 24 to 87, each two value pairs.
  for (size_t i = 24; i < 88; i += 4) {
    eeprom[i] = 30;
    eeprom[i + 1] = 2;
    eeprom[i + 2] = 35;
    eeprom[i + 3] = 2;
  }
}

void AddRelaySwitchFactory(SimBus& bus) {
  // Copied before the member is replaced, so the new lambda can still pass other types on.
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type == RelaySwitch::kType) return std::make_unique<RelaySwitch>(id, type);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
