/*
 * Sets up the switch's memory image and keeps the configuration password in it. ConfigPassword and
 * SetPassword work straight on the EEPROM bytes, so a password written there by other means counts
 * too.
 */
#include "sim/devices/CameraSwitch.h"

#include <algorithm>
#include <cstring>

namespace vemo::sim {

CameraSwitch::CameraSwitch(int id, uint16_t type) : MemoryDevice(id, type, kEepromSize) {
  std::fill(eeprom.begin(), eeprom.end(), 0);
  // ID, camera on for 120, nothing else set.
  eeprom[0] = uint8_t(id);
  eeprom[1] = 120;
  const char popis[] = "Kamera";
  std::memcpy(&eeprom[16], popis, sizeof popis - 1);
  std::fill_n(eeprom.begin() + kPasswordAt, kTextBytes, 0xFF);
}

std::string CameraSwitch::ConfigPassword() const {
  // A first byte of 0xFF means no password, as the constructor leaves it.
  if (eeprom[kPasswordAt] == 0xFF) return {};
  std::string p;
  for (size_t i = kPasswordAt; i < kPasswordAt + kTextBytes && eeprom[i] != 0; ++i)
    p += char(eeprom[i]);
  return p;
}

void CameraSwitch::SetPassword(const std::string& p) {
  // Zeros first, so a shorter password ends at a 0; beyond 16 characters it is cut.
  std::fill_n(eeprom.begin() + kPasswordAt, kTextBytes, 0);
  std::copy_n(p.begin(), std::min(p.size(), kTextBytes), eeprom.begin() + kPasswordAt);
}

void AddCameraSwitchFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type == CameraSwitch::kType) return std::make_unique<CameraSwitch>(id, type);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
