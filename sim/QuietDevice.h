// A USB device that takes every call and never answers: the base of the
// simulated devices that only listen, and a stand-in device for tests.
#pragma once

#include <cstdint>

#include "platform/usb/UsbDriver.h"

namespace vemo::sim {

class QuietDevice : public UsbDevice {
 public:
  UsbStatus Close() override { return UsbStatus::Ok(); }
  UsbStatus Read(uint8_t*, int, int& got) override {
    got = 0;
    return UsbStatus::Ok();
  }
  UsbStatus Write(const uint8_t*, int count, int& written) override {
    written = count;
    return UsbStatus::Ok();
  }
  UsbStatus Purge(bool, bool) override { return UsbStatus::Ok(); }
  UsbStatus SetBaudRate(int) override { return UsbStatus::Ok(); }
  UsbStatus SetDataCharacteristics(int, UsbStopBits, UsbParity) override { return UsbStatus::Ok(); }
  UsbStatus SetFlowControlNone() override { return UsbStatus::Ok(); }
  UsbStatus SetTimeouts(int, int) override { return UsbStatus::Ok(); }
  UsbStatus SetLatencyTimer(int) override { return UsbStatus::Ok(); }
  UsbStatus SetBreak(bool) override { return UsbStatus::Ok(); }
  UsbStatus GetQueueStatus(uint32_t& rx, uint32_t& tx) override {
    rx = tx = 0;
    return UsbStatus::Ok();
  }
  void WaitRx(int) override {}
};

}  // namespace vemo::sim
