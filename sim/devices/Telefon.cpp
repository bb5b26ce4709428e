#include "sim/devices/Telefon.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace vemo::sim {

size_t Telefon::EepromSize(uint16_t type) {
  switch (type) {
    case 9:
      return 200;
    case 32:
      return 256;
    case 56:
      return 216;
    default:
      return 0;
  }
}

size_t Telefon::PasswordAt(uint16_t type) {
  return type == 32 ? 240 : type == 56 ? 200 : 0;
}

std::string Telefon::ConfigPassword() const {
  const size_t at = PasswordAt(type);
  if (at == 0) return password;
  if (eeprom[at] == 0xFF) return {};
  const auto* p = reinterpret_cast<const char*>(&eeprom[at]);
  return std::string(p, strnlen(p, 16));
}

void Telefon::SetPassword(const std::string& p) {
  const size_t at = PasswordAt(type);
  if (at == 0) {
    password = p;
    return;
  }
  std::fill(eeprom.begin() + long(at), eeprom.begin() + long(at) + 16, 0);
  std::copy_n(p.begin(), std::min<size_t>(p.size(), 16), eeprom.begin() + long(at));
}

Telefon::Telefon(int id, uint16_t type) : IdRelayDevice(id, type) {
  eeprom.assign(EepromSize(type), 0);
  if (!eeprom.empty()) eeprom[0] = uint8_t(id);
  callValues = {41, 10};
  if (type != 9) return;
  // A type-9 phone's factory settings: times, password 123456, its tunes,
  // buttons 1-5 and the lock, 2.0 s to dial, one digit, 456 calls all.
  const uint8_t head[] = {50, 30, 255, 30, 3, 0, 0, 1, 2, 3, 4, 5, 6};
  std::copy(std::begin(head), std::end(head), eeprom.begin() + 1);
  for (size_t n = 0; n < 16; ++n) {
    const uint8_t phone[] = {150, 100, 80, 0, 80, 100, 150, 0};
    const uint8_t door[] = {200, 100, 50, 0};
    eeprom[16 + 2 * n] = phone[n % 8];
    eeprom[17 + 2 * n] = phone[n % 8] == 0 ? 50 : 10;
    eeprom[48 + 2 * n] = door[n % 4];
    eeprom[49 + 2 * n] = door[n % 4] == 0 ? 50 : 10;
    for (size_t t : {80u, 112u}) {
      eeprom[t + 2 * n] = n % 2 ? 35 : 30;
      eeprom[t + 1 + 2 * n] = 2;
    }
  }
  const uint8_t tail[] = {1, 2, 3, 4, 5, 255, 250, 250, 0, 20, 1, 456 & 0xFF, 456 >> 8};
  std::copy(std::begin(tail), std::end(tail), eeprom.begin() + 144);
}

void AddTelefonFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (Telefon::EepromSize(type) != 0) return std::make_unique<Telefon>(id, type);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
