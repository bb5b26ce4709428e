/*
 * Holds a clock as the time last set plus the virtual moment of setting, so nothing ticks.
 * ClockNow works out the present time from the two, unless the clock stands. OnClockFrame stores a
 * new pair or reports the time worked out.
 */
#include "sim/devices/ClockPanel.h"

#include <algorithm>
#include <ctime>

#include "sim/BusCodes.h"

namespace vemo::sim {

namespace {
constexpr uint8_t kSetClock = 12, kReadClock = 13;
}  // namespace

std::array<uint8_t, 6> ClockAfter(const std::array<uint8_t, 6>& clock, int64_t elapsedUs) {
  std::tm t{};
  // tm counts years from 1900 and months from 0: year 26, month 12 go in as 126 and 11.
  t.tm_year = clock[0] + 100;
  t.tm_mon = clock[1] - 1;
  t.tm_mday = clock[2];
  t.tm_hour = clock[3];
  t.tm_min = clock[4];
  t.tm_sec = clock[5];
  // UTC both ways, so no daylight saving shifts the result; a part second is dropped (1,999,999 us
  // adds 1 s).
  const std::time_t at = timegm(&t) + std::time_t(elapsedUs / 1'000'000);
  std::tm n{};
  gmtime_r(&at, &n);
  return {uint8_t(n.tm_year - 100), uint8_t(n.tm_mon + 1), uint8_t(n.tm_mday),
          uint8_t(n.tm_hour),       uint8_t(n.tm_min),     uint8_t(n.tm_sec)};
}

std::array<uint8_t, 6> ClockPanel::ClockNow(SimBus& bus) const {
  return clockStands ? clock : ClockAfter(clock, bus.NowUs() - clockSetUs);
}

bool ClockPanel::OnClockFrame(SimBus& bus, const Bytes& f) {
  if (f.size() < 8 || f[0] != kConfig || f[1] != uint8_t(id) || f[5] != kService ||
      (f[6] != kSetClock && f[6] != kReadClock))
    return false;
  // [1, id, src, 14, 0, 12, 12, y, m, d, h, mi, s, sum] sets the clock;
  // [1, id, src, 8, 0, 12, 13, sum] asks it: [7, src, id, 14, 0, 12, 13, y .. s, sum].
  if (f[6] == kSetClock) {
    // A wrong length still counts as a clock request, but is neither recorded nor answered.
    if (f.size() != 14) return true;
    clockSets.push_back(f);
    if (!answerClock) return true;
    std::copy_n(f.begin() + 7, 6, clock.begin());
    clockSetUs = bus.NowUs();
    Answer(bus, kDone);
    return true;
  }
  if (f.size() != 8 || !answerClock) return true;
  const std::array<uint8_t, 6> now = ClockNow(bus);
  Bytes p{kReadClock};
  p.insert(p.end(), now.begin(), now.end());
  Answer(bus, kService, p);
  return true;
}

}  // namespace vemo::sim
