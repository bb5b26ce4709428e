// A simulated time source (type 28): an 8-byte EEPROM (ID, broadcast every
// 60 min, summer/winter change on) and a clock on the bus clock. Byte message
// 128 is answered with the clock frame [15, src, ID, 16, 0, 11, 0, 7, second,
// minute, hour, day, weekday, month, year, sum] in packed BCD, second bit 7
// set while the clock has not been set. The set-clock frame [15, ID, src, 16,
// 0, 11, 0, 7, the same seven bytes, sum] sets it; the device does not answer
// it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sim/devices/MemoryDevice.h"

namespace vemo::sim {

class TimeSource : public MemoryDevice {
 public:
  static constexpr uint16_t kType = 28;
  static constexpr size_t kEepromSize = 8;

  explicit TimeSource(int id, uint16_t type = kType);

  // The clock as it was at virtual time clockSetUs: year from 2000, month,
  // day, hour, minute, second; weekday 0 Sunday .. 6 Saturday.
  std::array<uint8_t, 6> clock{24, 1, 1, 0, 0, 0};
  uint8_t weekday = 1;
  int64_t clockSetUs = 0;
  bool clockSet = false;
  bool answerClock = true;       // false: the clock question goes unanswered
  std::vector<Bytes> clockSets;  // every set-clock frame, whole
  int clockQuestions = 0;

  // The clock now, and its weekday.
  std::array<uint8_t, 6> ClockNow(SimBus& bus, uint8_t& weekdayNow) const;

  void OnFrame(SimBus& bus, const Bytes& frame) override;
};

// Makes the bus files' type-28 devices simulated time sources, leaving every
// other type to the factory `bus` had before.
void AddTimeSourceFactory(SimBus& bus);

}  // namespace vemo::sim
