#include "mainwindow/ProgramFamilies.h"

#include "devices/other/ZdrojUnit.h"
#include "devices/panels/DoorPanelFormUnit.h"
#include "devices/phones/TelefonUnit.h"

namespace vemo {

void RegisterProgramFamilies() {
  RegisterZdrojFamily();
  RegisterDvereForms();
  RegisterTelefonFamily();
}

}  // namespace vemo
