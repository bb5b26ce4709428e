#include "mainwindow/ProgramFamilies.h"

#include "devices/other/ZdrojUnit.h"
#include "devices/phones/TelefonUnit.h"

namespace vemo {

void RegisterProgramFamilies() {
  RegisterZdrojFamily();
  RegisterTelefonFamily();
}

}  // namespace vemo
