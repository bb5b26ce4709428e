// A simulated bus power supply (type 31): its 17-byte EEPROM and the status
// items its status window asks. Tests set the state and the statistics; with
// `live` the times count up with the bus clock, so the window can be watched
// changing on the demo bus.
#pragma once

#include <cstdint>

#include "sim/devices/ServiceDevice.h"

namespace vemo::sim {

class PowerSupply : public ServiceDevice {
 public:
  static constexpr uint16_t kType = 31;
  static constexpr size_t kEepromSize = 17;

  PowerSupply(int id, uint16_t type = kType);

  // Item 1: bytes 5 and 6 (1 or 4, then 4), state (bits 0-3 the state code,
  // bit 7 charging), output, line current in 0.1 A, battery in 0.1 V.
  uint8_t statusKind = 1;
  uint8_t statusLength = 4;
  uint8_t state = 0x81;
  uint8_t output = 3;
  uint8_t current = 12;
  uint8_t batteryVoltage = 132;
  // Items 3 to 10.
  uint32_t timePowered = 93784;   // s
  uint32_t timeOnBattery = 3600;  // s
  uint32_t switchOns = 12;
  uint32_t switchesToBattery = 3;
  float capacity = 7.5f;  // Ah; below -0.9 the device does not know
  uint32_t chargingCycles = 42;
  uint8_t cyclesLastMinute = 0;
  uint32_t sinceSwitchOn = 7384;  // s
  // Items that get no answer (as if the device did not know them).
  std::vector<uint8_t> silentItems;
  bool live = false;

  void OnFrame(SimBus& bus, const Bytes& frame) override;

 private:
  void Publish(SimBus& bus);
  int64_t startUs_ = -1;
};

// Makes the bus files' type-31 devices simulated power supplies, leaving
// every other type to the factory `bus` had before.
void AddPowerSupplyFactory(SimBus& bus);

}  // namespace vemo::sim
