// The device list request: an Extended frame [15, 0 or ID, src, 12, 0, 12, 0,
// window lo, window hi, 0, 0, sum] asks every device to report its type within
// the window (ms). Each device answers at its own moment in it, drawn from the
// bus's seed, so answers rarely meet on the bus.
#include <algorithm>

#include "sim/SimBus.h"

namespace vemo::sim {

namespace {

constexpr uint8_t kTypeAnswer = 10;
constexpr uint8_t kMinLength = 9;

uint64_t SplitMix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

int64_t SimDevice::DrawAnswerDelayUs(const SimBus& bus, int64_t windowUs, uint64_t salt) const {
  const uint64_t draw = SplitMix(bus.listSeed ^ SplitMix(uint64_t(id) << 32 | salt));
  // Within the window, no earlier than a device's usual answer time.
  const int64_t span = std::max<int64_t>(1, windowUs - bus.deviceAnswerUs);
  return bus.deviceAnswerUs + int64_t(draw % uint64_t(span));
}

void SimDevice::OnListRequest(SimBus& bus, const Bytes& f) {
  ++listRequests;
  const int64_t windowUs = int64_t(f[7] | f[8] << 8) * 1000;
  const uint8_t len = std::max(listAnswerLength, kMinLength);
  for (int k = 0; k < listAnswers; ++k) {
    const int64_t delayUs = DrawAnswerDelayUs(bus, windowUs, uint64_t(listRequests) << 8 | k);
    Bytes a(len, 0);
    a[0] = 7;
    a[1] = AnswerTo();
    a[2] = uint8_t(id);
    a[3] = len;
    a[5] = kTypeAnswer;
    a[6] = uint8_t(type & 0xFF);
    a[7] = uint8_t(type >> 8);
    for (int i = 0; i < 4 && 8 + i < len - 1; ++i) a[size_t(8 + i)] = listInfo[size_t(i)];
    bus.DeviceSend(std::move(a), delayUs);
  }
}

}  // namespace vemo::sim
