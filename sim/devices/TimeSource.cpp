/*
 * Answers the clock question from a clock that runs on the bus's virtual time and can be set by a
 * frame. A set-clock frame stores the date, the weekday and the moment it arrived; an answer adds
 * the time elapsed since then, so nothing has to tick in between. Frames of other kinds go to
 * MemoryDevice.
 */
#include "sim/devices/TimeSource.h"

#include <algorithm>

#include "sim/BusCodes.h"
#include "sim/devices/ClockPanel.h"

namespace vemo::sim {

namespace {

constexpr uint8_t kClockQuestion = 128, kClockItem = 11, kClockBytes = 7;

// Tens go in the high four bits and units in the low: 45 becomes 0x45. Holds for 0 to 99.
uint8_t ToBcd(int v) {
  return uint8_t((v / 10) << 4 | (v % 10));
}
int FromBcd(uint8_t b) {
  return (b >> 4) * 10 + (b & 0x0F);
}

}  // namespace

TimeSource::TimeSource(int id, uint16_t type) : MemoryDevice(id, type, kEepromSize) {
  std::fill(eeprom.begin(), eeprom.end(), 0);
  eeprom[0] = uint8_t(id);
  eeprom[1] = 60;
  eeprom[2] = 1;
}

std::array<uint8_t, 6> TimeSource::ClockNow(SimBus& bus, uint8_t& weekdayNow) const {
  const int64_t elapsedUs = bus.NowUs() - clockSetUs;
  // The device counts its weekday on from the one it was given.
  const int64_t days = (elapsedUs / 1'000'000 + clock[3] * 3600 + clock[4] * 60 + clock[5]) / 86400;
  // Set on weekday 6 at 23:59:50 and asked 15 s later: 86405 seconds since that midnight make one
  // day, and (6 + 1) % 7 is 0.
  weekdayNow = uint8_t((weekday + days) % 7);
  return ClockAfter(clock, elapsedUs);
}

void TimeSource::OnFrame(SimBus& bus, const Bytes& f) {
  if (f.size() == 8 && f[0] == kByte && f[1] == uint8_t(id) && f[4] == kClockQuestion &&
      f[5] == kClockQuestion) {
    ++clockQuestions;
    if (!answerClock) return;
    uint8_t wd = 0;
    const std::array<uint8_t, 6> now = ClockNow(bus, wd);
    uint8_t second = ToBcd(now[5]);
    // Seconds up to 59 in BCD need only bits 0 to 6, which leaves bit 7 free for this mark.
    if (!clockSet) second |= 0x80;
    // Answer puts byte 4 = 0 and the code (11) in byte 5; byte 6 is its high byte.
    Answer(bus, kClockItem,
           {0, kClockBytes, second, ToBcd(now[4]), ToBcd(now[3]), ToBcd(now[2]), ToBcd(wd),
            ToBcd(now[1]), ToBcd(now[0])},
           kExtended);
    return;
  }
  if (f.size() == 16 && f[0] == kExtended && f[1] == uint8_t(id) && f[5] == kClockItem &&
      f[6] == 0 && f[7] == kClockBytes) {
    clockSets.push_back(f);
    clock = {uint8_t(FromBcd(f[14])), uint8_t(FromBcd(f[13])), uint8_t(FromBcd(f[11])),
             uint8_t(FromBcd(f[10])), uint8_t(FromBcd(f[9])),  uint8_t(FromBcd(f[8] & 0x7F))};
    // A weekday sent as 7 becomes 0, Sunday.
    weekday = uint8_t(FromBcd(f[12]) % 7);
    // Must change together with `clock`, since ClockNow counts from this moment.
    clockSetUs = bus.NowUs();
    clockSet = true;
    return;
  }
  MemoryDevice::OnFrame(bus, f);
}

void AddTimeSourceFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type == TimeSource::kType) return std::make_unique<TimeSource>(id, type);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
