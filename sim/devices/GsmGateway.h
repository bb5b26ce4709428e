// A simulated second-generation GSM gateway (type 15): an EEPROM of 536
// bytes, or 498 with firmware dated up to 13.8.2019, and a FLASH number-list
// area of 4096 bytes erased to 0xFF.
#pragma once

#include <cstdint>

#include "sim/devices/MemoryDevice.h"

namespace vemo::sim {

class GsmGateway : public MemoryDevice {
 public:
  static constexpr uint16_t kType = 15;
  static constexpr size_t kEepromSize = 536;
  static constexpr size_t kOldEepromSize = 498;
  static constexpr size_t kListAreaSize = 4096;

  explicit GsmGateway(int id);

  // The EEPROM size the firmware date gives.
  size_t EepromSizeForDate() const;

  void OnFrame(SimBus& bus, const Bytes& frame) override;

 private:
  // Bus files set the date after the device is made: the EEPROM takes its
  // size from the date when the first frame comes.
  void FitEeprom();
};

// Makes the bus files' type-15 devices simulated gateways, leaving every
// other type to the factory `bus` had before.
void AddGsmGatewayFactory(SimBus& bus);

}  // namespace vemo::sim
