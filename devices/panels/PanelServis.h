// What the door panels' service windows share: their hand-built service
// requests (bus command 12 with a sub-command, and the I2C button modules'
// command 5) and the waits for the panel's answer, a frame of type 7 from
// the panel. The windows of every panel family build on these.
#pragma once

#include <cstdint>
#include <vector>

#include "buslink/Hardware.h"

namespace vemo {

// Byte 3 of the configurator frame: the answer comes through the poll.
constexpr int32_t kPanelUsbFlag = 7;
// The button, button-source and proximity requests.
constexpr int32_t kPanelUsbFlagQuick = 2;
// Byte 0 of the configurator frame: a plain carried frame, or a data request.
constexpr uint8_t kPanelCarryCommand = 1;
constexpr uint8_t kPanelDataCommand = 7;

// Sub-commands of the service requests.
enum PanelServisSub : uint8_t {
  psOutputs = 1,
  psState = 2,
  psBeep = 4,
  psBacklight = 5,
  psLeds = 6,
  psProximity = 7,
  psButton = 8,
  psAmplifier = 11,
  psVoltages = 13,
  psButtonSource = 14,
};

struct PanelRequest {
  uint8_t command = ccService;
  std::vector<uint8_t> params;  // from bus byte 6 on (the sub-command first)
  int32_t usbFlag = kPanelUsbFlag;
  uint8_t configuratorCommand = kPanelCarryCommand;
};
// A service request: command 12, the sub-command and its parameters. The
// button, button-source and proximity requests go with UsbFlag 2; `data`
// requests with configurator command 7.
PanelRequest PanelServisRequest(uint8_t sub, std::vector<uint8_t> params = {}, bool data = false);

// [cc, L+4, 5, flag, 1, id, 255, L, 0, command, params..., sum] with the sum
// of the bus bytes; false when it does not fit a frame.
bool BuildPanelRequest(TBuf& frame, int32_t id, const PanelRequest& r);

// What an answer must carry: byte 5 (7 = accepted) and, when sub >= 0, byte 6.
struct PanelAnswer {
  uint8_t command = caDone;
  int sub = -1;
};
inline PanelAnswer Accepted() {
  return {};
}
inline PanelAnswer DataAnswer(uint8_t sub) {
  return {ccService, sub};
}

// Sends the request and collects type-7 frames from the panel, each wait at
// most `waitMs`, until one carries `answer`; false when a wait runs out or
// `totalMs` (0: ten waits) has passed. After true, `frame` holds the answer
// from its byte 0.
bool PanelExchange(int32_t id, const PanelRequest& r, PanelAnswer answer, int32_t waitMs,
                   TBuf& frame, int32_t totalMs = 0);

}  // namespace vemo
