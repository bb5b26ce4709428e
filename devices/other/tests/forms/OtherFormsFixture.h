// The main window on the simulated bus with the camera switch, gate, time
// source, two-relay switch and GXL bridge families registered and their
// forms created.
#pragma once

#include <memory>

#include "devices/other/BranaUnit.h"
#include "devices/other/GXLUnit.h"
#include "devices/other/KameraUnit.h"
#include "devices/other/RU5Unit.h"
#include "devices/other/ZdrojCasuUnit.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"

namespace vemo::testing {

class OtherFormsFixture : public DeviceListFixture {
 protected:
  std::unique_ptr<TKameraForm> kamera;
  std::unique_ptr<TBranaForm> brana;
  std::unique_ptr<TZdrojCasuForm> zdrojCasu;
  std::unique_ptr<TRU5Form> ru5;
  std::unique_ptr<TGXLForm> gxl;

  void SetUp() override {
    DeviceListFixture::SetUp();
    Hw().DevTypes.push_back({19, "Brána", "Brana"});
    Hw().DevTypes.push_back({28, "Zdroj času", "ZdrojCasu"});
    Hw().DevTypes.push_back({33, "Kamera", "Kamera"});
    Hw().DevTypes.push_back({45, "Spínač 5QM", "RU5"});
    Hw().DevTypes.push_back({52, "GXL", "GXL"});
    RegisterKameraFamily();
    RegisterBranaFamily();
    RegisterZdrojCasuFamily();
    RegisterRU5Family();
    RegisterGXLFamily();
    kamera = std::make_unique<TKameraForm>();
    KameraForm = kamera.get();
    brana = std::make_unique<TBranaForm>();
    BranaForm = brana.get();
    zdrojCasu = std::make_unique<TZdrojCasuForm>();
    ZdrojCasuForm = zdrojCasu.get();
    ru5 = std::make_unique<TRU5Form>();
    RU5Form = ru5.get();
    gxl = std::make_unique<TGXLForm>();
    GXLForm = gxl.get();
  }
  void TearDown() override {
    GXLForm = nullptr;
    gxl.reset();
    RU5Form = nullptr;
    ru5.reset();
    ZdrojCasuForm = nullptr;
    zdrojCasu.reset();
    BranaForm = nullptr;
    brana.reset();
    KameraForm = nullptr;
    kamera.reset();
    DeviceListFixture::TearDown();
  }

  // The entry at `index` selected and its form shown.
  void Select(int index) {
    form->SetVypisItemIndex(index);
    ShowDeviceForm(index);
  }

  // The passwords of the InitConfig frames sent on the bus to `id`, in order
  // ("" for one without a password).
  std::vector<std::string> InitConfigPasswords(int id) const {
    std::vector<std::string> out;
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() >= 9 && f[0] == 1 && f[1] == id && f[5] == 1)
        out.emplace_back(f.begin() + 8, f.size() > 9 ? f.end() - 2 : f.begin() + 8);
    return out;
  }
};

}  // namespace vemo::testing
