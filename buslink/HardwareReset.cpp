// The reset request: restarts a device, as the device forms and the
// configure-all run after writing a reader interface ask for.
#include "buslink/Hardware.h"
#include "buslink/HardwareInternal.h"

namespace vemo {

namespace {
constexpr int kResetAnswerMs = 100;
}  // namespace

bool ResetDevice(int32_t id) {
  ClearUsbError();
  if (!IsUsbConnected()) return false;
  TBuf frame{};
  BuildSimpleRequest(frame, id, ccReset, kUsbFlagConfig);
  SendConfiguratorFrame(frame.data());
  TBuf answer{};
  return WaitBusAnswer(caDone, id, kResetAnswerMs, true, answer.data());
}

}  // namespace vemo
