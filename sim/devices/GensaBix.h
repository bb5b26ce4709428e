// Simulated two-wire door panels Gensa Bix (type 6) and Gensa Bix Diru (51):
// memory devices with a 304-byte EEPROM and 64 KiB of FLASH holding the
// factory contents of a new panel (default times, the ringing table i mod 8,
// the identity button table, an erased access list). The FLASH is erased in
// 1.5 s and writes are answered 7. They take calls of their own type code.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "sim/devices/CallDevice.h"

namespace vemo::sim {

// The service engine of the Gensa Bix and Gensa ZR panels: requests
// [1, ID, src, L, 0, 12, sub, params..., sum]; settings answer
// [.., 7, sub], readings [.., 12, sub, data]. The ZR (type 29) knows subs
// 1-5 and 20, the Bix also 6 and 21.
class BixServicePanel : public CallableDevice {
 public:
  using CallableDevice::CallableDevice;

  // Sub 1: byte 7 the outputs, byte 8 (Bix) the LEDs and volume; the state
  // answer reflects both.
  uint8_t outputs = 0;
  uint8_t ledsVolume = 0;
  // Sub 2: byte 7 (the outputs in its low bits once set), byte 8 ledsVolume.
  uint8_t state = 0;
  // Sub 3: kind and value of the last key.
  uint8_t keyKind = 0, keyValue = 0;
  struct Beep {
    uint8_t pitch, length;
    bool operator==(const Beep&) const = default;
  };
  std::vector<Beep> beeps;          // sub 4
  std::vector<uint8_t> backlights;  // sub 5, every level set
  // Sub 6 (Bix): line, supply and 22 V source, in volts.
  float lineVolts = 21.35f, supplyVolts = 12.5f, sourceVolts = 22.0f;
  // Sub 20: the next queued bytes received on the serial line, else none;
  // a queued `serialLength` replaces the answer's length byte.
  std::deque<Bytes> serialIn;
  int serialLength = -1;
  // Sub 21 (Bix): the bytes of every send.
  std::vector<Bytes> serialOut;
  // Every service request goes unanswered.
  bool silent = false;

  void OnFrame(SimBus& bus, const Bytes& frame) override;

 private:
  bool IsZR() const { return type == 29; }
};

class GensaBixPanel : public BixServicePanel {
 public:
  static constexpr uint16_t kGensaBix = 6;
  static constexpr uint16_t kGensaBixDiru = 51;
  static constexpr size_t kEepromSize = 304;
  static constexpr size_t kFlashSize = 65536;
  static constexpr int kEraseMs = 1500;

  GensaBixPanel(int id, uint16_t type);

  static bool IsGensaBixType(uint16_t type);
};

// Makes the bus files' types 6 and 51 simulated Gensa Bix panels, leaving
// every other type to the factory `bus` had before.
void AddGensaBixFactory(SimBus& bus);

}  // namespace vemo::sim
