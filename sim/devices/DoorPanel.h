// Simulated older door panels: the door unit (type 10), Gensa 6P (18) and
// Gensa 7Y (34). Plain memory devices with the factory contents of a new
// panel: EEPROM with the default times, FLASH with the identity button map
// (18, 34), no actions and an empty code list. FLASH writes answer 7. They
// take calls whose call value is their own type code. The Gensa 6P and 7Y
// answer their service windows' requests (command 12), and behind a 6P hang
// I2C button boards that take a new address (command 5).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "sim/devices/ButtonBoards.h"
#include "sim/devices/CallDevice.h"

namespace vemo::sim {

// A 6P carries three I2C button boards (ButtonBoards), the first one held.
class DoorPanel : public CallableDevice, public ButtonBoards {
 public:
  static constexpr uint16_t kDoorUnit = 10;
  static constexpr uint16_t kGensa6P = 18;
  static constexpr uint16_t kGensa7Y = 34;

  DoorPanel(int id, uint16_t type);

  static bool IsDoorPanelType(uint16_t type);

  void OnFrame(SimBus& bus, const Bytes& frame) override;
  // The 6P's request 14 is its button source.
  bool TakesPresentedCard() const override { return type != kGensa6P; }

  // --- service requests [1, ID, src, L, 0, 12, sub, params..., sum].
  // Settings (1, 4, 5, 6) answer [.., 7, sub]; readings [.., 12, sub, data].
  uint8_t outputs = 0;  // sub 1
  struct Beep {
    uint8_t pitch, length;
    bool operator==(const Beep&) const = default;
  };
  std::vector<Beep> beeps;          // sub 4
  std::vector<uint8_t> backlights;  // sub 5, every level set
  uint8_t leds = 0;                 // sub 6
  // Sub 2: byte 7 of the state (bit 0 iButton input, bit 4 the proximity
  // LED's signal); with outputs bit 4 (iButton) on, stateWithIButton.
  uint8_t stateByte = 0x11;
  uint8_t stateWithIButton = 0x10;
  // Sub 7 answers `measuringTime` ms after the request with the next
  // reflection queued, else per the bus file's Proximity (handReflection for
  // a hand), else `reflection`.
  uint8_t reflection = 6;
  uint8_t handReflection = 45;  // while the bus file's Proximity has a hand there
  std::deque<uint8_t> reflections;
  // Sub 8: the next queued button code, else the bus file's keys one per
  // read in turn, else `button`.
  uint8_t button = 0;
  std::deque<uint8_t> buttons;
  // Sub 11 (byte 7) and sub 13 (byte 8 the line, 10 the amplifier, 11 the
  // TEA1062; bytes × 15 / 255 V, the TEA1062 × 5 / 255 V). With outputs on,
  // the readings follow them: amplifier on with bit 0, TEA1062 with bit 1.
  uint8_t amplifierOn = 82, amplifierOff = 0;
  uint8_t teaOn = 230, teaOff = 0;
  uint8_t lineIdle = 204, lineLoaded = 68;
  // Sub 14: source kind and value.
  uint8_t sourceKind = 0, sourceValue = 0;
  // Subs that go unanswered.
  std::vector<uint8_t> muted;

 private:
  void OnService(SimBus& bus, const Bytes& frame);
  void Answer(SimBus& bus, uint8_t command, uint8_t sub, const Bytes& data, int64_t delayUs);
  ReadTurn keyTurn_;
};

// Makes the bus files' types 10, 18 and 34 simulated door panels, leaving
// every other type to the factory `bus` had before.
void AddDoorPanelFactory(SimBus& bus);

}  // namespace vemo::sim
