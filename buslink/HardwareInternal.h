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
