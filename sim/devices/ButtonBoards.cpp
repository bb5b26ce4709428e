/*
 * Takes a row of button boards through their address setup. PlaceBoards sets out the row with the
 * first board held; OnBoardFrame then expects an unlock before a set-address frame, with unlocked_
 * carrying the chosen board from one to the other.
 */
#include "sim/devices/ButtonBoards.h"

#include <algorithm>

#include "sim/BusCodes.h"

namespace vemo::sim {

void ButtonBoards::PlaceBoards(size_t count) {
  modules.assign(count, ButtonModule{});
  if (!modules.empty()) modules[0].held = true;
  unlocked_ = -1;
}

bool ButtonBoards::OnBoardFrame(SimBus& bus, int id, uint8_t answerTo, const Bytes& f) {
  if (modules.empty() || f.size() < 8 || f[0] != kConfig || f[1] != uint8_t(id) ||
      f[5] != kModuleWrite || f[6] != 0)
    return false;
  moduleFrames.push_back(f);
  auto held = [this]() -> int {
    for (size_t i = 0; i < modules.size(); ++i)
      if (modules[i].held) return int(i);
    return -1;
  };
  bool took = false;
  if (f.size() == 15 && f[7] == 0x40) {
    const int m = held();
    took = m >= 0 && std::string(f.begin() + 8, f.begin() + 14) == i2cWord;
    // A wrong word also drops an earlier unlock.
    unlocked_ = took ? m : -1;
  } else if (f.size() == 11 && f[7] == 0x80) {
    // Setting an address releases the board, so a second set-address frame without a new unlock
    // finds it no longer held and gets no answer.
    took = unlocked_ >= 0 && modules[size_t(unlocked_)].held;
    if (took) {
      ButtonModule& m = modules[size_t(unlocked_)];
      m.address = f[8];
      m.firstButton = f[9];
      m.held = false;
      // The technician moves on to the next module not set yet.
      const auto next = std::find_if(modules.begin() + unlocked_ + 1, modules.end(),
                                     [](const ButtonModule& b) { return !b.set; });
      if (next != modules.end()) next->held = true;
      m.set = true;
    }
  } else if (f.size() == 8) {
    took = true;
    unlocked_ = -1;
  }
  if (took)
    bus.DeviceSend({7, answerTo, uint8_t(id), 8, 0, kDone, 0, 0}, bus.deviceAnswerUs);
  return true;
}

}  // namespace vemo::sim
