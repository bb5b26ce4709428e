#include "mainwindow/ProgramFamilies.h"

#include "devices/other/ZdrojUnit.h"
#include "devices/panels/Dvere.h"
#include "devices/phones/LorvinFarelUnit.h"
#include "devices/phones/TelefonUnit.h"

namespace vemo {

void RegisterProgramFamilies() {
  RegisterZdrojFamily();
  RegisterDvereFamily();
  RegisterTelefonFamily();
  RegisterLorvinFarelFamily();
}

}  // namespace vemo
