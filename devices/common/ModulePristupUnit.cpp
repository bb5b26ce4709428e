#include "devices/common/ModulePristupUnit.h"

#include <string>

#include "buslink/Ports.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/common/ModuleAccess.h"

namespace vemo {

void ModulePristup(DeviceFormCommands& commands, int32_t typ, const char* connector,
                   const WindowEnabler& window) {
  const TZarizeni* e = commands.SelectedEntry();
  if (!e) return;
  // The message box port has no captions of its own; the text says it all.
  if (Ui().MessageBox(MsgKind::Warning, PristupQuestion(connector), mbYes | mbNo) != mbYes) return;
  const int32_t id = e->ID;
  std::string password = e->HesloCfg;
  RestoreModuleAccess(id, [&] { return commands.Enter(id, typ, password); }, window);
}

}  // namespace vemo
