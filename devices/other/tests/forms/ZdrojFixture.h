// The main window on the simulated bus with the power supply family registered
// and both of its forms created.
#pragma once

#include <memory>

#include "devices/other/ZdrojStavUnit.h"
#include "devices/other/ZdrojUnit.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"

namespace vemo::testing {

class ZdrojFixture : public DeviceListFixture {
 protected:
  std::unique_ptr<TZdrojForm> zdroj;
  std::unique_ptr<TZdrojStavForm> stav;

  void SetUp() override {
    DeviceListFixture::SetUp();
    RegisterZdrojFamily();
    zdroj = std::make_unique<TZdrojForm>();
    ZdrojForm = zdroj.get();
    stav = std::make_unique<TZdrojStavForm>();
    ZdrojStavForm = stav.get();
  }
  void TearDown() override {
    ZdrojStavForm = nullptr;
    stav.reset();
    ZdrojForm = nullptr;
    zdroj.reset();
    DeviceListFixture::TearDown();
  }
};

}  // namespace vemo::testing
