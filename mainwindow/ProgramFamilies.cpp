#include "mainwindow/ProgramFamilies.h"

#include "devices/kxpanel/GensaLorvinKXFamily.h"
#include "devices/other/ZdrojUnit.h"
#include "devices/panels/Dvere.h"
#include "devices/phones/TelefonUnit.h"

namespace vemo {

void RegisterProgramFamilies() {
  RegisterZdrojFamily();
  RegisterDvereFamily();
  RegisterTelefonFamily();
  RegisterGensaLorvinKXFamily();
}

}  // namespace vemo
