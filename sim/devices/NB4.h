// A simulated additional ringer NB4 (type 67): 120 bytes of EEPROM with its
// factory settings, the tunes its form plays on it (data message [0xDD, LED,
// volume, tune]) and the byte messages it gets (0/0 stops the tune). While
// its STOP button is held (StopPressed=1 in a bus file) it takes a new ID
// through a relay as a lifted handset does; like a phone it is a relay too.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/devices/HandsetDevice.h"

namespace vemo::sim {

class NB4 : public IdRelayDevice {
 public:
  static constexpr uint16_t kType = 67;
  static constexpr size_t kEepromSize = 120;
  explicit NB4(int id);

  struct Play {
    uint8_t led, volume, tune;
    bool operator==(const Play&) const = default;
  };
  std::vector<Play> plays;
  // The tune playing: none after a stop.
  bool playing = false;

  void OnFrame(SimBus& bus, const Bytes& frame) override;
};

void AddNB4Factory(SimBus& bus);

}  // namespace vemo::sim
