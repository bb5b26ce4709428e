#include "devices/phones/PhoneFormCommandsUnit.h"

#include "buslink/SpojeniUnit.h"

namespace vemo {

void PhoneCall(int32_t index, const DeviceRequest& request) {
  CallDeviceWith(index, request, ShowCallMonitor);
}

void PhoneRequest(int32_t index, const DeviceRequest& request) {
  SendLiveRequest(index, request);
}

}  // namespace vemo
