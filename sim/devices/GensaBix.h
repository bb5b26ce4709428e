// Simulated two-wire door panels Gensa Bix (type 6) and Gensa Bix Diru (51):
// memory devices with a 304-byte EEPROM and 64 KiB of FLASH holding the
// factory contents of a new panel (default times, the ringing table i mod 8,
// the identity button table, an erased access list). The FLASH is erased in
// 1.5 s and writes are answered 7. They take calls of their own type code.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "sim/devices/ButtonBoards.h"
#include "sim/devices/CallDevice.h"

namespace vemo::sim {

// The service engine of the Gensa Bix, Gensa Bix Diru and Gensa ZR panels:
// requests [1, ID, src, L, 0, 12, sub, params..., sum]; settings answer
// [.., 7, sub], readings [.., 12, sub, data]. The ZR (type 29) knows subs
// 1-5 and 20, the Bix and Diru also 6, 21 and the test's 22-24.
// I2C button boards (ButtonBoards) hang on it as the bus file places them.
class BixServicePanel : public CallableDevice, public ButtonBoards {
 public:
  BixServicePanel(int id, uint16_t type, size_t eepromSize, size_t flashSize);

  // Sub 1: byte 7 the outputs, byte 8 (Bix) the LEDs and volume; the Diru's
  // byte 8 the LEDs and byte 9, when sent, the volume. The state answer
  // reflects them.
  uint8_t outputs = 0;
  uint8_t ledsVolume = 0;
  uint8_t diruVolume = 26;
  // Sub 2: byte 7 (the outputs in its low bits once set; bit 6 also while a
  // hand is at the proximity sensor), byte 8 ledsVolume, the Diru's byte 9
  // its volume.
  uint8_t state = 0;
  bool proximity = false;
  // Sub 3: kind and value of the last key.
  uint8_t keyKind = 0, keyValue = 0;
  struct Beep {
    uint8_t pitch, length;
    bool operator==(const Beep&) const = default;
  };
  std::vector<Beep> beeps;          // sub 4
  std::vector<uint8_t> backlights;  // sub 5, every level set
  // Sub 6 (Bix): line, supply and 22 V source (the Diru's converter), in
  // volts. The line follows the outputs: ringing (bit 2) gives ringingVolts,
  // on the Diru with SLN (bit 6) ringingLowVolts; the Bix's microphone
  // (bit 1) and the Diru's line on without idle (bits 1 and 0) micVolts.
  float lineVolts = 21.35f, supplyVolts = 12.5f, sourceVolts = 22.0f;
  float ringingVolts = 15.2f, ringingLowVolts = 13.5f, micVolts = 15.0f;
  // Sub 22: the DIP check's result kind (255 all good) and switch bits.
  uint8_t dipKind = 255, dipBits = 0;
  // Sub 23: the volume check's two values (the Diru answers the first only).
  float volumeA = 0.75f, volumeB = 0.95f;
  // Sub 24: acknowledged at once; swingDelayMs later (none when negative) an
  // answer 12 echoing swingEcho with the swing's minimum and maximum.
  float swingMin = 10.5f, swingMax = 19.5f;
  int swingDelayMs = 2300;
  uint8_t swingEcho = 24;
  // Subs that go unanswered.
  std::vector<uint8_t> muted;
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
  bool IsDiru() const { return type == 51; }
  float LineVolts() const;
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

  // The I2C button boards the image names (count in EEPROM byte 8, first
  // address in byte 9, stepping by 2) answer module writes (command 5) to
  // their address and reads (command 6) from the address + 1 with boardType.
  uint8_t boardType = 0x10;
  std::vector<Bytes> boardWrites;

  void OnFrame(SimBus& bus, const Bytes& frame) override;
  void NameBoardsInMemory(size_t count) override { eeprom[8] = uint8_t(count); }

 private:
  // The board at `address` (+1 with `typeAddress`), or -1.
  int BoardAt(uint8_t address, bool typeAddress) const;
};

// Makes the bus files' types 6 and 51 simulated Gensa Bix panels, leaving
// every other type to the factory `bus` had before.
void AddGensaBixFactory(SimBus& bus);

}  // namespace vemo::sim
