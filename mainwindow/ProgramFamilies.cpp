#include "mainwindow/ProgramFamilies.h"

#include "devices/other/ZdrojUnit.h"

namespace vemo {

void RegisterProgramFamilies() {
  RegisterZdrojFamily();
}

}  // namespace vemo
