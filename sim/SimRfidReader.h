// A simulated USB RFID reader: a UsbDriver whose one device is listed as
// "USB RFID Reader". It records the line settings it is given and sends
// nothing, so the program can choose and open it beside a configurator.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/usb/UsbDriver.h"

namespace vemo::sim {

constexpr const char* kSimRfidReaderDescription = "USB RFID Reader";
constexpr const char* kSimRfidReaderLocation = "sim-rfid";

struct SimRfidReaderState {
  bool open = false;
  int baud = 0;  // the last baud rate set
  std::vector<uint8_t> written;
};

std::unique_ptr<UsbDriver> MakeSimRfidReaderDriver(std::shared_ptr<SimRfidReaderState> state);

}  // namespace vemo::sim
