// What the configurator link needs of a USB-serial driver. Backends: libftdi1
// for real configurators and the simulated configurator of sim/.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vemo {

struct UsbDeviceInfo {
  std::string description;  // e.g. "Vemo configurator v2"
  std::string serial;
  std::string location;     // opaque, unique per attached device; used to open it
};

enum class UsbParity { None, Odd, Even, Mark, Space };
enum class UsbStopBits { One, Two };

// Outcome of one driver call. `ok` false carries a status text; `ioError` marks an
// input/output failure (the device went away).
struct UsbStatus {
  bool ok = true;
  bool ioError = false;
  std::string text;
  static UsbStatus Ok() { return {}; }
  static UsbStatus Fail(std::string t) { return {false, false, std::move(t)}; }
  static UsbStatus IoError() { return {false, true, "General IO error..."}; }
};

// An opened device.
class UsbDevice {
 public:
  virtual ~UsbDevice() = default;
  virtual UsbStatus Close() = 0;
  // Reads up to `count` bytes that have already arrived; never blocks.
  virtual UsbStatus Read(uint8_t* buf, int count, int& got) = 0;
  // Queues `count` bytes for sending.
  virtual UsbStatus Write(const uint8_t* data, int count, int& written) = 0;
  virtual UsbStatus Purge(bool rx, bool tx) = 0;
  virtual UsbStatus SetBaudRate(int baud) = 0;
  virtual UsbStatus SetDataCharacteristics(int bits, UsbStopBits stop, UsbParity parity) = 0;
  virtual UsbStatus SetFlowControlNone() = 0;
  virtual UsbStatus SetTimeouts(int readMs, int writeMs) = 0;
  virtual UsbStatus SetLatencyTimer(int ms) = 0;
  virtual UsbStatus SetBreak(bool on) = 0;
  // Bytes waiting in the receive queue and bytes not yet sent.
  virtual UsbStatus GetQueueStatus(uint32_t& rx, uint32_t& tx) = 0;
  // Blocks until a byte is in the receive queue or `maxMs` has passed.
  // Callers use it instead of spinning on an empty queue.
  virtual void WaitRx(int maxMs) = 0;
  // The folder of the firmware images made for a simulated bus; empty for
  // real hardware, so that no such image ever reaches a real device.
  virtual std::string DemoFirmwareFolder() const { return {}; }
};

class UsbDriver {
 public:
  virtual ~UsbDriver() = default;
  virtual std::vector<UsbDeviceInfo> List(std::string& error) = 0;
  // Null with `error` set when the device cannot be opened.
  virtual std::unique_ptr<UsbDevice> Open(const std::string& location, std::string& error) = 0;
};

}  // namespace vemo
