/*
 * Works out which scripted key is down purely from the times of the reads.
 */
#include "sim/SimBus.h"

namespace vemo::sim {

uint8_t KeyPresser::Held(int64_t nowUs) {
  if (keys.empty()) return 0;
  // The first read, or one after a long pause, restarts the script with a gap.
  if (lastReadUs_ < 0 || nowUs - lastReadUs_ > int64_t(kRestartMs) * 1000) {
    next_ = 0;
    pressUs_ = nowUs + int64_t(gapMs) * 1000;
  }
  lastReadUs_ = nowUs;
  const int64_t holdUs = int64_t(holdMs) * 1000;
  // Skips presses that ended between two reads.
  while (nowUs >= pressUs_ + holdUs) {
    next_ = (next_ + 1) % keys.size();
    pressUs_ += holdUs + int64_t(gapMs) * 1000;
  }
  return nowUs >= pressUs_ ? keys[next_] : 0;
}

}  // namespace vemo::sim
