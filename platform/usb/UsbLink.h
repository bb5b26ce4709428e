// The driver layer of the link: one opened device and the last-error text.
// A failed call records "<call> - <status text>"; while that text is not empty,
// reads, writes and queue-status calls do nothing and return 0, so every
// operation of the link starts by clearing it. Each call holds the link's
// lock, so a second thread (the auto-send script) may write and read too.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/usb/UsbDriver.h"

namespace vemo {

class UsbLink {
 public:
  // Shows a failing call's text when ShowErrors is on.
  std::function<void(const std::string&)> errorBox;
  bool showErrors = true;
  // Asked before each read, write, purge and queue-status call: true refuses
  // it (it does nothing and returns 0). The link refuses what a second
  // operation would do inside the first one's wait.
  bool (*refuse)(const char* call) = nullptr;

  bool IsOpen() const {
    std::lock_guard lock(mutex_);
    return device_ != nullptr;
  }
  UsbDevice* Device() const {
    std::lock_guard lock(mutex_);
    return device_.get();
  }
  std::string ErrorText() const;
  bool HasError() const;
  void ClearError();
  // Lets the next failure of a gone device show its box again.
  void RearmGoneBox();

  // Takes an opened device; closes the previous one.
  void Attach(std::unique_ptr<UsbDevice> device);
  void Close();

  int Read(uint8_t* buf, int count);
  int Write(const uint8_t* data, int count);
  bool Purge(bool rx, bool tx);
  bool SetBaudRate(int baud);
  bool SetDataCharacteristics(int bits, UsbStopBits stop, UsbParity parity);
  bool SetFlowControlNone();
  bool SetTimeouts(int readMs, int writeMs);
  bool SetLatencyTimer(int ms);
  bool SetBreak(bool on);
  // Bytes in the receive queue; 0 on error or while an error is recorded.
  uint32_t RxQueue();
  // Bytes not yet sent; 0 on error or while an error is recorded.
  uint32_t TxQueue();
  // Not under the lock: it blocks, and the other thread may write meanwhile.
  void WaitRx(int maxMs);

  // Records a failure the way the driver calls do (also used for open failures).
  void Record(const char* call, const UsbStatus& status);

 private:
  // Runs a driver call under the lock; a failure is recorded and its box
  // shown after the lock is released.
  template <class F>
  bool Call(const char* call, F&& f);
  bool ShowError(const std::string& text, bool ioError);
  bool Refused(const char* call) const { return refuse && refuse(call); }
  mutable std::mutex mutex_;
  std::unique_ptr<UsbDevice> device_;
  std::string errorText_;
  // A device that is gone fails every later call; its box is shown once,
  // until the link is opened or closed again or the user acts (RearmGoneBox).
  bool goneShown_ = false;
};

}  // namespace vemo
