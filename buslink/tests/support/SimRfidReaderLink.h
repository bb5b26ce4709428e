// The simulated USB RFID reader opened in place of the configurator, for
// tests of what a presented card gives.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "buslink/Hardware.h"
#include "sim/SimRfidReader.h"

namespace vemo::testing {

// Closes the link and opens the reader; `driver` keeps its driver alive.
// The state takes the streams a test queues.
inline std::shared_ptr<sim::SimRfidReaderState> AttachSimRfidReader(
    std::unique_ptr<UsbDriver>& driver) {
  CloseUsb();
  auto state = std::make_shared<sim::SimRfidReaderState>();
  driver = sim::MakeSimRfidReaderDriver(state);
  std::string err;
  auto dev = driver->Open(sim::kSimRfidReaderLocation, err);
  EXPECT_TRUE(dev) << err;
  Hw().usb.Attach(std::move(dev));
  Hw().HardwareKind = hkRfidReader;
  return state;
}

}  // namespace vemo::testing
