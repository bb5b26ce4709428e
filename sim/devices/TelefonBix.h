// Simulated two-wire handsets: type 7 with 16 bytes of EEPROM, types 70 and
// 71 with 48 (their description at 16, their configuration password at 32,
// which configuration mode then asks for). They start with factory settings
// and keep the byte messages they get, the bell frames of their forms among
// them (code 12, value 1 pressed, 0 released).
#pragma once

#include <cstdint>
#include <string>

#include "sim/devices/HandsetDevice.h"

namespace vemo::sim {

class TelefonBix : public HandsetDevice {
 public:
  static constexpr size_t kPasswordAt = 32;
  TelefonBix(int id, uint16_t type);
  // EEPROM bytes of the type; 0 for a code that is no such handset.
  static size_t EepromSize(uint16_t type);
  std::string ConfigPassword() const override;
  void SetPassword(const std::string& p) override;
};

void AddTelefonBixFactory(SimBus& bus);

}  // namespace vemo::sim
