#include "sim/SimRfidReader.h"

#include "sim/QuietDevice.h"

namespace vemo::sim {
namespace {

// Listens only: records what it is written and the baud rate it is given.
class ReaderDevice : public QuietDevice {
 public:
  explicit ReaderDevice(std::shared_ptr<SimRfidReaderState> s) : s_(std::move(s)) {
    s_->open = true;
  }
  ~ReaderDevice() override { s_->open = false; }
  UsbStatus Close() override {
    s_->open = false;
    return UsbStatus::Ok();
  }
  UsbStatus Write(const uint8_t* data, int count, int& written) override {
    s_->written.insert(s_->written.end(), data, data + (count > 0 ? count : 0));
    written = count > 0 ? count : 0;
    return UsbStatus::Ok();
  }
  UsbStatus SetBaudRate(int baud) override {
    s_->baud = baud;
    return UsbStatus::Ok();
  }

 private:
  std::shared_ptr<SimRfidReaderState> s_;
};

class ReaderDriver : public UsbDriver {
 public:
  explicit ReaderDriver(std::shared_ptr<SimRfidReaderState> s) : s_(std::move(s)) {}
  std::vector<UsbDeviceInfo> List(std::string& error) override {
    error.clear();
    return {UsbDeviceInfo{kSimRfidReaderDescription, "SIMRFID1", kSimRfidReaderLocation}};
  }
  std::unique_ptr<UsbDevice> Open(const std::string& location, std::string& error) override {
    error.clear();
    if (location != kSimRfidReaderLocation || s_->open) {
      error = location != kSimRfidReaderLocation ? "Device not found" : "Device not opened";
      return nullptr;
    }
    return std::make_unique<ReaderDevice>(s_);
  }

 private:
  std::shared_ptr<SimRfidReaderState> s_;
};

}  // namespace

std::unique_ptr<UsbDriver> MakeSimRfidReaderDriver(std::shared_ptr<SimRfidReaderState> state) {
  if (!state) state = std::make_shared<SimRfidReaderState>();
  return std::make_unique<ReaderDriver>(std::move(state));
}

}  // namespace vemo::sim
