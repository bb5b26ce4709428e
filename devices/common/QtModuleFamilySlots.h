// The main window's slots of a password-protected module family: the read
// after the persistent login, the decode that also makes the table read the
// program's, and the configure-all write after a login of its own, so block 0
// goes out under this module's level and key, not those of whatever device
// logged in last. The logins ask through the program's permission dialog.
#pragma once

#include <cstdint>
#include <string>

#include "buslink/ModalResult.h"
#include "buslink/OpravneniUnit.h"
#include "devices/common/ModuleAccess.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"

namespace vemo {

template <class R>
struct ModuleFamilyCodec {
  ModuleAccess& (*access)();
  const ModuleMemoryKind* kind;
  TDevMemory (*encode)(const R&, int32_t id);
  void (*decode)(R&, const TDevMemory&, std::string& popis);
  // The password of the login after block 0.
  std::string (*reLogin)(const R&);
};

template <class R>
void SetModuleFamilySlots(DeviceFamily& f, ModuleFamilyCodec<R> c) {
  if (!ModulePermissionDialog())
    ModulePermissionDialog() = [] { return OpravneniForm && OpravneniForm->ShowModal() == mrOk; };
  f.read = [c](int32_t, int32_t id, int32_t, DeviceReadData& data) {
    if (!ModuleLogin(c.access(), id)) return false;
    return ReadModuleMemory(c.access(), *c.kind, id, false, {}, data.Image);
  };
  f.decode = [c](TZarizeni& e, int32_t, const DeviceReadData& data, std::string& popis) {
    R* r = e.Record<R>();
    if (!r) return;
    c.decode(*r, data.Image, popis);
    if (data.Image.Flash.size() >= size_t(kCodeTableSize)) Cipher().CodeTable = r->CodeTable;
  };
  f.write = [c](int32_t index) {
    TZarizeni& e = Devices()[size_t(index)];
    const R* r = e.Record<R>();
    if (!r) return false;
    if (!ModuleLogin(c.access(), e.ID)) return false;
    if (!WriteModuleMemory(c.access(), *c.kind, e.ID, e.ID, false, {}, c.encode(*r, e.ID),
                           c.reLogin(*r)))
      return false;
    e.Zmena = 0;
    return true;
  };
}

}  // namespace vemo
