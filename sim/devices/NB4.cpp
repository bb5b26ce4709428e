#include "sim/devices/NB4.h"

#include <algorithm>
#include <cstring>

#include "sim/BusCodes.h"

namespace vemo::sim {

namespace {
constexpr uint8_t kPlay = 0xDD;
}  // namespace

NB4::NB4(int id) : IdRelayDevice(id, kType) {
  eeprom.assign(kEepromSize, 0);
  eeprom[0] = uint8_t(id);
  // 30 s of ringing, 5 redirections, the four rows red, green, blue, white
  // with tunes 1, 2, 3, 5, the doorbell tune 4, priority 1, code 123456,
  // volume 250, blue blinking for the others, green for the doorbell, 0.2 s.
  eeprom[1] = 30;
  const uint8_t leds[] = {1, 2, 4, 8}, tunes[] = {1, 2, 3, 5};
  std::copy(std::begin(leds), std::end(leds), eeprom.begin() + 8);
  eeprom[12] = 5;
  eeprom[17] = 4;
  std::copy(std::begin(tunes), std::end(tunes), eeprom.begin() + 18);
  eeprom[23] = 1;
  const uint8_t code[] = {1, 2, 3, 4, 5, 6, 250, 64, 2, 20};
  std::copy(std::begin(code), std::end(code), eeprom.begin() + 24);
  std::memcpy(&eeprom[40], "NB4", 3);
}

void NB4::OnFrame(SimBus& bus, const Bytes& f) {
  // [4, ID, src, 11, 0xDD, 4, 0xDD, LED, volume, tune, sum]
  if (f.size() == 11 && f[0] == kArray && f[1] != 0 && f[5] == 4 && f[6] == kPlay) {
    plays.push_back({f[7], f[8], f[9]});
    playing = true;
    return;
  }
  if (f.size() == 8 && f[0] == kByte && f[5] == 0 && f[6] == 0) playing = false;
  IdRelayDevice::OnFrame(bus, f);
}

void AddNB4Factory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type == NB4::kType) return std::make_unique<NB4>(id);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
