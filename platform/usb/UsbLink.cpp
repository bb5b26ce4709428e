#include "platform/usb/UsbLink.h"

namespace vemo {

void UsbLink::Attach(std::unique_ptr<UsbDevice> device) {
  Close();
  device_ = std::move(device);
}

void UsbLink::Close() {
  if (device_) {
    device_->Close();
    device_.reset();
  }
}

void UsbLink::Record(const char* call, const UsbStatus& status) {
  errorText_ = std::string(call) + " - " + status.text;
  if (showErrors && errorBox) errorBox(errorText_);
}

bool UsbLink::Check(const char* call, const UsbStatus& status) {
  if (status.ok) return true;
  Record(call, status);
  return false;
}

int UsbLink::Read(uint8_t* buf, int count) {
  if (!device_ || !errorText_.empty() || count <= 0) return 0;
  int got = 0;
  if (!Check("UsbRead", device_->Read(buf, count, got))) return 0;
  return got;
}

int UsbLink::Write(const uint8_t* data, int count) {
  if (!device_ || !errorText_.empty() || count <= 0) return 0;
  int written = 0;
  if (!Check("UsbWrite", device_->Write(data, count, written))) return 0;
  return written;
}

bool UsbLink::Purge(bool rx, bool tx) {
  return device_ && Check("UsbPurge", device_->Purge(rx, tx));
}

bool UsbLink::SetBaudRate(int baud) {
  return device_ && Check("UsbSetBaudRate", device_->SetBaudRate(baud));
}

bool UsbLink::SetDataCharacteristics(int bits, UsbStopBits stop, UsbParity parity) {
  return device_ &&
         Check("UsbSetDataCharacteristics", device_->SetDataCharacteristics(bits, stop, parity));
}

bool UsbLink::SetFlowControlNone() {
  return device_ && Check("UsbSetFlowControl", device_->SetFlowControlNone());
}

bool UsbLink::SetTimeouts(int readMs, int writeMs) {
  return device_ && Check("UsbSetTimeouts", device_->SetTimeouts(readMs, writeMs));
}

bool UsbLink::SetLatencyTimer(int ms) {
  return device_ && Check("UsbSetLatencyTimer", device_->SetLatencyTimer(ms));
}

bool UsbLink::SetBreak(bool on) {
  return device_ && Check(on ? "UsbSetBreakOn" : "UsbSetBreakOff", device_->SetBreak(on));
}

uint32_t UsbLink::RxQueue() {
  if (!device_ || !errorText_.empty()) return 0;
  uint32_t rx = 0, tx = 0;
  if (!Check("UsbGetQueueStatus", device_->GetQueueStatus(rx, tx))) return 0;
  return rx;
}

uint32_t UsbLink::TxQueue() {
  if (!device_ || !errorText_.empty()) return 0;
  uint32_t rx = 0, tx = 0;
  if (!Check("UsbGetStatus", device_->GetQueueStatus(rx, tx))) return 0;
  return tx;
}

// Not blocked by a recorded error: a wait on a dead link must still pass time
// instead of spinning.
void UsbLink::WaitRx(int maxMs) {
  if (device_) device_->WaitRx(maxMs);
}

}  // namespace vemo
