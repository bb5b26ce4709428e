#include "sim/devices/GensaBix.h"

#include <algorithm>

namespace vemo::sim {

GensaBixPanel::GensaBixPanel(int id, uint16_t type)
    : CallableDevice(id, type, kEepromSize, kFlashSize) {
  flashDoneCode = 7;
  eraseMs = kEraseMs;
  callValues = {uint8_t(type)};
  std::fill(eeprom.begin(), eeprom.end(), 0);
  // ID, lock 3 s, call 120 s, warning 3 s, dial 3 s, password 1 s, ringing
  // 30 s, light 60 s, no I2C boards at 20h, speaker, proximity 15/5, cancel
  // 3 s, lock sound 0, info volume, brightness 128, cancel a running call.
  const bool diru = type == kGensaBixDiru;
  const uint8_t head[] = {uint8_t(id),
                          30,
                          120,
                          3,
                          30,
                          10,
                          30,
                          60,
                          0,
                          0x20,
                          uint8_t(diru ? 27 : 4),
                          15,
                          5,
                          30,
                          0,
                          uint8_t(diru ? 22 : 2),
                          128,
                          1};
  std::copy(std::begin(head), std::end(head), eeprom.begin());
  for (size_t i = 1; i < 256; ++i) eeprom[48 + i] = uint8_t(i % 8);
  std::fill(flash.begin(), flash.end(), 0xFF);
  for (size_t n = 0; n < 256; ++n) flash[n] = uint8_t(n);
}

bool GensaBixPanel::IsGensaBixType(uint16_t type) {
  return type == kGensaBix || type == kGensaBixDiru;
}

void AddGensaBixFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (GensaBixPanel::IsGensaBixType(type)) return std::make_unique<GensaBixPanel>(id, type);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
