// A simulated indoor phone (types 9, 32 and 56): its EEPROM (200, 256 or
// 216 bytes), calls from the PC and its form, the byte messages it gets, the
// set-ID relay and a lifted handset. Bus files set the handset with
// HandsetLifted=1.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "sim/devices/HandsetDevice.h"

namespace vemo::sim {

class Telefon : public IdRelayDevice {
 public:
  Telefon(int id, uint16_t type);
  // EEPROM bytes of the type; 0 for a code that is no indoor phone.
  static size_t EepromSize(uint16_t type);
  // Types 32 and 56 keep their configuration password in EEPROM (16 bytes
  // at 240 or 200, up to the first 0; erased or empty: none), so a write
  // changes what the next configuration-mode entry needs.
  static size_t PasswordAt(uint16_t type);
  std::string ConfigPassword() const override;
  void SetPassword(const std::string& p) override;

  // Service requests (command 12). Type 9, sub 1: the key state byte
  // (bit 7 handset lifted, also set while `handsetLifted`, bit 6 bell
  // button, bits 0..5 the button 1..6), answered with sub 2.
  uint8_t keyState = 0;
  uint8_t keyStateSub = 2;  // another sub-code makes the answer one of the wrong kind
  // Type 32: sub 0 the character of the held key ("1".."6", 0 none), the
  // script's front first, one per request; sub 1 the outputs (bits 0..5,
  // set by sub 2) with the doorbell and PIR inputs (bits 6, 7) and the PIR
  // value; sub 3 the speaker volume (set by sub 5); sub 4 beeps; sub 6 the
  // releases. Settings are answered with command 7.
  uint8_t key = 0;
  std::deque<uint8_t> keyScript;
  uint8_t outputs = 0, inputs = 0, pir = 0, volume = 100;
  struct Beep {
    uint8_t tone, length;
    bool operator==(const Beep&) const = default;
  };
  std::vector<Beep> beeps;
  int releases = 0;
  // The configurator's line A follows the output (bit 2) when sub 2 sets it:
  // the phone's line at rest, and loaded by the switched output.
  double lineRestVolts = 14.0, lineOutputVolts = 10.5;

  // Type 56 (TelefonCorsel.cpp): sub 1 the outputs (byte 7, set by sub 2
  // with all 8 bits) and `inputs` (byte 8: hook, bell, button, I2C INT,
  // SCL, SDA), the script's front first, one per request; sub 3 tones; sub 4
  // the measurement channels, which follow the outputs unless a test fixes
  // them in `measured`; sub 5 the I2C probe; subs 10, 12, 13, 14 and 15 the
  // auxiliary controller with its video chip and display.
  std::deque<uint8_t> inputScript;
  struct Tone {
    uint8_t pitch, length, volume;
    bool operator==(const Tone&) const = default;
  };
  std::vector<Tone> tones;
  std::map<uint8_t, float> measured;
  bool temperatureSensor = true;
  float temperature = 24.5f;
  bool amplifierChip = true;
  // The auxiliary controller's firmware, short-circuit report (kind 0: none;
  // pins, value), video chip (identity, revision, signal status, standard)
  // and the display register 64 as sub 13 set it.
  uint8_t auxFwDay = 7, auxFwMonth = 3, auxFwYear = 19;
  uint8_t shortKind = 0, shortPin = 0, shortPin2 = 0, shortValue = 0;
  uint8_t videoChipId = 25, videoRevision = 2, videoStatus = 0x68, videoStandard = 0x10;
  uint8_t lcdRegister = 0;
  bool lcdFollows = true;  // false: the display keeps 0 whatever is written
  // Faults of an auxiliary reply, per sub-code.
  enum class AuxFault { NoController, WrongLength, WrongCode };
  std::map<uint8_t, AuxFault> auxFaults;

  void OnFrame(SimBus& bus, const Bytes& frame) override;

 private:
  void OnService(SimBus& bus, const Bytes& frame);
  void OnCorselService(SimBus& bus, const Bytes& frame);
  // Line A of the configurator as the outputs load it.
  void LineFollowsOutputs(SimBus& bus);
  float Channel(uint8_t channel) const;
  void AuxReply(SimBus& bus, const Bytes& frame, uint8_t code, const Bytes& data);
};

// Makes the bus files' types 9, 32 and 56 simulated phones, leaving every
// other type to the factory `bus` had before.
void AddTelefonFactory(SimBus& bus);

}  // namespace vemo::sim
