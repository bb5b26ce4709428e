// A simulated Gensa ZR lite door panel (type 29): a memory device with a
// 64-byte EEPROM (ID in byte 0, the settings of a new panel, description
// "GensaZR" in bytes 32-47, the configuration password in 48-63, which
// configuration mode asks for; all 0xFF there: none) and 64 KiB of FLASH
// holding the identity button map, no actions and an erased access list.
// The FLASH is erased in 1.5 s and writes are answered 7; no commit. Its
// service requests are the Gensa Bix engine's.
#pragma once

#include <cstdint>
#include <string>

#include "sim/devices/GensaBix.h"

namespace vemo::sim {

class GensaZRPanel : public BixServicePanel {
 public:
  static constexpr uint16_t kType = 29;
  static constexpr size_t kEepromSize = 64;
  static constexpr size_t kFlashSize = 65536;
  static constexpr size_t kPasswordAt = 48, kPasswordBytes = 16;
  static constexpr int kEraseMs = 1500;

  explicit GensaZRPanel(int id, uint16_t type = kType);

  std::string ConfigPassword() const override;

  std::vector<std::pair<uint32_t, uint32_t>> PasswordFields() const override {
    return {{uint32_t(kPasswordAt), uint32_t(kPasswordBytes)}};
  }
  void SetPassword(const std::string& p) override;
  void NameBoardsInMemory(size_t count) override { eeprom[13] = uint8_t(count); }
};

// Makes the bus files' type-29 devices simulated Gensa ZR panels, leaving
// every other type to the factory `bus` had before.
void AddGensaZRFactory(SimBus& bus);

}  // namespace vemo::sim
