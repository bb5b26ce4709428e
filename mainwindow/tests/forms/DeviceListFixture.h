// The main window on the simulated bus, with a fresh device list, registry
// and type table: the base of the device-list and configuration-mode tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "buslink/AudioLibrary.h"
#include "buslink/tests/support/SimFixture.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/MainModel.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/tests/forms/DemoBus.h"

namespace vemo::testing {

class DeviceListFixture : public SimFixture {
 protected:
  std::unique_ptr<TMainForm> form;

  void SetUp() override {
    SimFixture::SetUp();
    ResetMainState();
    ResetDeviceRegistry();
    ResetDeviceList();
    AudioSearch() = {"/nonexistent/lib/libportaudio.so.2", "libportaudio-missing.so.2"};
    form = std::make_unique<TMainForm>();
    MainForm = form.get();
    form->FirstActivation = false;  // the bus is attached already
    Hw().DevTypes = {{0, "Neznámé", "?"},
                     {9, "Telefon", "Tel"},
                     {31, "Zdroj", "Zdr"},
                     {70, "Bastra Bix+", "BB+"},
                     {71, "Corsel Bix+", "CB+"}};
    AddShippedDevTypes();
    ui.messages.clear();  // the missing audio library
  }

  void TearDown() override {
    MainForm = nullptr;
    form.reset();
    ResetDeviceList();
    ResetDeviceRegistry();
    AudioSearch() = {};
    ResetMainState();
    SimFixture::TearDown();
  }
};

}  // namespace vemo::testing
