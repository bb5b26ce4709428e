// What the parts of the link (the Hardware*.cpp files) share among
// themselves: the usual tries and waits, the flags they send with, the error
// box and the plain Config request. Not for the link's callers.
#pragma once

#include <cstdint>
#include <string>

#include "buslink/Hardware.h"
#include "buslink/MemoryRequest.h"
#include "buslink/Ports.h"

namespace vemo {

constexpr int kTries = 5;              // sends of a request before it counts as unanswered
constexpr int kAnswerMs = 200;         // the wait for a device's answer per send
constexpr uint8_t kUsbFlagConfig = 7;  // the configurator leaves the answer to the poll
constexpr uint8_t kUsbFlagPlain = 0;   // the configurator confirms the send with reply 2
constexpr int kProbeMode = 165;        // the configurator mode of the device probes
constexpr uint8_t kReplySent = 2;      // the configurator's reply that a frame went out
constexpr uint8_t kReplyStored = 4;    // a frame from the bus waits in its store
constexpr uint8_t kReplyStoreFull = 7;  // ... and the store is full

// A wait that restarts (on Wait frames, late announcements, or because its
// caller waits again after frames it does not want) ends as no answer at the
// latest this many times its own time after it began.
constexpr int kOverallWaitFactor = 10;

// WaitBusFrame and WaitBusAnswer that also end as no answer at `deadlineMs`
// on the clock: for callers that wait again after frames of other commands.
bool WaitBusFrameUntil(int32_t frameType, int32_t sourceId, int32_t timeoutMs, int64_t deadlineMs,
                       uint8_t* buf);
bool WaitBusAnswerUntil(int32_t cmd, int32_t sourceId, int32_t timeoutMs, bool pollFirst,
                        int64_t deadlineMs, uint8_t* buf);
// Lets the link refuse what a second operation would do inside the first
// one's wait, and clear what an operation left when the next one begins.
void GuardLink(UsbLink& usb);

// The deadline of such a caller: kOverallWaitFactor times its wait from now.
int64_t OverallDeadline(int32_t waitMs);

inline void ShowError(const std::string& text) {
  Ui().MessageBox(MsgKind::Error, text, mbAbort);
}

// What an unanswered request reports: a short on the line if one was seen.
inline int32_t NoAnswerStatus() {
  return Hw().LineShort ? stLineShort : stNoAnswer;
}

// A Config request without parameters, [1, id, 255, 7, 0, cmd, sum], in a
// configurator buffer.
inline void BuildSimpleRequest(TBuf& frame, int32_t id, uint8_t cmd, uint8_t usbFlag) {
  BuildConfigRequest(frame, id, 255, 0, cmd, nullptr, 0, usbFlag);
}

}  // namespace vemo
