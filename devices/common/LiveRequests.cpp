#include "devices/common/LiveRequests.h"

#include "buslink/Hardware.h"

namespace vemo {

DeviceRequest PhoneByteMessage(uint8_t code, uint8_t value) {
  return [code, value](int32_t id) { return SendByteMessage(id, code, value); };
}

DeviceRequest PhoneFrame(uint8_t flag, uint8_t code, uint8_t value) {
  return [flag, code, value](int32_t id) {
    TBuf frame{};
    frame[4] = 3;
    frame[5] = uint8_t(id);
    frame[6] = 255;
    frame[8] = 0;
    frame[9] = code;
    frame[10] = value;
    // The configurator checks the bus sum: it covers the value byte too.
    BuildBusFrame(frame.data(), flag, 8);
    SendConfiguratorFrame(frame.data());
    TBuf reply{};
    return WaitConfiguratorReply(2, kPhoneFrameReplyMs, reply.data());
  };
}

}  // namespace vemo
