// A simulated generic device on the virtual clock, with the description
// files of two types in a fresh working folder and a fresh generic state.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buslink/CodeTable.h"
#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "devices/other/AnyDevice.h"
#include "mainwindow/DevTypes.h"
#include "sim/devices/DescribedDevice.h"

namespace vemo::testing {

class AnyDeviceBusTest : public SimFixture {
 protected:
  static constexpr int32_t kType = 81;
  WorkingFolder dir;
  sim::DescribedDevice* device = nullptr;
  AnyDeviceState state;

  void SetUp() override {
    SimFixture::SetUp();
    ResetCipher();
    dir.Write("MessageDecoder/DevTypes.xml",
              "<DevTypes><Value Value=\"81\" Name=\"Zabezpečený modul\" "
              "ShortName=\"ZabezpecenyModul\"/></DevTypes>");
    ASSERT_EQ(LoadDevTypes(dir.Path().string()), "");
    device = AddDevice(12);
    state.DeviceType = kType;
    state.DeviceID = 12;
    progress.Show("Čtu zařízení");
  }
  void TearDown() override {
    ResetCipher();
    SimFixture::TearDown();
  }

  sim::DescribedDevice* AddDevice(int id, size_t eeprom = 100, size_t flash = 64) {
    auto* d = static_cast<sim::DescribedDevice*>(
        &bus.Add(std::make_unique<sim::DescribedDevice>(id, kType, eeprom, flash)));
    d->configMode = true;
    return d;
  }
  void Describe(const std::string& xml) { dir.Write("ZabezpecenyModul.xml", xml); }

  // The script of one element, as a description holds it.
  static TScript Script(const std::string& xml) {
    DeviceDescription d;
    EXPECT_EQ(LoadDeviceDescriptionText("<D><S>" + xml + "</S></D>", d), DeviceDescription::Ok);
    return ReadScript(d.Child("S"));
  }

  // Bus frames the PC sent of Config command `cmd`, whole.
  std::vector<sim::Bytes> Requests(uint8_t cmd) const {
    std::vector<sim::Bytes> out;
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() >= 7 && f[0] == 1 && f[5] == cmd) out.push_back(f);
    return out;
  }
};

}  // namespace vemo::testing
