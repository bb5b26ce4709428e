#include "sim/devices/ChattyDevice.h"

namespace vemo::sim {

void ChattyDevice::Chatter(SimBus& bus, int64_t fromUs, int64_t untilUs, int periodMs) {
  const int64_t step = int64_t(periodMs) * 1000;
  int k = 0;
  for (int64_t t = fromUs; t < untilUs; t += step, ++k) {
    const uint8_t to = bus.ownAddress, me = uint8_t(id);
    Bytes frame;
    switch (k % 3) {
      case 0:  // a call report: connected
        frame = {3, to, me, 8, 2, 2, 0, 0};
        break;
      case 1:  // a ConfigAnswer with answer code 7
        frame = {7, to, me, 7, 0, 7, 0};
        break;
      default:  // a status Answer for item 1
        frame = {6, to, me, 8, 1, 0x81, 3, 0};
        break;
    }
    bus.FaultAt(t, [this, &bus, frame] {
      if (quiet) return;
      ++sent;
      bus.InjectBusFrame(frame, bus.NowUs());
    });
  }
}

}  // namespace vemo::sim
