// The main window on the simulated bus with the phone family registered, its
// form and the call monitor created, and a simulated type-9 phone at 12
// listed and selected.
#pragma once

#include <memory>

#include "buslink/SpojeniUnit.h"
#include "devices/phones/TelefonUnit.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "sim/devices/Telefon.h"

namespace vemo::testing {

class TelefonFixture : public DeviceListFixture {
 protected:
  std::unique_ptr<TTelefonForm> telefon;
  std::unique_ptr<TSpojeniForm> monitor;
  sim::Telefon* phone = nullptr;

  void SetUp() override {
    DeviceListFixture::SetUp();
    RegisterTelefonFamily();
    telefon = std::make_unique<TTelefonForm>();
    TelefonForm = telefon.get();
    monitor = std::make_unique<TSpojeniForm>();
    SpojeniForm = monitor.get();
    phone = &static_cast<sim::Telefon&>(bus.Add(std::make_unique<sim::Telefon>(12, 9)));
    form->SetVypisItemIndex(form->AddDevice(12, 9));
    form->VypisClick();
    bus.ClearTrace();
  }
  void TearDown() override {
    SpojeniForm = nullptr;
    monitor.reset();
    TelefonForm = nullptr;
    telefon.reset();
    DeviceListFixture::TearDown();
  }
};

}  // namespace vemo::testing
