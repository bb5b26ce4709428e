// Simulated older door panels: the door unit (type 10), Gensa 6P (18) and
// Gensa 7Y (34). Plain memory devices with the factory contents of a new
// panel: EEPROM with the default times, FLASH with the identity button map
// (18, 34), no actions and an empty code list. FLASH writes answer 7. They
// take calls whose call value is their own type code.
#pragma once

#include <cstdint>

#include "sim/devices/CallDevice.h"

namespace vemo::sim {

class DoorPanel : public CallableDevice {
 public:
  static constexpr uint16_t kDoorUnit = 10;
  static constexpr uint16_t kGensa6P = 18;
  static constexpr uint16_t kGensa7Y = 34;

  DoorPanel(int id, uint16_t type);

  static bool IsDoorPanelType(uint16_t type);
};

// Makes the bus files' types 10, 18 and 34 simulated door panels, leaving
// every other type to the factory `bus` had before.
void AddDoorPanelFactory(SimBus& bus);

}  // namespace vemo::sim
