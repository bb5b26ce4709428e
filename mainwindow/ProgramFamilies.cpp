#include "mainwindow/ProgramFamilies.h"

#include "devices/other/ZdrojUnit.h"
#include "devices/panels/Dvere.h"

namespace vemo {

void RegisterProgramFamilies() {
  RegisterZdrojFamily();
  RegisterDvereFamily();
}

}  // namespace vemo
