#include "sim/devices/DoorPanel.h"

#include <algorithm>

namespace vemo::sim {

DoorPanel::DoorPanel(int id, uint16_t type) : CallableDevice(id, type, 256, 16384) {
  flashDoneCode = 7;
  callValues = {uint8_t(type)};
  // Lock 3 s, debounce 50 ms, call 30 s, warning 3 s, dial 3 s, light 60 s,
  // no global button, password 10 s, ringing 30 s, then the panels' own.
  const uint8_t common[] = {uint8_t(id), 50, 3, 30, 3, 3, 60, 0, 10, 30, 5};
  std::fill(eeprom.begin(), eeprom.end(), 0);
  std::copy(std::begin(common), std::end(common), eeprom.begin());
  std::fill(flash.begin(), flash.end(), 0xFF);
  if (type == kDoorUnit) {
    // An empty 7-byte code list.
    std::fill(flash.begin(), flash.begin() + 16, 0);
    return;
  }
  const uint8_t panel[] = {20, 15, 5, 60, 0, 0, 32, 0, 0, 0, 255, 24, 1, 0, 0};
  std::copy(std::begin(panel), std::end(panel), eeprom.begin() + 11);
  for (int n = 0; n < 256; ++n) flash[size_t(n)] = uint8_t(n);
  std::fill(flash.begin() + 256, flash.begin() + 336, 0);
}

bool DoorPanel::IsDoorPanelType(uint16_t type) {
  return type == kDoorUnit || type == kGensa6P || type == kGensa7Y;
}

void AddDoorPanelFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (DoorPanel::IsDoorPanelType(type)) return std::make_unique<DoorPanel>(id, type);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
