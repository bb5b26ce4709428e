// The wire minimum of the exchanges a benchmark ran: every byte's serial time
// on USB and on the bus, the device's answer time and the USB latency along
// the critical path; and the process's CPU time.
#pragma once

#include <algorithm>
#include <ctime>
#include <vector>

#include "buslink/Hardware.h"
#include "sim/SimBus.h"

namespace vemo::bench {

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

// Every frame the PC put on the bus from `firstFrame` on, each with its
// answer: memory reads carry their data, the card's answers (command 62) one
// status byte, the rest none.
inline int64_t FramesMinimumUs(const sim::SimBus& bus, size_t firstFrame) {
  int64_t total = 0;
  const auto& sent = bus.SentOnBus();
  for (size_t i = firstFrame; i < sent.size(); ++i) {
    const auto& f = sent[i];
    const bool read = f[5] == ccReadEE || f[5] == ccReadFlash;
    const int answer = read ? f[8] + 10 : f[5] == 62 ? 8 : 7;
    total += ExchangeMinimumUs(bus, int(f.size()), answer);
  }
  return total;
}

// The card-file frames from `firstFrame` on, for one file of `fileSize`
// bytes: a read block answered with what is left of the file (at most what
// it asked), a write block with its stamp and count, the rest with a status.
inline int64_t CardFileMinimumUs(const sim::SimBus& bus, size_t firstFrame, int32_t fileSize) {
  int64_t total = 0;
  int32_t left = fileSize;
  const auto& sent = bus.SentOnBus();
  for (size_t i = firstFrame; i < sent.size(); ++i) {
    const auto& f = sent[i];
    int answer = 8;  // [7, 255, ID, 8, 0, cmd, status, sum]
    if (f[5] == ccReadFile) {
      const int m = std::min(left, f[7] + 0);
      left -= m;
      answer = m + 9;
    } else if (f[5] == ccWriteFile) {
      answer = 9;
    }
    total += ExchangeMinimumUs(bus, int(f.size()), answer);
  }
  return total;
}

// A configurator command and its one-byte reply.
inline int64_t CommandMinimumUs(const sim::SimBus& bus, int len) {
  const int64_t usb = bus.ByteUs(bus.usbBaud);
  return len * usb + usb + int64_t(bus.latencyMs) * 1000;
}

// The wire minimum of the memory requests on the bus from frame `from` on
// (each answered with its count of data bytes; configuration mode with 7).
inline int64_t MemoryWireMinimumUs(const sim::SimBus& bus, size_t from = 0) {
  int64_t total = 0;
  const auto& frames = bus.SentOnBus();
  for (size_t i = from; i < frames.size(); ++i) {
    const auto& f = frames[i];
    const bool init = f[5] == ccInitConfig;
    total += ExchangeMinimumUs(bus, int(f.size()), init ? 7 : f[8] + 10);
  }
  return total;
}

// One kind of exchange an operation must make, from what it has to carry
// alone: its request's length, its answer's, and how many.
struct Needed {
  int request = 0;
  int answer = 0;
  int64_t count = 0;
};

// The exchanges of the device protocol, by their frame lengths: a request is
// [1, ID, 255, length, 0, command, parameters, checksum].
inline Needed TypeQuery(int64_t n = 1) {
  return {7, 9, n};
}
inline Needed InitConfig(int64_t n = 1) {
  return {9, 7, n};
}
// Writes carry the block and its address and count; reads ask for the block.
inline Needed MemoryWrites(int32_t bytes, int block) {
  return {10 + block, 7, (bytes + block - 1) / block};
}
inline Needed MemoryReads(int32_t bytes, int block) {
  return {10, block + 10, (bytes + block - 1) / block};
}

// The wire minimum of the exchanges an operation must make.
inline int64_t NeededMinimumUs(const sim::SimBus& bus, const std::vector<Needed>& needed) {
  int64_t total = 0;
  for (const Needed& n : needed) total += n.count * ExchangeMinimumUs(bus, n.request, n.answer);
  return total;
}
inline int64_t NeededFrames(const std::vector<Needed>& needed) {
  int64_t total = 0;
  for (const Needed& n : needed) total += n.count;
  return total;
}

// CPU time of the process (program and in-process simulator), in µs.
inline double CpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

}  // namespace vemo::bench
