/*
 * Opens a configuration session for the entry selected in a form and runs either the access
 * recovery or a login inside it. Every step can end the sequence, so nothing is sent to a device
 * until an entry is selected and, for the recovery, the question is answered Yes. The logins
 * return the entry itself as their success value, and null tells the form to stop.
 */
#include "devices/common/ModulePristupUnit.h"

#include <string>

#include "buslink/Ports.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/common/ModuleAccess.h"
#include "mainwindow/Devices.h"

namespace vemo {

void ModulePristup(DeviceFormCommands& commands, int32_t typ, const char* connector,
                   const WindowEnabler& window) {
  ModulePristupAsking(commands, typ, "Zpřístupnit", PristupQuestion(connector), window);
}

void ModulePristupAsking(DeviceFormCommands& commands, int32_t typ, const std::string& title,
                         const std::string& question, const WindowEnabler& window) {
  const TZarizeni* e = commands.SelectedEntry();
  if (!e) return;
  if (Ui().MessageBoxTitled(MsgKind::Warning, title, question, mbYes | mbNo) != mbYes) return;
  const int32_t id = e->ID;
  std::string password = e->HesloCfg;
  // The lambda holds id and password by reference, so it must be called before this function
  // returns.
  RestoreModuleAccess(
      id, [&] { return commands.Enter(id, typ, password); }, window);
}

namespace {

void Restore(const WindowEnabler& window) {
  if (window) window(true);
  Progress().Hide();
}

}  // namespace

const TZarizeni* ModuleFormReadLogin(DeviceFormCommands& commands, ModuleAccess& access,
                                     int32_t typ, const std::string& typed,
                                     const WindowEnabler& window) {
  if (!CheckHardwareKind(hkConfigurator)) return nullptr;
  const TZarizeni* e = commands.SelectedEntry();
  if (!e) return nullptr;
  std::string password = e->HesloCfg;
  if (!commands.Enter(e->ID, typ, password)) return nullptr;
  if (ModuleAuthenticate(access, e->ID, typed, true, window) != 0) return e;
  // A refusal without a fault has shown nothing and left the form disabled.
  Restore(window);
  return nullptr;
}

// The ID is taken before `zmenit`, which may change it: if 5 becomes 9, Enter and the login still
// address 5, while the returned entry already holds 9.
TZarizeni* ModuleFormWriteLogin(DeviceFormCommands& commands, ModuleAccess& access, int32_t typ,
                                const std::string& typed, const std::function<void()>& zmenit,
                                const WindowEnabler& window, int32_t& oldId,
                                ModuleWriteLoginFn login) {
  if (!CheckHardwareKind(hkConfigurator)) return nullptr;
  if (!commands.SelectedEntry()) return nullptr;
  // The index is kept instead of the pointer because `zmenit` may alter the list; the entry is
  // fetched again after the bounds check.
  const int32_t index = commands.SelectedIndex();
  oldId = Devices()[size_t(index)].ID;
  zmenit();
  if (!commands.ChangeAccepted() || index >= int32_t(Devices().size())) return nullptr;
  TZarizeni& e = Devices()[size_t(index)];
  std::string password = e.HesloCfg;
  if (!commands.Enter(oldId, typ, password)) return nullptr;
  if ((login ? login : ModuleWriteLogin)(access, oldId, typed, window)) return &e;
  Restore(window);
  return nullptr;
}

}  // namespace vemo
