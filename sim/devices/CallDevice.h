// A simulated device that can be called from the PC: it takes the call
// request, reports the course of the call in Byte frames and takes the
// hang-up. Tests say what it reports after a call and when.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "sim/devices/MemoryDevice.h"

namespace vemo::sim {

// Answer data of the service requests: 16-bit words, low byte first (IEEE
// singles: PutSingle).
inline void PutLeWord(Bytes& to, int v) {
  to.push_back(uint8_t(v));
  to.push_back(uint8_t(v >> 8));
}

class CallableDevice : public MemoryDevice {
 public:
  CallableDevice(int id, uint16_t type) : MemoryDevice(id, type) {}
  CallableDevice(int id, uint16_t type, size_t eepromSize, size_t flashSize)
      : MemoryDevice(id, type, eepromSize, flashSize) {}

  enum class State { Idle, Ringing, Connected };
  State state = State::Idle;
  // A busy device answers a call with report 4 and does not ring.
  bool busy = false;

  struct Report {
    uint8_t state;
    uint8_t arg = 0;
    int delayMs = 0;  // after the one before; the first after the answer delay
  };
  // Reports sent after a call was taken, at least 1 ms apart.
  std::vector<Report> onCall;

  // Values of the call request (code 1) taken as a call: the main window's
  // 41; phones also take their forms' 10.
  std::vector<uint8_t> callValues{41};

  int calls = 0;                 // call requests received
  std::vector<uint8_t> hangUps;  // value of every hang-up frame received
  // Every byte message [3, ID, src, 8, code or 0, code, value, sum] received,
  // as (code, value).
  struct ByteMessage {
    uint8_t code, value;
    bool operator==(const ByteMessage&) const = default;
  };
  std::vector<ByteMessage> byteMessages;

  // A report of the device's own (its user picks up, hangs up ...):
  // [3, caller, ID, 8, state, state, arg, sum], `delayMs` after the answer
  // delay. Report 0 ends the call, 2 connects it, 6 ends the ringing.
  void SendReport(SimBus& bus, uint8_t state, uint8_t arg = 0, int delayMs = 0);

  void OnFrame(SimBus& bus, const Bytes& frame) override;

  // Service requests received, whole; a request for which `mute` is true
  // gets no answer. The device takes one request at a time: `overlapping`
  // counts requests that came while an answer was still due.
  std::vector<Bytes> serviceRequests;
  std::vector<int64_t> serviceRequestUs;  // when each arrived
  std::function<bool(const Bytes&)> mute;
  int overlapping = 0;

 protected:
  // A call request taken: counted, then answered busy or rung with onCall.
  void TakeCall(SimBus& bus);
  // Keeps a service request; false when it is to go unanswered.
  bool TakeServiceRequest(SimBus& bus, const Bytes& frame);
  // The answer to a service request: [7, to, ID, L, index, command, sub,
  // data..., sum] after the device's answer delay and `workUs` more.
  void ServiceAnswer(SimBus& bus, uint8_t index, uint8_t command, uint8_t sub, const Bytes& data,
                     int64_t workUs = 0);

 private:
  uint8_t caller_ = 255;
  int64_t answerDueUs_ = 0;
};

}  // namespace vemo::sim
