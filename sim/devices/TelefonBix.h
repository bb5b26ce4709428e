// Simulated two-wire handsets: type 7 with 16 bytes of EEPROM, types 70 and
// 71 with 48 (their description at 16, their configuration password at 32,
// which configuration mode then asks for). They start with factory settings
// and keep the byte messages they get, the bell frames of their forms among
// them (code 12, value 1 pressed, 0 released).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "sim/devices/HandsetDevice.h"

namespace vemo::sim {

class TelefonBix : public HandsetDevice {
 public:
  static constexpr size_t kPasswordAt = 32;
  TelefonBix(int id, uint16_t type);
  // EEPROM bytes of the type; 0 for a code that is no such handset.
  static size_t EepromSize(uint16_t type);
  std::string ConfigPassword() const override;
  void SetPassword(const std::string& p) override;

  // The self-test's service requests of types 70/71 (command 12, the step
  // index in byte 4 echoed): sub 6 [channel, mode] measures a channel (the
  // single in answer bytes 8..11), sub 1 [outputs] switches the circuits
  // (command 7), sub 7 runs the audio loop (the single in bytes 7..10,
  // `audioMs` later), sub 8 [0x92] checks the amplifier chip (`chipResult`
  // in byte 7). A healthy handset's values follow the outputs; a channel's
  // script, when not empty, gives its next values first.
  uint8_t outputs = 0;
  std::map<uint8_t, std::deque<float>> channelScript;
  float audioLevel = 0.6f;
  int audioMs = 600;
  uint8_t chipResult = 0;
  float Channel(uint8_t channel);

  void OnFrame(SimBus& bus, const Bytes& frame) override;

 private:
  void OnService(SimBus& bus, const Bytes& frame);
};

void AddTelefonBixFactory(SimBus& bus);

}  // namespace vemo::sim
