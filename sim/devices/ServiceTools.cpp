// What every simulated device answers to the service tools: the hardware ID
// change by its random number, the bus statistics counters and the steps of
// the acoustic crosstalk test.
#include <algorithm>

#include "sim/BusCodes.h"
#include "sim/SimBus.h"

namespace vemo::sim {

namespace {
constexpr uint8_t kChangeId = 42, kReadCounter = 43, kClearCounter = 44, kAcoustic = 50;
}  // namespace

bool SimDevice::OnServiceToolRequest(SimBus& bus, const Bytes& f) {
  if (f[0] != kConfig || f.size() < 8) return false;
  switch (f[5]) {
    case kChangeId: {
      // [1, ID, src, 12, 0, 42, R0, R1, R2, R3, new ID, sum]
      if (f.size() != 12) return false;
      const uint8_t newId = f[10];
      if (!std::equal(listInfo.begin(), listInfo.end(), f.begin() + 6) || newId == 0 ||
          newId == 255)
        return true;
      const uint8_t oldId = uint8_t(id);
      id = newId;
      if (idChangeConfirms)
        bus.DeviceSend({kConfigAnswer, AnswerTo(), idChangeFromOld ? oldId : newId, 7, 0, kDone, 0},
                       bus.deviceAnswerUs);
      return true;
    }
    case kReadCounter: {
      // [1, ID, src, 8, 0, 43, n, sum] -> [7, src, ID, 10, 0, 43, n, lo, hi, sum]
      if (f.size() != 8) return false;
      const int n = f[6];
      if (n < 1 || n > int(busCounters.size()) || busCounters[size_t(n - 1)] < 0) return true;
      const auto v = uint16_t(busCounters[size_t(n - 1)]);
      Answer(bus, kReadCounter, {uint8_t(n), uint8_t(v & 0xFF), uint8_t(v >> 8)});
      return true;
    }
    case kClearCounter: {
      // [1, ID, src, 10, 0, 44, n, 0, 0, sum] -> [7, src, ID, 8, 0, 44, n, sum]
      if (f.size() != 10) return false;
      const int n = f[6];
      if (n < 1 || n > int(busCounters.size()) || busCounters[size_t(n - 1)] < 0) return true;
      busCounters[size_t(n - 1)] = 0;
      Answer(bus, kClearCounter, {uint8_t(n)});
      return true;
    }
    case kAcoustic: {
      // [1, ID, src, 8, 0, 50, X, sum]: X = 319 - 64 k runs step k, 0 ends.
      if (f.size() != 8) return false;
      if (f[6] == 0) {
        // The end of the test is not answered: the PC does not wait for it.
        bus.lineASignal = nullptr;
        return true;
      }
      if (acousticCode < 0) return true;
      Answer(bus, uint8_t(acousticCode));
      if (acousticCode != kDone) {
        bus.lineASignal = nullptr;
        return true;
      }
      const int step = std::clamp((319 - f[6]) / 64, 1, 4);
      const int swing = acousticSwing[size_t(step - 1)];
      const int low = std::clamp(acousticMean - swing / 2, 0, 255);
      const int high = std::clamp(low + swing, 0, 255);
      bus.lineASignal = [low, high](int k) { return uint8_t(k % 2 ? high : low); };
      return true;
    }
    default:
      return false;
  }
}

}  // namespace vemo::sim
