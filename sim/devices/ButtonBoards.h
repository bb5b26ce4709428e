// I2C button boards behind a door panel, taking their addresses from the
// board-setup frames (command 5 at address 0): a board whose buttons 1 and 2
// are held takes the unlock frame [.., 5, 0, 0x40, six characters] when the
// characters are `i2cWord`, then the set-address frame [.., 5, 0, 0x80,
// address, first button], and lets go of its buttons; the finish frame
// [.., 5, 0] ends the session. The panel answers [.., 7] when a board took
// the frame, nothing otherwise. Once one is set, the next one not set yet is
// held, as a technician moves on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/SimBus.h"

namespace vemo::sim {

class ButtonBoards {
 public:
  struct ButtonModule {
    bool held = false;
    uint8_t address = 0x20;
    uint8_t firstButton = 1;
    bool set = false;  // took an address
  };
  std::vector<ButtonModule> modules;
  std::string i2cWord = "Tlacid";
  std::vector<Bytes> moduleFrames;  // every board-setup frame, whole

  virtual ~ButtonBoards() = default;
  // `count` boards fresh from the factory, the first one held.
  void PlaceBoards(size_t count);
  // The panel's memory names `count` boards from its first board address, as
  // a panel whose boards were set up holds it, so its record and production
  // test find the boards the address setup reaches.
  virtual void NameBoardsInMemory(size_t /*count*/) {}
  // A board-setup frame to the panel `id`, answered to `answerTo`: taken (answered when a board
  // took it), or false for any other frame and while no board hangs on the panel.
  bool OnBoardFrame(SimBus& bus, int id, uint8_t answerTo, const Bytes& f);

 private:
  int unlocked_ = -1;
};

}  // namespace vemo::sim
