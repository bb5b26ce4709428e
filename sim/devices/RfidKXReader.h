// The newer 125 kHz reader (type 68): the readers' login and memory
// (ModuleDevice), its self-measurement on request and the last card held
// to it.
#pragma once

#include <array>

#include "sim/devices/ModuleDevice.h"

namespace vemo::sim {

class RfidKXReader : public ModuleDevice {
 public:
  explicit RfidKXReader(int id);

  // Bytes 7-19 of the measurement answer (service request 0x80, index 1):
  // hardware version x 25, the front-end's two self-tests, the LED, button,
  // I2C, interrupt and piezo lines and the supply reference (x 5 V / 255).
  // A healthy reader by default.
  std::array<uint8_t, 13> measurement{25, 0x20, 0, 135, 132, 118, 97, 178, 168, 168, 168, 204, 104};
  bool silentMeasurement = false;
  int measurementRequests = 0;

  // The card on the reader: its bytes, reported by the last-card query
  // (byte message 14) as kind 136 (bytes from 7) or 153 (type at 8, bytes
  // from 9); none (and no PresentedCard): no answer. After `cardAfterPolls`
  // queries only.
  Bytes card;
  uint8_t cardKind = 136;
  int cardAfterPolls = 0;
  // The next query is answered with the notice 8/3 (its key has expired).
  bool keyExpired = false;
  int cardPolls = 0;

  void OnFrame(SimBus& bus, const Bytes& frame) override;
};

}  // namespace vemo::sim
