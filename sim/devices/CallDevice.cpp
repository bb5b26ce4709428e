// Call requests, call reports and hang-ups of a simulated device.
#include "sim/devices/CallDevice.h"

#include <algorithm>

#include "sim/BusCodes.h"

namespace vemo::sim {

namespace {
constexpr uint8_t kCallCode = 1;
constexpr uint8_t kHungUp = 0, kConnected = 2, kBusy = 4, kRingingOver = 6;
}  // namespace

// The state changes at once, when the report is queued, not when it leaves after delayMs. The
// report goes to the sender of the last call taken, or to 255 before there was one.
void CallableDevice::SendReport(SimBus& bus, uint8_t report, uint8_t arg, int delayMs) {
  if (report == kHungUp || report == kRingingOver) state = State::Idle;
  if (report == kConnected) state = State::Connected;
  bus.DeviceSend({kByte, caller_, uint8_t(id), 8, report, report, arg, 0},
                 bus.deviceAnswerUs + int64_t(delayMs) * 1000);
}

void CallableDevice::TakeCall(SimBus& bus) {
  ++calls;
  caller_ = AnswerTo();
  if (busy) {
    SendReport(bus, kBusy);
    return;
  }
  state = State::Ringing;
  int at = 0;
  for (size_t i = 0; i < onCall.size(); ++i) {
    // Delays add up, and later reports are moved on by at least 1 ms to keep their order: delays
    // of 0, 0 and 500 are sent at 0, 1 and 501 ms.
    at += i == 0 ? onCall[i].delayMs : std::max(onCall[i].delayMs, 1);
    SendReport(bus, onCall[i].state, onCall[i].arg, at);
  }
}

void CallableDevice::OnFrame(SimBus& bus, const Bytes& f) {
  const bool byteMessage =
      f.size() == 8 && f[0] == kByte && f[1] != 0 && (f[4] == f[5] || f[4] == 0);
  if (byteMessage) byteMessages.push_back({f[5], f[6]});
  // A call code with a value not in callValues is still logged above but goes on to MemoryDevice
  // as an ordinary frame.
  if (byteMessage && f[5] == kCallCode &&
      std::find(callValues.begin(), callValues.end(), f[6]) != callValues.end()) {
    // [3, ID, src, 8, 1 or 0, 1, 41 or 10, sum]
    TakeCall(bus);
    return;
  }
  if (byteMessage && f[5] == kHungUp) {
    // The phone form's hang-up [3, ID, src, 8, 0, 0, value, sum].
    hangUps.push_back(f[6]);
    state = State::Idle;
    return;
  }
  if (f.size() == 7 && f[0] == kByte && f[1] != 0 && f[4] == 0) {
    // Hang-up [3, ID, src, 7, 0, value, sum]: 7 stops the ringing, 0 ends the call.
    hangUps.push_back(f[5]);
    state = State::Idle;
    return;
  }
  MemoryDevice::OnFrame(bus, f);
}

bool CallableDevice::TakeServiceRequest(SimBus& bus, const Bytes& f) {
  serviceRequests.push_back(f);
  serviceRequestUs.push_back(bus.NowUs());
  // Counted before `mute` is asked, so a request that gets no answer can still count as
  // overlapping.
  if (bus.NowUs() < answerDueUs_) ++overlapping;
  return !(mute && mute(f));
}

void CallableDevice::ServiceAnswer(SimBus& bus, uint8_t index, uint8_t command, uint8_t sub,
                                   const Bytes& data, int64_t workUs) {
  // The device counts as occupied until this answer is due; a request left unanswered does not
  // move the time.
  answerDueUs_ = bus.NowUs() + bus.deviceAnswerUs + workUs;
  Bytes out{7, AnswerTo(), uint8_t(id), uint8_t(data.size() + 8), index, command, sub};
  out.insert(out.end(), data.begin(), data.end());
  out.push_back(0);  // the bus fills in the sum
  bus.DeviceSend(std::move(out), bus.deviceAnswerUs + workUs);
}

}  // namespace vemo::sim
