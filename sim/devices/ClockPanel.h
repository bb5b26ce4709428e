// What the simulated memory-card panels (types 41 and 65) share: calls from
// the PC, and a clock on the virtual clock that service sub-command 12 sets
// and 13 reads.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sim/devices/CallDevice.h"

namespace vemo::sim {

// `clock` (year from 2000, month, day, hour, minute, second) run on by
// `elapsedUs`, across days, months and years.
std::array<uint8_t, 6> ClockAfter(const std::array<uint8_t, 6>& clock, int64_t elapsedUs);

class ClockPanel : public CallableDevice {
 public:
  using CallableDevice::CallableDevice;

  // The clock: year from 2000, month, day, hour, minute, second, as it was
  // at virtual time clockSetUs.
  std::array<uint8_t, 6> clock{26, 12, 1, 9, 5, 7};
  int64_t clockSetUs = 0;
  bool answerClock = true;       // false: sub-commands 12 and 13 go unanswered
  bool clockStands = false;      // true: the clock does not move
  std::vector<Bytes> clockSets;  // every set-clock request, whole
  // The clock now.
  std::array<uint8_t, 6> ClockNow(SimBus& bus) const;

 protected:
  // True when `frame` was a clock request to this panel (answered or not).
  bool OnClockFrame(SimBus& bus, const Bytes& frame);
};

}  // namespace vemo::sim
