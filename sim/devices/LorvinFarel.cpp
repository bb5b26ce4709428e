#include "sim/devices/LorvinFarel.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace vemo::sim {

namespace {
constexpr uint8_t kCallFrameType = 15, kCallCommand = 6;
}  // namespace

LorvinFarel::LorvinFarel(int id) : IdRelayDevice(id, kType) {
  eeprom.assign(kEepromSize, 0);
  eeprom[0] = uint8_t(id);
  callValues = {41, 10};
  // Factory settings: times, tunes, volumes, video, alarm (pattern 10010010),
  // priorities, options, acoustics; password 123456, name "Lorvin Farel".
  const uint8_t head[] = {50, 30,  60,  3,   0,   5,   0,   0,   0,   0,   0,   1,   0,   15,
                          14, 200, 160, 250, 100, 128, 128, 128, 255, 30,  180, 146, 30,  55,
                          0,  5,   10,  9,   200, 0,   0,   0,   0,   255, 0,   0,   185, 1,
                          0,  0,   255, 255, 0,   17,  3,   208, 125, 75,  75};
  std::copy(std::begin(head), std::end(head), eeprom.begin() + 1);
  const char heslo[] = "123456";
  std::copy(heslo, heslo + 6, eeprom.begin() + 56);
  const char name[] = "Lorvin Farel";
  std::copy(name, name + std::strlen(name), eeprom.begin() + 320);
}

void LorvinFarel::OnFrame(SimBus& bus, const Bytes& f) {
  // [15, ID, src, 12, 0, 6, 0, 3, 10, 0, 255, sum]
  if (f.size() == 12 && f[0] == kCallFrameType && f[1] == uint8_t(id) && f[5] == kCallCommand) {
    TakeCall(bus);
    return;
  }
  IdRelayDevice::OnFrame(bus, f);
}

void AddLorvinFarelFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type == LorvinFarel::kType) return std::make_unique<LorvinFarel>(id);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
