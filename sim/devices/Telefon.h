// A simulated indoor phone (types 9, 32 and 56): its EEPROM (200, 256 or
// 216 bytes), calls from the PC and its form, the byte messages it gets, the
// set-ID relay and a lifted handset. Bus files set the handset with
// HandsetLifted=1.
#pragma once

#include <cstdint>
#include <string>

#include "sim/devices/HandsetDevice.h"

namespace vemo::sim {

class Telefon : public IdRelayDevice {
 public:
  Telefon(int id, uint16_t type);
  // EEPROM bytes of the type; 0 for a code that is no indoor phone.
  static size_t EepromSize(uint16_t type);
  // Types 32 and 56 keep their configuration password in EEPROM (16 bytes
  // at 240 or 200, up to the first 0; erased or empty: none), so a write
  // changes what the next configuration-mode entry needs.
  static size_t PasswordAt(uint16_t type);
  std::string ConfigPassword() const override;
  void SetPassword(const std::string& p) override;
};

// Makes the bus files' types 9, 32 and 56 simulated phones, leaving every
// other type to the factory `bus` had before.
void AddTelefonFactory(SimBus& bus);

}  // namespace vemo::sim
