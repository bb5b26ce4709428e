// The measuring side of the simulated hands-free phones' signal processor:
// a measurement that runs for a while on the virtual clock and reports its
// progress 0..255 to the polls, with the polls that see an overload, and the
// far-spectrum call to another simulated phone. Both the Lorvin Farel and
// the Nerda RK14 use it with their own request codes.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/SimBus.h"

namespace vemo::sim {

class DspMeter {
 public:
  // How long a measurement runs; the polls counted from 0 that report an
  // overload.
  int measureMs = 2000;
  std::vector<int> overloadAt;

  // The mode started (0: none) and the last mode that ran to its end.
  uint8_t mode = 0;
  int polls = 0;

  void Start(SimBus& bus, uint8_t m) {
    mode = m;
    polls = 0;
    startUs_ = bus.NowUs();
  }
  void Stop() { mode = 0; }
  bool Running() const { return mode != 0; }
  // Progress now (255 when done, which ends the measurement) and whether
  // this poll reports an overload.
  uint8_t Poll(SimBus& bus, bool& overload) {
    overload = false;
    for (int n : overloadAt) overload |= n == polls;
    ++polls;
    if (!Running()) return 255;
    const int64_t done = (bus.NowUs() - startUs_) * 255 / (int64_t(measureMs) * 1000);
    if (done >= 255) {
      mode = 0;
      return 255;
    }
    return uint8_t(done);
  }

 private:
  int64_t startUs_ = 0;
};

// How a simulated phone takes a far-spectrum call.
enum class FarCall { Accept, Busy, Refuse, Silent };

// The caller's side of a far-spectrum call: the query answers
// [state, 0, connected ID, 0, 0, 0, busy] from answer byte 7 (state 1
// calling, 0 refused; connected ID from byte 9; busy 1 in byte 13). An
// accepting phone connects after `ringMs`.
class DspCall {
 public:
  int ringMs = 600;
  uint8_t remote = 0;

  void Dial(SimBus& bus, uint8_t id) {
    remote = id;
    dialUs_ = bus.NowUs();
  }
  void HangUp() { remote = 0; }
  // `how`: the remote phone's manner; Silent also for an absent one.
  std::vector<uint8_t> Query(SimBus& bus, FarCall how) const {
    std::vector<uint8_t> a(7, 0);
    if (remote == 0) return a;
    switch (how) {
      case FarCall::Busy:
        a[6] = 1;
        break;
      case FarCall::Refuse:
        break;
      case FarCall::Silent:
        a[0] = 1;
        break;
      case FarCall::Accept:
        a[0] = 1;
        if (bus.NowUs() - dialUs_ >= int64_t(ringMs) * 1000) a[2] = remote;
        break;
    }
    return a;
  }

 private:
  int64_t dialUs_ = 0;
};

// A synthetic response for a measurement: a hump around point `peak` of
// `points` values, `top` high, never below `floor`.
inline int SyntheticResponse(int point, int peak, int top, int floor) {
  const int v = top - top * (point > peak ? point - peak : peak - point) / 96;
  return v < floor ? floor : v;
}

}  // namespace vemo::sim
