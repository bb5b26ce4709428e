// The UsbDriver backend of the simulated configurator: one listed device whose
// calls go to the SimBus. After Unplug every call of an opened device fails
// with the driver's input/output error, as a pulled cable does.
#include <memory>
#include <mutex>

#include "sim/SimBus.h"

namespace vemo::sim {

namespace {

class SimUsbDevice;

class SimUsbDriver : public UsbDriver {
 public:
  explicit SimUsbDriver(SimBus& bus) : bus_(bus) {}
  std::vector<UsbDeviceInfo> List(std::string& error) override;
  std::unique_ptr<UsbDevice> Open(const std::string& location, std::string& error) override;

  SimBus& bus_;
  // Like the real chip, the simulated one can be opened once at a time.
  std::shared_ptr<bool> inUse_ = std::make_shared<bool>(false);
};

class SimUsbDevice : public UsbDevice {
 public:
  SimUsbDevice(SimBus& bus, std::shared_ptr<bool> inUse)
      : bus_(bus), inUse_(std::move(inUse)), restarts_(bus.Restarts()) {
    *inUse_ = true;
  }
  ~SimUsbDevice() override { Release(); }

  UsbStatus Close() override {
    const auto lock = Lock();
    if (bus_.Unplugged() || Restarted()) {
      Release();
      return UsbStatus::IoError();
    }
    if (!open_) return NotOpen();
    Release();
    return UsbStatus::Ok();
  }
  UsbStatus Read(uint8_t* buf, int count, int& got) override {
    const auto lock = Lock();
    got = 0;
    if (auto s = Check(); !s.ok) return s;
    got = count > 0 ? bus_.PcRead(buf, count) : 0;
    return UsbStatus::Ok();
  }
  UsbStatus Write(const uint8_t* data, int count, int& written) override {
    const auto lock = Lock();
    written = 0;
    if (auto s = Check(); !s.ok) return s;
    if (count > 0) bus_.PcWrite(data, count);
    written = count > 0 ? count : 0;
    return UsbStatus::Ok();
  }
  UsbStatus Purge(bool rx, bool tx) override {
    const auto lock = Lock();
    if (auto s = Check(); !s.ok) return s;
    bus_.PcPurge(rx, tx);
    return UsbStatus::Ok();
  }
  UsbStatus SetBaudRate(int baud) override {
    const auto lock = Lock();
    if (auto s = Check(); !s.ok) return s;
    if (baud <= 0) return UsbStatus::Fail("Invalid baud rate");
    bus_.PcSetBaud(baud);
    return UsbStatus::Ok();
  }
  UsbStatus SetDataCharacteristics(int bits, UsbStopBits stop, UsbParity parity) override {
    const auto lock = Lock();
    return Check();
  }
  UsbStatus SetFlowControlNone() override {
    const auto lock = Lock();
    return Check();
  }
  UsbStatus SetTimeouts(int readMs, int writeMs) override {
    const auto lock = Lock();
    return Check();
  }
  UsbStatus SetLatencyTimer(int ms) override {
    const auto lock = Lock();
    if (auto s = Check(); !s.ok) return s;
    if (ms < 1 || ms > 255) return UsbStatus::Fail("Invalid parameter");
    bus_.latencyMs = ms;
    return UsbStatus::Ok();
  }
  UsbStatus SetBreak(bool on) override {
    const auto lock = Lock();
    if (auto s = Check(); !s.ok) return s;
    bus_.PcBreak(on);
    return UsbStatus::Ok();
  }
  UsbStatus GetQueueStatus(uint32_t& rx, uint32_t& tx) override {
    const auto lock = Lock();
    rx = tx = 0;
    if (auto s = Check(); !s.ok) return s;
    rx = uint32_t(bus_.PcAvailable());
    tx = bus_.PcTxPending();
    return UsbStatus::Ok();
  }
  // Still lets time pass on a dead device, so a waiting caller does not spin.
  void WaitRx(int maxMs) override { bus_.PcWaitRx(maxMs); }
  std::string DemoFirmwareFolder() const override { return bus_.firmwareFolder; }

 private:
  static UsbStatus NotOpen() { return UsbStatus::Fail("Device not opened"); }
  // The simulated world is touched by one thread at a time.
  std::unique_lock<std::recursive_mutex> Lock() const {
    return std::unique_lock(bus_.Clock().Mutex());
  }
  UsbStatus Check() const {
    if (bus_.Unplugged() || Restarted()) return UsbStatus::IoError();
    if (!open_) return NotOpen();
    return UsbStatus::Ok();
  }
  // The configurator ran a new image since this handle was opened.
  bool Restarted() const {
    return bus_.Restarts() != restarts_ && bus_.NowUs() >= bus_.RestartUs();
  }
  void Release() {
    if (open_) *inUse_ = false;
    open_ = false;
  }

  SimBus& bus_;
  std::shared_ptr<bool> inUse_;
  bool open_ = true;
  int restarts_;
};

std::vector<UsbDeviceInfo> SimUsbDriver::List(std::string& error) {
  error.clear();
  if (bus_.Unplugged()) return {};
  return {UsbDeviceInfo{kSimDescription, "SIM00001", kSimLocation}};
}

std::unique_ptr<UsbDevice> SimUsbDriver::Open(const std::string& location, std::string& error) {
  error.clear();
  if (bus_.Unplugged() || location != kSimLocation) {
    error = "Device not found";
    return nullptr;
  }
  if (*inUse_) {
    error = "Device not opened";
    return nullptr;
  }
  return std::make_unique<SimUsbDevice>(bus_, inUse_);
}

}  // namespace

std::unique_ptr<UsbDriver> MakeSimDriver(SimBus& bus) {
  return std::make_unique<SimUsbDriver>(bus);
}

}  // namespace vemo::sim
