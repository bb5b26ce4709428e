// A simulated device that answers service requests (Config frames with
// command 12) and status questions (Question frames). By default it echoes a
// service request; tests script other answers per request and preset the
// status items it knows.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "sim/devices/MemoryDevice.h"

namespace vemo::sim {

class ServiceDevice : public MemoryDevice {
 public:
  ServiceDevice(int id, uint16_t type) : MemoryDevice(id, type) {}

  // One answer frame: its bytes from byte 4 on (byte 4, command, parameters),
  // sent `delayMs` after the one before (the first after the request); at
  // least 1 ms apart.
  struct Reply {
    Bytes body;
    int delayMs = 0;
  };
  // The answers to the next service requests, one list per request; when it
  // is empty a request is echoed: [7, src, ID, L, byte 4, 12, bytes 6 ..].
  std::deque<std::vector<Reply>> script;
  // Every service request received, whole.
  std::vector<Bytes> serviceRequests;

  // Status items: item -> the Answer frame's bytes from byte 5 on. Questions
  // for other items get no answer.
  std::map<uint8_t, Bytes> statusItems;
  // Answers to other items sent before the asked one, to be skipped.
  std::vector<uint8_t> statusNoise;
  std::vector<uint8_t> statusQuestions;  // items asked

  void OnFrame(SimBus& bus, const Bytes& frame) override;

 private:
  void SendRaw(SimBus& bus, uint8_t frameType, const Bytes& body, int64_t delayUs);
};

}  // namespace vemo::sim
