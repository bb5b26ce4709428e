// A simulated camera switch (type 33): a 48-byte EEPROM (ID in byte 0, a new
// switch's settings, description "Kamera" in bytes 16-31) whose bytes 32-47
// hold the configuration password configuration mode asks for (up to the
// first 0; none when the area starts with 0xFF, as a new switch has it).
#pragma once

#include <cstdint>
#include <string>

#include "sim/devices/MemoryDevice.h"

namespace vemo::sim {

class CameraSwitch : public MemoryDevice {
 public:
  static constexpr uint16_t kType = 33;
  static constexpr size_t kEepromSize = 48;
  static constexpr size_t kPasswordAt = 32, kTextBytes = 16;

  explicit CameraSwitch(int id, uint16_t type = kType);

  std::string ConfigPassword() const override;

  std::vector<std::pair<uint32_t, uint32_t>> PasswordFields() const override {
    return {{uint32_t(kPasswordAt), uint32_t(kTextBytes)}};
  }
  void SetPassword(const std::string& p) override;
};

// Makes the bus files' type-33 devices simulated camera switches, leaving
// every other type to the factory `bus` had before.
void AddCameraSwitchFactory(SimBus& bus);

}  // namespace vemo::sim
