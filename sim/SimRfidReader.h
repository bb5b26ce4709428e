// A simulated USB RFID reader: a UsbDriver whose one device is listed as
// "USB RFID Reader". It records the line settings it is given and sends what
// a test queued: a presented card, or a short or damaged stream.
#pragma once

#include <array>
#include <cstdint>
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
  // Bytes the reader has sent and the program not yet read; a purge of the
  // receive side drops them.
  std::vector<uint8_t> pending;
  // Queues a card as the reader sends it: 10 upper-case hex digits of the
  // code, then 2 of the XOR of its five bytes.
  void QueueCard(const std::array<uint8_t, 5>& code);
};

std::unique_ptr<UsbDriver> MakeSimRfidReaderDriver(std::shared_ptr<SimRfidReaderState> state);

}  // namespace vemo::sim
