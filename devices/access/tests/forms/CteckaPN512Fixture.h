// Both MIFARE/DESFire reader forms over the main window on the simulated
// bus, with the readers' factory and a fresh login state.
#pragma once

#include <memory>

#include "devices/access/CteckaMifareKXUnit.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "sim/devices/ModuleDevice.h"

namespace vemo::testing {

class CteckaPN512Fixture : public DeviceListFixture {
 protected:
  std::unique_ptr<TCteckaPN512Form> pn;
  std::unique_ptr<TCteckaMifareKXForm> kx;

  void SetUp() override {
    DeviceListFixture::SetUp();
    ResetCipher();
    Cipher().DefaultPassword = Cipher().AccessPassword = "trombix";
    CteckaPN512Access(57) = {};
    CteckaPN512Access(69) = {};
    Hw().DevTypes.push_back({57, "Čtečka PN512", "Čtečka PN512"});
    Hw().DevTypes.push_back({69, "Čtečka Mifare KX", "Čtečka Mifare KX"});
    RegisterCteckaPN512Family();
    pn = std::make_unique<TCteckaPN512Form>();
    kx = std::make_unique<TCteckaMifareKXForm>();
    CteckaPN512Form = pn.get();
    CteckaMifareKXForm = kx.get();
    sim::AddRfidReaderFactory(bus);
  }
  void TearDown() override {
    CteckaPN512Form = nullptr;
    CteckaMifareKXForm = nullptr;
    pn.reset();
    kx.reset();
    CteckaPN512Access(57) = {};
    CteckaPN512Access(69) = {};
    ResetCipher();
    DeviceListFixture::TearDown();
  }
};

}  // namespace vemo::testing
