#include "sim/devices/GensaZR.h"

#include <algorithm>
#include <cstring>

namespace vemo::sim {

GensaZRPanel::GensaZRPanel(int id, uint16_t type)
    : BixServicePanel(id, type, kEepromSize, kFlashSize) {
  flashDoneCode = 7;
  eraseMs = kEraseMs;
  std::fill(eeprom.begin(), eeprom.end(), 0);
  // ID, lock 3 s, call 120 s, warning 3 s, dial 3 s, lock sound 7, password
  // 10 s, ringing 30 s, 5 redirections, proximity 15/5, light 10 s, no
  // camera, one I2C board at 20h, no group, no Vemo device, numbers 0-255,
  // brightness 128, cancel a running call, cancel 3 s, priority 10, virtual
  // numbers from 999 (E7h 03h).
  const uint8_t head[] = {uint8_t(id), 30,   120, 3, 30, 7,   100, 30, 5,  15, 5, 10,   0,
                          1,           0x20, 0,   0, 0,  255, 128, 1,  30, 10, 0, 0xE7, 0x03};
  std::copy(std::begin(head), std::end(head), eeprom.begin());
  const char popis[] = "GensaZR";
  std::memcpy(&eeprom[32], popis, sizeof popis - 1);
  SetPassword("trombix");
  std::fill(flash.begin(), flash.end(), 0xFF);
  for (size_t n = 0; n < 256; ++n) flash[n] = uint8_t(n);
  std::fill_n(flash.begin() + 256, 64, 0);
}

std::string GensaZRPanel::ConfigPassword() const {
  if (eeprom[kPasswordAt] == 0xFF) return {};
  std::string p;
  for (size_t i = 0; i < kPasswordBytes; ++i)
    if (eeprom[kPasswordAt + i] != 0) p += char(eeprom[kPasswordAt + i]);
  return p;
}

void GensaZRPanel::SetPassword(const std::string& p) {
  std::fill_n(eeprom.begin() + kPasswordAt, kPasswordBytes, 0);
  std::copy_n(p.begin(), std::min(p.size(), kPasswordBytes), eeprom.begin() + kPasswordAt);
}

void AddGensaZRFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type == GensaZRPanel::kType) return std::make_unique<GensaZRPanel>(id, type);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
