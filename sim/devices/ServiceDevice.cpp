// Service requests and status items of a simulated device.
#include "sim/devices/ServiceDevice.h"

#include <algorithm>

#include "sim/BusCodes.h"

namespace vemo::sim {

void ServiceDevice::SendRaw(SimBus& bus, uint8_t frameType, const Bytes& body, int64_t delayUs) {
  Bytes f{frameType, AnswerTo(), uint8_t(id), uint8_t(body.size() + 5)};
  f.insert(f.end(), body.begin(), body.end());
  f.push_back(0);  // the bus fills in the sum
  bus.DeviceSend(std::move(f), delayUs);
}

void ServiceDevice::OnFrame(SimBus& bus, const Bytes& f) {
  if (f.size() >= 7 && f[0] == kConfig && f[1] != 0 && f[5] == kService) {
    // [1, id, src, L, byte 4, 12, sub, ..., sum]
    serviceRequests.push_back(f);
    if (script.empty()) {
      Bytes body(f.begin() + 4, f.end() - 1);
      SendRaw(bus, kConfigAnswer, body, bus.deviceAnswerUs);
      return;
    }
    const std::vector<Reply> replies = script.front();
    script.pop_front();
    int64_t at = bus.deviceAnswerUs;
    for (size_t i = 0; i < replies.size(); ++i) {
      // A device's frames never start together: that would be a collision.
      const int64_t delayUs = int64_t(replies[i].delayMs) * 1000;
      at += i == 0 ? delayUs : std::max<int64_t>(delayUs, 1000);
      SendRaw(bus, kConfigAnswer, replies[i].body, at);
    }
    return;
  }
  if (f.size() == 7 && f[0] == kQuestion && f[1] != 0 && f[4] == f[5]) {
    // [5, id, src, 7, item, item, sum] -> [6, src, id, L, item, data..., sum]
    const uint8_t item = f[4];
    statusQuestions.push_back(item);
    const auto it = statusItems.find(item);
    if (it == statusItems.end()) return;
    int64_t at = bus.deviceAnswerUs;
    for (uint8_t other : statusNoise) {
      Bytes body{other};
      const auto o = statusItems.find(other);
      if (o != statusItems.end()) body.insert(body.end(), o->second.begin(), o->second.end());
      SendRaw(bus, kAnswer, body, at);
      at += 1000;
    }
    Bytes body{item};
    body.insert(body.end(), it->second.begin(), it->second.end());
    SendRaw(bus, kAnswer, body, at);
    return;
  }
  MemoryDevice::OnFrame(bus, f);
}

}  // namespace vemo::sim
