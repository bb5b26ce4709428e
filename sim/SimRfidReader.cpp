/*
 * Offers one listed USB device whose whole state sits in a shared SimRfidReaderState. The driver,
 * the opened device and the caller hold the same object, so a card queued there is counted by
 * GetQueueStatus and handed out by Read, while writes and the baud rate can be looked up
 * afterwards. Opening sets the open flag; closing or destroying the device clears it.
 */
#include "sim/SimRfidReader.h"

#include <algorithm>
#include <cstdio>

#include "sim/QuietDevice.h"

namespace vemo::sim {
namespace {

// Listens only: records what it is written and the baud rate it is given.
class UsbReaderDevice : public QuietDevice {
 public:
  explicit UsbReaderDevice(std::shared_ptr<SimRfidReaderState> s) : s_(std::move(s)) {
    s_->open = true;
  }
  ~UsbReaderDevice() override { s_->open = false; }
  UsbStatus Close() override {
    s_->open = false;
    return UsbStatus::Ok();
  }
  UsbStatus Write(const uint8_t* data, int count, int& written) override {
    s_->written.insert(s_->written.end(), data, data + (count > 0 ? count : 0));
    written = count > 0 ? count : 0;
    return UsbStatus::Ok();
  }
  UsbStatus Read(uint8_t* buf, int count, int& got) override {
    // Never waits: with nothing pending it succeeds with got 0, and a short read leaves the rest
    // for the next call.
    got = std::min<int>(count > 0 ? count : 0, int(s_->pending.size()));
    std::copy_n(s_->pending.begin(), got, buf);
    s_->pending.erase(s_->pending.begin(), s_->pending.begin() + got);
    return UsbStatus::Ok();
  }
  UsbStatus Purge(bool rx, bool) override {
    if (rx) s_->pending.clear();
    return UsbStatus::Ok();
  }
  UsbStatus GetQueueStatus(uint32_t& rx, uint32_t& tx) override {
    rx = uint32_t(s_->pending.size());
    tx = 0;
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
    // The device stays listed while open, but a second Open is refused until the flag clears.
    if (location != kSimRfidReaderLocation || s_->open) {
      error = location != kSimRfidReaderLocation ? "Device not found" : "Device not opened";
      return nullptr;
    }
    return std::make_unique<UsbReaderDevice>(s_);
  }

 private:
  std::shared_ptr<SimRfidReaderState> s_;
};

}  // namespace

void SimRfidReaderState::QueueCard(const std::array<uint8_t, 5>& code) {
  uint8_t x = 0;
  char text[13];
  for (size_t i = 0; i < code.size(); ++i) {
    // Each call writes two digits and a terminator that the next one overwrites. Code 01 02 03 04
    // 05 has XOR 01 and is queued as "010203040501", without the final terminator.
    std::snprintf(text + 2 * i, 3, "%02X", code[i]);
    x ^= code[i];
  }
  std::snprintf(text + 10, 3, "%02X", x);
  pending.insert(pending.end(), text, text + 12);
}

std::unique_ptr<UsbDriver> MakeSimRfidReaderDriver(std::shared_ptr<SimRfidReaderState> state) {
  // The driver and its device use the state unchecked, so a null one is replaced here.
  if (!state) state = std::make_shared<SimRfidReaderState>();
  return std::make_unique<ReaderDriver>(std::move(state));
}

}  // namespace vemo::sim
