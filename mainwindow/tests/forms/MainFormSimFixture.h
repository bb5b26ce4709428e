// The base of the main window's tests on the simulated configurator: the bus
// on the virtual clock, scripted ports, a simulated RFID reader and a fresh
// link, main state and device checks; no audio library is found.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "buslink/AudioLibrary.h"
#include "buslink/Hardware.h"
#include "buslink/tests/support/FakePorts.h"
#include "mainwindow/MainModel.h"
#include "platform/usb/CompositeDriver.h"
#include "sim/SimBus.h"
#include "sim/SimRfidReader.h"

namespace vemo::testing {

class MainFormSimFixture : public ::testing::Test {
 protected:
  sim::VirtualClock clock;
  sim::SimBus bus{clock};
  FakeUi ui;
  FakeProgress progress;
  std::shared_ptr<sim::SimRfidReaderState> reader = std::make_shared<sim::SimRfidReaderState>();
  std::unique_ptr<UsbDriver> simDriver = sim::MakeSimDriver(bus);
  std::unique_ptr<CompositeDriver> composite;

  void SetUp() override {
    ResetHardware();
    ResetMainState();
    ResetDeviceChecks();
    SetPorts({&ui, &progress, &clock});
    ui.onProcessMessages = [this] { clock.RunDueTimers(); };
    AudioSearch() = {"/nonexistent/lib/libportaudio.so.2", "libportaudio-missing.so.2"};
  }
  void TearDown() override {
    CloseUsb();
    AudioSearch() = {};
    MainState().InterfaceDriver = nullptr;
    ResetMainState();
    ResetDeviceChecks();
    ResetHardware();
    SetPorts({});
  }
};

}  // namespace vemo::testing
