/*
 * Keeps a bridge's settings in FLASH alone and lets a commit there change the ID the device
 * answers to.
 */
#include "sim/devices/GxlBridge.h"

#include <algorithm>

#include "sim/BusCodes.h"

namespace vemo::sim {

GxlBridge::GxlBridge(int id, uint16_t type) : MemoryDevice(id, type, 0, kFlashSize) {
  idInEeprom = false;
  // Thirty bytes are listed; the remaining 13 of the 43 start as 0.
  const uint8_t factory[kFlashSize] = {
      uint8_t(id), 1,    0xC0, 0x00, 0xC0, 0x00, 0xC0, 0x00, 0, 0, 0, 0x08, 0xA0, 0x08, 0xA0,
      0x08,        0xA0, 5,    5,    5,    1,    0,    1,    0, 1, 0, 50,   'G',  'X',  'L'};
  std::copy(std::begin(factory), std::end(factory), flash.begin());
}

void GxlBridge::OnFrame(SimBus& bus, const Bytes& f) {
  // [1, id, src, 10, try, 14, A lo, A hi, 0, sum]: the commit.
  const bool commit =
      f.size() == 10 && f[0] == kConfig && f[1] != 0 && f[5] == kWriteFlash && f[8] == 0;
  if (commit) {
    // Leaving before the base class sees the frame is what keeps the commit unanswered.
    if (commitFails) {
      ++failedCommits;
      return;
    }
    // The ID changes before the base class answers, so the answer already carries it. A stored 0
    // or 255 leaves the old ID in force.
    if (flash[0] >= 1 && flash[0] <= 254) id = flash[0];
  }
  MemoryDevice::OnFrame(bus, f);
}

void AddGxlBridgeFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type == GxlBridge::kType) return std::make_unique<GxlBridge>(id, type);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
