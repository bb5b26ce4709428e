// The set-ID request through a relay device, and the phone that takes the ID.
#include "sim/devices/HandsetDevice.h"

#include <algorithm>
#include <cstring>

#include "sim/BusCodes.h"

namespace vemo::sim {

namespace {
constexpr uint8_t kSetId = 24;
}  // namespace

// Both copies change together, so the EEPROM doesn't contradict the ID in use.
void HandsetDevice::TakeId(int newId) {
  id = newId;
  if (idInEeprom && !eeprom.empty()) eeprom[0] = uint8_t(newId);
}

void IdRelayDevice::OnFrame(SimBus& bus, const Bytes& f) {
  if (f.size() != 8 || f[0] != kConfig || f[1] == 0 || f[5] != kSetId) {
    HandsetDevice::OnFrame(bus, f);
    return;
  }
  // [1, ID, src, 8, 0, 24, new ID, sum]
  if (!configMode) return;
  const uint8_t newId = f[6];
  setIdRequests.push_back(newId);
  // 0 and 255 are logged as asked for, but given to no phone and not answered.
  if (newId == 0 || newId == 255) return;
  // The first lifted handset in the bus's order takes the ID, and that may be this device itself.
  for (SimDevice* d : bus.AllDevices()) {
    auto* phone = dynamic_cast<HandsetDevice*>(d);
    if (!phone || !phone->handsetLifted) continue;
    phone->TakeId(newId);
    Answer(bus, kDone);
    return;
  }
}

// A password of all 16 bytes has no closing 0, so the length is capped; an area running past the
// EEPROM gives an empty string.
std::string EepromPassword(const Bytes& eeprom, size_t at) {
  if (at + 16 > eeprom.size() || eeprom[at] == 0xFF) return {};
  const auto* p = reinterpret_cast<const char*>(&eeprom[at]);
  return std::string(p, strnlen(p, 16));
}

void PutEepromPassword(Bytes& eeprom, size_t at, const std::string& password) {
  if (at + 16 > eeprom.size()) return;
  // Clearing first keeps the tail of a longer old password from surviving.
  std::fill(eeprom.begin() + long(at), eeprom.begin() + long(at) + 16, 0);
  std::copy_n(password.begin(), std::min<size_t>(password.size(), 16), eeprom.begin() + long(at));
}

}  // namespace vemo::sim
