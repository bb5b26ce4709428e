// The base of the firmware command and update tests: a link on the
// simulated bus, a fresh device list, image and cipher, the handset's type
// name, a temporary working folder for the HEX files and the firmware window.
#pragma once

#include <memory>

#include "buslink/CodeTable.h"
#include "buslink/Firmware.h"
#include "buslink/Hardware.h"
#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "sim/devices/Bootloader.h"

namespace vemo::testing {

class FirmwareFixture : public SimFixture {
 protected:
  static constexpr int kHandset = 72;
  FakeFirmwareWindow window;
  std::unique_ptr<WorkingFolder> cwd;

  void SetUp() override {
    SimFixture::SetUp();
    ResetDeviceList();
    ResetDeviceRegistry();
    ResetFirmwareImage();
    ResetCipher();
    Hw().DevTypes = {{0, "Neznámé", "?"}, {kHandset, "Nerda RK14", "NerdaRK14"}};
    cwd = std::make_unique<WorkingFolder>();
  }
  void TearDown() override {
    cwd.reset();
    ResetFirmwareImage();
    ResetCipher();
    ResetDeviceList();
    ResetDeviceRegistry();
    SimFixture::TearDown();
  }
  // A listed handset with a bootloader on the bus; its new firmware is
  // dated 3.12.2026.
  sim::BootloaderDevice& AddHandset(int id) {
    auto& d = static_cast<sim::BootloaderDevice&>(
        bus.Add(std::make_unique<sim::BootloaderDevice>(id, uint16_t(kHandset))));
    d.boot.newFwDay = 3;
    d.boot.newFwMonth = 12;
    d.boot.newFwYear = 26;
    AddDevice(id, kHandset);
    return d;
  }
};

}  // namespace vemo::testing
