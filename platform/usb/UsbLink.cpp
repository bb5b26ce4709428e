/*
 * Passes the link's operations to one attached device and turns a failure into a recorded text
 * and, if wanted, a box. Driver calls other than closing and waiting go through Call, which holds
 * the lock while the device works. Purge and the line settings run even while an error is
 * recorded. A later success does not remove the text; only ClearError does.
 */
#include "platform/usb/UsbLink.h"

namespace vemo {

void UsbLink::Attach(std::unique_ptr<UsbDevice> device) {
  // Close takes the lock itself and the mutex is not recursive, so it must run before the lock
  // below. A recorded error text survives both.
  Close();
  std::lock_guard lock(mutex_);
  device_ = std::move(device);
  goneShown_ = false;
}

void UsbLink::Close() {
  std::unique_ptr<UsbDevice> old;
  {
    std::lock_guard lock(mutex_);
    // Taking the device out under the lock waits for a running call to finish; the device is then
    // closed without holding up other threads.
    old = std::move(device_);
    goneShown_ = false;
  }
  if (old) old->Close();
}

std::string UsbLink::ErrorText() const {
  std::lock_guard lock(mutex_);
  return errorText_;
}

bool UsbLink::HasError() const {
  std::lock_guard lock(mutex_);
  return !errorText_.empty();
}

void UsbLink::ClearError() {
  std::lock_guard lock(mutex_);
  errorText_.clear();
}

void UsbLink::RearmGoneBox() {
  std::lock_guard lock(mutex_);
  goneShown_ = false;
}

// Returns false in every case so that Call can return it directly. With boxes off, goneShown_
// stays unset and the first box after turning them on still appears. The lock is released before
// errorBox runs, so the box's handler may call the link again.
bool UsbLink::ShowError(const std::string& text, bool ioError) {
  if (!showErrors || !errorBox) return false;
  if (ioError) {
    std::lock_guard lock(mutex_);
    if (goneShown_) return false;
    goneShown_ = true;
  }
  errorBox(text);
  return false;
}

void UsbLink::Record(const char* call, const UsbStatus& status) {
  std::string text = std::string(call) + " - " + status.text;
  {
    std::lock_guard lock(mutex_);
    errorText_ = text;
  }
  ShowError(text, status.ioError);
}

// `f(device)` returns a UsbStatus; with `quiet` set the call does nothing
// while an error is recorded.
template <class F>
bool UsbLink::Call(const char* call, F&& f) {
  std::string text;
  bool ioError = false;
  {
    std::lock_guard lock(mutex_);
    // Without a device the call fails silently: nothing is recorded and no box is shown.
    if (!device_) return false;
    const UsbStatus status = f(*device_);
    if (status.ok) return true;
    // The local copy is what the box shows, since another thread may change errorText_ once the
    // lock is released.
    text = errorText_ = std::string(call) + " - " + status.text;
    ioError = status.ioError;
  }
  return ShowError(text, ioError);
}

int UsbLink::Read(uint8_t* buf, int count) {
  int got = 0;
  if (count <= 0 || Refused("UsbRead")) return 0;
  if (!Call("UsbRead", [&](UsbDevice& d) {
        // Tested here because Call already holds the lock; HasError would lock the mutex a second
        // time. Ok leaves got at 0.
        if (!errorText_.empty()) return UsbStatus::Ok();
        return d.Read(buf, count, got);
      }))
    return 0;
  return got;
}

int UsbLink::Write(const uint8_t* data, int count) {
  int written = 0;
  if (count <= 0 || Refused("UsbWrite")) return 0;
  if (!Call("UsbWrite", [&](UsbDevice& d) {
        if (!errorText_.empty()) return UsbStatus::Ok();
        return d.Write(data, count, written);
      }))
    return 0;
  return written;
}

bool UsbLink::Purge(bool rx, bool tx) {
  if (Refused("UsbPurge")) return false;
  return Call("UsbPurge", [&](UsbDevice& d) { return d.Purge(rx, tx); });
}

bool UsbLink::SetBaudRate(int baud) {
  return Call("UsbSetBaudRate", [&](UsbDevice& d) { return d.SetBaudRate(baud); });
}

bool UsbLink::SetDataCharacteristics(int bits, UsbStopBits stop, UsbParity parity) {
  return Call("UsbSetDataCharacteristics",
              [&](UsbDevice& d) { return d.SetDataCharacteristics(bits, stop, parity); });
}

bool UsbLink::SetFlowControlNone() {
  return Call("UsbSetFlowControl", [&](UsbDevice& d) { return d.SetFlowControlNone(); });
}

bool UsbLink::SetTimeouts(int readMs, int writeMs) {
  return Call("UsbSetTimeouts", [&](UsbDevice& d) { return d.SetTimeouts(readMs, writeMs); });
}

bool UsbLink::SetLatencyTimer(int ms) {
  return Call("UsbSetLatencyTimer", [&](UsbDevice& d) { return d.SetLatencyTimer(ms); });
}

bool UsbLink::SetBreak(bool on) {
  return Call(on ? "UsbSetBreakOn" : "UsbSetBreakOff",
              [&](UsbDevice& d) { return d.SetBreak(on); });
}

uint32_t UsbLink::RxQueue() {
  uint32_t rx = 0, tx = 0;
  if (Refused("UsbGetQueueStatus")) return 0;
  if (!Call("UsbGetQueueStatus", [&](UsbDevice& d) {
        if (!errorText_.empty()) return UsbStatus::Ok();
        return d.GetQueueStatus(rx, tx);
      }))
    return 0;
  return rx;
}

// Makes the same device call as RxQueue under another name, so the error text tells them apart.
// With the libftdi backend it may also read ahead into the receive queue.
uint32_t UsbLink::TxQueue() {
  uint32_t rx = 0, tx = 0;
  if (Refused("UsbGetStatus")) return 0;
  if (!Call("UsbGetStatus", [&](UsbDevice& d) {
        if (!errorText_.empty()) return UsbStatus::Ok();
        return d.GetQueueStatus(rx, tx);
      }))
    return 0;
  return tx;
}

// Not blocked by a recorded error: a wait on a dead link must still pass time
// instead of spinning.
void UsbLink::WaitRx(int maxMs) {
  UsbDevice* d;
  {
    std::lock_guard lock(mutex_);
    d = device_.get();
  }
  if (d) d->WaitRx(maxMs);
}

}  // namespace vemo
