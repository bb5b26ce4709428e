// Giving a new phone its bus ID: the installer lifts the phone's handset,
// the PC sends the set-ID request to a relay device already on the bus, and
// the relay gives the ID to the phone whose handset is lifted and confirms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/devices/CallDevice.h"

namespace vemo::sim {

// A phone with its factory ID; while its handset is lifted it takes an ID
// passed on by a relay. It can be called like any callable device.
class HandsetDevice : public CallableDevice {
 public:
  HandsetDevice(int id, uint16_t type) : CallableDevice(id, type) {}
  bool handsetLifted = false;
  // Answers under `newId` from now on; EEPROM byte 0 holds it too.
  void TakeId(int newId);
};

// A device that passes a set-ID request (Config command 24, in configuration
// mode) to the first lifted handset on the bus and confirms with
// ConfigAnswer 7; without a lifted handset it does not answer. Indoor phones
// are relays and handsets at once.
class IdRelayDevice : public HandsetDevice {
 public:
  IdRelayDevice(int id, uint16_t type) : HandsetDevice(id, type) {}
  std::vector<uint8_t> setIdRequests;  // the IDs asked for
  void OnFrame(SimBus& bus, const Bytes& frame) override;
};

// A configuration password the device keeps in its EEPROM: 16 bytes at `at`
// up to the first 0; an erased first byte (255) is no password.
std::string EepromPassword(const Bytes& eeprom, size_t at);
void PutEepromPassword(Bytes& eeprom, size_t at, const std::string& password);

}  // namespace vemo::sim
