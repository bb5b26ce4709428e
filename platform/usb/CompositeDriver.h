// Several driver backends listed as one: the devices of each backend follow
// those of the one added before it. Locations carry the backend's number, so
// two backends may use the same location text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/usb/UsbDriver.h"

namespace vemo {

class CompositeDriver : public UsbDriver {
 public:
  void Add(std::unique_ptr<UsbDriver> backend);

  // Fails (with the first backend's error) only when no backend could list
  // its devices.
  std::vector<UsbDeviceInfo> List(std::string& error) override;
  std::unique_ptr<UsbDevice> Open(const std::string& location, std::string& error) override;

 private:
  std::vector<std::unique_ptr<UsbDriver>> backends_;
};

}  // namespace vemo
