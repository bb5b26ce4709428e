#include "sim/devices/TelefonBix.h"

#include <algorithm>
#include <cstring>

namespace vemo::sim {

size_t TelefonBix::EepromSize(uint16_t type) {
  return type == 7 ? 16 : type == 70 || type == 71 ? 48 : 0;
}

TelefonBix::TelefonBix(int id, uint16_t type) : HandsetDevice(id, type) {
  eeprom.assign(EepromSize(type), 0);
  if (eeprom.empty()) return;
  eeprom[0] = uint8_t(id);
  // Volumes (call, ringing), tune 0, the password beep on, password 123456.
  const bool older = type == 7;
  const uint8_t head[] = {uint8_t(older ? 4 : 110), uint8_t(older ? 8 : 250), 0, 1, 0};
  std::copy(std::begin(head), std::end(head), eeprom.begin() + 1);
  const uint8_t heslo[] = {1, 2, 3, 4, 5, 6, 255, 255};
  std::copy(std::begin(heslo), std::end(heslo), eeprom.begin() + 8);
  if (older) return;
  const char* popis = type == 71 ? "Corsel Bix+" : "Bastra Bix+";
  std::copy(popis, popis + strlen(popis), eeprom.begin() + 16);
  // No configuration password: erased.
  std::fill(eeprom.begin() + kPasswordAt, eeprom.end(), 0xFF);
}

std::string TelefonBix::ConfigPassword() const {
  return type == 7 ? password : EepromPassword(eeprom, kPasswordAt);
}

void TelefonBix::SetPassword(const std::string& p) {
  if (type == 7)
    password = p;
  else
    PutEepromPassword(eeprom, kPasswordAt, p);
}

void AddTelefonBixFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (TelefonBix::EepromSize(type) != 0) return std::make_unique<TelefonBix>(id, type);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
