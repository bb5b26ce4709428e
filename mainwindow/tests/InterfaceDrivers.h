// Drivers for the interface tests: a decorator that records every call made
// on the devices it opens, and a driver that lists scripted devices.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/usb/UsbDriver.h"

namespace vemo::testing {

// Calls on opened devices, one text each: "open <location>", "baud 57600",
// "data 8 1 N", "flow none", "latency 2", "timeouts 1 0", "close".
using CallLog = std::vector<std::string>;

class RecordingDevice : public UsbDevice {
 public:
  RecordingDevice(std::unique_ptr<UsbDevice> inner, std::shared_ptr<CallLog> log)
      : inner_(std::move(inner)), log_(std::move(log)) {}
  UsbStatus Close() override {
    log_->push_back("close");
    return inner_->Close();
  }
  UsbStatus Read(uint8_t* buf, int count, int& got) override {
    return inner_->Read(buf, count, got);
  }
  UsbStatus Write(const uint8_t* data, int count, int& written) override {
    return inner_->Write(data, count, written);
  }
  UsbStatus Purge(bool rx, bool tx) override { return inner_->Purge(rx, tx); }
  UsbStatus SetBaudRate(int baud) override {
    log_->push_back("baud " + std::to_string(baud));
    return inner_->SetBaudRate(baud);
  }
  UsbStatus SetDataCharacteristics(int bits, UsbStopBits stop, UsbParity parity) override {
    const char* p = parity == UsbParity::None ? "N" : "?";
    log_->push_back("data " + std::to_string(bits) + (stop == UsbStopBits::One ? " 1 " : " 2 ") +
                    p);
    return inner_->SetDataCharacteristics(bits, stop, parity);
  }
  UsbStatus SetFlowControlNone() override {
    log_->push_back("flow none");
    return inner_->SetFlowControlNone();
  }
  UsbStatus SetTimeouts(int readMs, int writeMs) override {
    log_->push_back("timeouts " + std::to_string(readMs) + " " + std::to_string(writeMs));
    return inner_->SetTimeouts(readMs, writeMs);
  }
  UsbStatus SetLatencyTimer(int ms) override {
    log_->push_back("latency " + std::to_string(ms));
    return inner_->SetLatencyTimer(ms);
  }
  UsbStatus SetBreak(bool on) override { return inner_->SetBreak(on); }
  UsbStatus GetQueueStatus(uint32_t& rx, uint32_t& tx) override {
    return inner_->GetQueueStatus(rx, tx);
  }
  void WaitRx(int maxMs) override { inner_->WaitRx(maxMs); }

 private:
  std::unique_ptr<UsbDevice> inner_;
  std::shared_ptr<CallLog> log_;
};

class RecordingDriver : public UsbDriver {
 public:
  explicit RecordingDriver(UsbDriver& inner) : inner_(inner) {}
  std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
  int lists = 0;

  std::vector<UsbDeviceInfo> List(std::string& error) override {
    ++lists;
    return inner_.List(error);
  }
  std::unique_ptr<UsbDevice> Open(const std::string& location, std::string& error) override {
    log->push_back("open " + location);
    std::unique_ptr<UsbDevice> d = inner_.Open(location, error);
    if (!d) return nullptr;
    return std::make_unique<RecordingDevice>(std::move(d), log);
  }

 private:
  UsbDriver& inner_;
};

// A device that takes every call and never answers.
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

// Lists the scripted devices; opens a QuietDevice for any listed location
// except "fail". `listError` makes the listing fail.
class ScriptedDriver : public UsbDriver {
 public:
  std::vector<UsbDeviceInfo> devices;
  std::string listError;

  std::vector<UsbDeviceInfo> List(std::string& error) override {
    error = listError;
    return listError.empty() ? devices : std::vector<UsbDeviceInfo>{};
  }
  std::unique_ptr<UsbDevice> Open(const std::string& location, std::string& error) override {
    error.clear();
    for (const UsbDeviceInfo& d : devices)
      if (d.location == location && location != "fail") return std::make_unique<QuietDevice>();
    error = "Device not found";
    return nullptr;
  }
};

}  // namespace vemo::testing
