// The references the bus benchmarks quote: the wire minimum of an exchange
// on the simulated bus, and the process's CPU time.
#pragma once

#include <cstdint>
#include <ctime>

#include "sim/SimBus.h"

namespace vemo::bench {

inline double CpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

// A request and its answer through the poll protocol, at best: the carried
// request on USB and on the bus, the device's time, its answer on the bus,
// reply 4, the poll, reply 5 with the frame, the ack and its reply 1.
inline int64_t ExchangeMinimumUs(const sim::SimBus& bus, int requestLen, int answerLen) {
  const int64_t usb = bus.ByteUs(bus.usbBaud), line = bus.ByteUs(bus.busBaud);
  const int64_t latency = int64_t(bus.latencyMs) * 1000;
  return (requestLen + 4) * usb + requestLen * line + bus.deviceAnswerUs + answerLen * line +
         (1 * usb + latency) + 2 * usb + ((answerLen + 1) * usb + latency) + 2 * usb +
         (1 * usb + latency);
}

}  // namespace vemo::bench
