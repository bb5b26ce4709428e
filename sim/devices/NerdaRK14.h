// A simulated hands-free handset Nerda RK14 (type 72): 8 bytes of EEPROM and
// 372 of FLASH, the FLASH written in blocks answered with 14 and committed,
// after which it answers under the ID in FLASH byte 0; the configuration
// password is the one its FLASH holds. It takes the phones' byte messages
// and carries the bus and serial bootloaders for firmware updates.
#pragma once

#include <cstdint>
#include <string>

#include "sim/devices/Bootloader.h"
#include "sim/devices/CallDevice.h"

namespace vemo::sim {

class NerdaRK14 : public CallableDevice {
 public:
  static constexpr uint16_t kType = 72;
  static constexpr size_t kEepromSize = 8, kFlashSize = 372;
  static constexpr size_t kPasswordAt = 324, kPasswordBytes = 16;
  explicit NerdaRK14(int id);

  Bootloader boot;
  SerialBootloader serial;

  std::string ConfigPassword() const override;
  void SetPassword(const std::string& p) override;
  void OnFrame(SimBus& bus, const Bytes& frame) override;
  bool OnSerialByte(SimBus& bus, uint8_t b) override;
};

// Makes the bus files' type 72 devices simulated Nerda RK14 handsets,
// leaving every other type to the factory `bus` had before.
void AddNerdaRK14Factory(SimBus& bus);

}  // namespace vemo::sim
