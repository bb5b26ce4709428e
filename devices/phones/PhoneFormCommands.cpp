/*
 * Builds the hands-free call as a deferred request: nothing is sent until the returned function
 * runs with an ID.
 */
#include "devices/phones/PhoneFormCommands.h"

#include <algorithm>
#include <iterator>

#include "buslink/Hardware.h"
#include "platform/Rtl.h"

namespace vemo {

// Only the low byte of id enters the frame, so 300 would go out as 44.
DeviceRequest HandsFreeCallFrame() {
  return [](int32_t id) {
    TBuf frame{};
    const uint8_t bus[] = {15, uint8_t(id), 255, 0, 0, 6, 0, 3, 10, 0, 255};
    std::copy(std::begin(bus), std::end(bus), frame.begin() + 4);
    BuildBusFrame(frame.data(), 2, 12);
    SendConfiguratorFrame(frame.data());
    TBuf reply{};
    return WaitConfiguratorReply(2, kHandsFreeCallReplyMs, reply.data());
  };
}

}  // namespace vemo
