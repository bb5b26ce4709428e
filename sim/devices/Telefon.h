// A simulated indoor phone (types 9, 32 and 56): its EEPROM (200, 256 or
// 216 bytes), calls from the PC and its form, the byte messages it gets, the
// set-ID relay and a lifted handset. Bus files set the handset with
// HandsetLifted=1.
#pragma once

#include <cstdint>

#include "sim/devices/HandsetDevice.h"

namespace vemo::sim {

class Telefon : public IdRelayDevice {
 public:
  Telefon(int id, uint16_t type);
  // EEPROM bytes of the type; 0 for a code that is no indoor phone.
  static size_t EepromSize(uint16_t type);
};

// Makes the bus files' types 9, 32 and 56 simulated phones, leaving every
// other type to the factory `bus` had before.
void AddTelefonFactory(SimBus& bus);

}  // namespace vemo::sim
