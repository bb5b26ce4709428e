// A simulated Gensa Lorvin KX panel (type 65): a memory device whose FLASH
// starts with the 768-byte parameter image of a new panel (ID in byte 0,
// factory times, description "Gensa Lorvin KX", identity button map, no
// access entries); the rest of the FLASH is erased. FLASH blocks answer 14;
// the commit answers 7 under the ID in image byte 0, which the panel takes
// from then on. The configuration password is the one the image holds. A
// clock runs on the virtual clock: service sub-command 12 sets it, 13 reads it.
#pragma once

#include <cstdint>
#include <string>

#include "sim/devices/ClockPanel.h"

namespace vemo::sim {

class GensaLorvinKX : public ClockPanel {
 public:
  static constexpr uint16_t kType = 65;
  static constexpr size_t kImageSize = 768;
  static constexpr size_t kPasswordAt = 97, kPasswordBytes = 16;

  GensaLorvinKX(int id, uint16_t type = kType);

  std::string ConfigPassword() const override;
  void SetPassword(const std::string& p) override;
  void OnFrame(SimBus& bus, const Bytes& frame) override;
};

// Makes the bus files' type-65 devices simulated KX panels, leaving every
// other type to the factory `bus` had before.
void AddGensaLorvinKXFactory(SimBus& bus);

}  // namespace vemo::sim
