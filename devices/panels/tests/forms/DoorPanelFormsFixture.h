// The main window on the simulated bus with the door panel family and its
// forms, the iButton dialog and the call monitor created.
#pragma once

#include <QTimer>
#include <algorithm>
#include <memory>

#include "buslink/SpojeniUnit.h"
#include "devices/panels/DvereUnit.h"
#include "devices/panels/Gensa6PUnit.h"
#include "devices/panels/Gensa7YUnit.h"
#include "devices/panels/iButtonUnit.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "sim/devices/DoorPanel.h"

namespace vemo::testing {

using Request = std::vector<int>;  // command, destination, address, count

// Builds the forms, publishes them through the program's global pointers and puts simulated panels
// on the bus. A test calls Panel() to add one and show its form, presses buttons, then compares
// the frames the bus recorded. The base fixture must be set up first and torn down last, since the
// forms work on its bus, device list and fake UI.
class DoorPanelFormsFixture : public DeviceListFixture {
 protected:
  std::unique_ptr<TDvereForm> dvere;
  std::unique_ptr<TGensa6PForm> six;
  std::unique_ptr<TGensa7YForm> seven;
  std::unique_ptr<TiButtonForm> ibutton;
  std::unique_ptr<TSpojeniForm> spojeni;
  int beeps = 0;

  void SetUp() override {
    DeviceListFixture::SetUp();
    ResetDoorPanels();
    RegisterDvereForms();
    Hw().DevTypes.push_back({10, "Dveře", "Dv"});
    Hw().DevTypes.push_back({18, "Gensa 6P", "6P"});
    Hw().DevTypes.push_back({34, "Gensa 7Y", "7Y"});
    dvere = std::make_unique<TDvereForm>();
    DvereForm = dvere.get();
    six = std::make_unique<TGensa6PForm>();
    Gensa6PForm = six.get();
    seven = std::make_unique<TGensa7YForm>();
    Gensa7YForm = seven.get();
    ibutton = std::make_unique<TiButtonForm>();
    iButtonForm = ibutton.get();
    // Counts beeps instead of sounding them.
    ibutton->Beep = [this] { ++beeps; };
    spojeni = std::make_unique<TSpojeniForm>();
    SpojeniForm = spojeni.get();
  }
  void TearDown() override {
    // The global pointers are cleared before the forms die, so nothing can reach a destroyed form
    // through them.
    SpojeniForm = nullptr;
    iButtonForm = nullptr;
    Gensa7YForm = nullptr;
    Gensa6PForm = nullptr;
    DvereForm = nullptr;
    spojeni.reset();
    ibutton.reset();
    seven.reset();
    six.reset();
    dvere.reset();
    ResetDoorPanels();
    DeviceListFixture::TearDown();
  }

  // `entryTyp` lets the list name another type than the panel on the bus has; 0 means the same.
  // The bus owns the panel, so the reference ends with RemoveAll.
  sim::DoorPanel& Panel(int id, uint16_t typ, int32_t entryTyp = 0) {
    auto& d = static_cast<sim::DoorPanel&>(bus.Add(std::make_unique<sim::DoorPanel>(id, typ)));
    form->AddDevice(id, entryTyp ? entryTyp : typ);
    // Marks the new entry unchanged, so a later 1 comes from the form under test.
    Devices().back().Zmena = 0;
    Select(int(Devices().size()) - 1);
    return d;
  }
  void Select(int index) {
    form->SetVypisItemIndex(index);
    ShowDeviceForm(index);
  }
  // Memory requests (EEPROM write 3, FLASH write 14, ...) in the order sent.
  std::vector<Request> Requests(int cmd) const {
    // The address has its low byte first: 0x40, 0x01 is 320.
    std::vector<Request> out;
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() >= 9 && f[0] == 1 && f[5] == cmd) out.push_back({f[1], f[6] | f[7] << 8, f[8]});
    return out;
  }
  bool SentByPc(const sim::Bytes& frame) const {
    const auto w = PcWrites();
    return std::find(w.begin(), w.end(), frame) != w.end();
  }
  std::vector<sim::Bytes> PcWrites() const {
    std::vector<sim::Bytes> out;
    for (const auto& e : bus.Trace())
      if (e.fromPc) out.push_back(e.bytes);
    return out;
  }
  std::string LastText() const { return ui.messages.empty() ? "" : ui.messages.back().text; }
};

}  // namespace vemo::testing
