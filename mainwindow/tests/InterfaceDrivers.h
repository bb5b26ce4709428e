// Drivers for the interface tests: a decorator that records every call made
// on the devices it opens, drivers that hand on to another, and a driver that
// lists scripted devices.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/usb/UsbDriver.h"
#include "sim/QuietDevice.h"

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

// Hands the calls on to a driver the test keeps, so a composite can own a handle.
class Forward : public UsbDriver {
 public:
  explicit Forward(UsbDriver& d) : d_(d) {}
  std::vector<UsbDeviceInfo> List(std::string& e) override { return d_.List(e); }
  std::unique_ptr<UsbDevice> Open(const std::string& l, std::string& e) override {
    return d_.Open(l, e);
  }

 private:
  UsbDriver& d_;
};

// Lists the devices of another driver under one other description.
class Renamed : public Forward {
 public:
  Renamed(UsbDriver& inner, std::string description)
      : Forward(inner), description_(std::move(description)) {}
  std::vector<UsbDeviceInfo> List(std::string& error) override {
    std::vector<UsbDeviceInfo> list = Forward::List(error);
    for (UsbDeviceInfo& d : list) d.description = description_;
    return list;
  }

 private:
  std::string description_;
};

using sim::QuietDevice;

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
