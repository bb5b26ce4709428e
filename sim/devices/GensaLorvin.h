// A simulated Gensa Lorvin panel (type 41): a memory device whose FLASH
// starts with the 1024-byte parameter image of a new panel (ID in byte 0,
// description "Gensa Lorvin", identity button map, no access entries); the
// rest of the FLASH is erased. FLASH writes and the commit answer 7; the
// commit answers under the ID then in image byte 0, which the panel takes.
// Configuration mode asks for the password in image bytes 680-695. A clock
// runs on the virtual clock: service sub-command 12 sets it, 13 reads it.
#pragma once

#include <cstdint>
#include <string>

#include "sim/devices/ClockPanel.h"

namespace vemo::sim {

class GensaLorvin : public ClockPanel {
 public:
  static constexpr uint16_t kType = 41;
  static constexpr size_t kImageSize = 1024;
  static constexpr size_t kPasswordAt = 680, kPasswordBytes = 16;

  GensaLorvin(int id, uint16_t type = kType);

  std::string ConfigPassword() const override;
  void SetPassword(const std::string& p) override;
  void OnFrame(SimBus& bus, const Bytes& frame) override;
};

// Makes the bus files' type-41 devices simulated Lorvin panels, leaving every
// other type to the factory `bus` had before.
void AddGensaLorvinFactory(SimBus& bus);

}  // namespace vemo::sim
