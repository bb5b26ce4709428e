// A simulated Gensa Lorvin panel (type 41): a memory device whose FLASH
// starts with the 1024-byte parameter image of a new panel (ID in byte 0,
// description "Gensa Lorvin", identity button map, no access entries); the
// rest of the FLASH is erased. FLASH writes and the commit answer 7; the
// commit answers under the ID then in image byte 0, which the panel takes.
// Configuration mode asks for the password in image bytes 680-695. A clock
// runs on the virtual clock: service sub-command 12 sets it, 13 reads it.
// The service window's requests (command 12) are answered from the fields
// below; by default every reading lies inside the production test's limits.
// On its memory card hang the I2C modules the test probes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/devices/ButtonBoards.h"
#include "sim/devices/ClockPanel.h"

namespace vemo::sim {

// I2C button boards (ButtonBoards) hang on it as the bus file places them.
class GensaLorvin : public ClockPanel, public ButtonBoards {
 public:
  static constexpr uint16_t kType = 41;
  static constexpr size_t kImageSize = 1024;
  static constexpr size_t kPasswordAt = 680, kPasswordBytes = 16;

  GensaLorvin(int id, uint16_t type = kType);

  std::string ConfigPassword() const override;

  std::vector<std::pair<uint32_t, uint32_t>> PasswordFields() const override {
    return {{uint32_t(kPasswordAt), uint32_t(kPasswordBytes)}};
  }
  void SetPassword(const std::string& p) override;
  void OnFrame(SimBus& bus, const Bytes& frame) override;
  // Byte 10 of the image counts the boards; they hang on the memory card's
  // I2C bus from the first frame on.
  void NameBoardsInMemory(size_t count) override { flash[10] = uint8_t(count); }

  // --- service requests [1, ID, src, L, 0, 12, sub, params..., sum].
  // Sub 1 sets outputs A (and B when it carries two masks); 4, 5, 15, 16 and
  // 18 are kept and answered [.., 7, sub].
  uint8_t outputsA = 0, outputsB = 0;
  struct Beep {
    uint8_t pitch, length;
    bool operator==(const Beep&) const = default;
  };
  std::vector<Beep> beeps;
  std::vector<uint8_t> backlights, frequencies;
  int balanceTicks = 0, balanceEnds = 0;
  // Sub 2: byte 7 is the outputs A with bit 6 the door button and bit 7 the
  // proximity sensor, byte 8 the outputs B, 9 the DIP switch, 10 the I2C
  // state; old firmware leaves byte 10 out (length 11).
  bool doorButton = false, proximity = false;
  uint8_t dip = 0, i2cState = 0x07;
  bool oldFirmware = false;
  // Sub 3: key source and value.
  uint8_t keySource = 0, keyValue = 0;
  // Sub 6 by the outputs: the line (19.8 V full scale) idle or switched on
  // (A bit 2), the 12 V supply (18.81 V) with the camera supply (A bit 4),
  // the analog stage (6.6 V) with its supply (A bit 1).
  uint8_t lineIdle = 170, lineOn = 140, supplyOff = 0, supplyOn = 150, analogOff = 0,
          analogOn = 100;
  // Sub 9: the memory card state (bit 2 working).
  uint8_t cardState = 0x04;
  // Sub 17: crosstalk in half percent.
  uint16_t crosstalk = 20;
  // Sub 19: result code and pin; sub 20: the pin fault bits, or an answer 7
  // from firmware without the check.
  uint8_t shortResult = 0, shortPin = 0;
  uint8_t pinFaults = 0;
  bool pinCheck = true;
  // Subs that go unanswered.
  std::vector<uint8_t> muted;

  // The modules a new panel carries on its card: a button board at each
  // address the image names (count byte 10, first address byte 11, type in
  // the read address), the keypad at 16 (type 0x13 at 17) and the nameplate
  // server at 18. Added on the first frame to a card that has no modules.
  void AddDefaultModules();

 private:
  void OnService(SimBus& bus, const Bytes& frame);
  bool modulesPlaced_ = false;
};

// Makes the bus files' type-41 devices simulated Lorvin panels, leaving every
// other type to the factory `bus` had before.
void AddGensaLorvinFactory(SimBus& bus);

}  // namespace vemo::sim
