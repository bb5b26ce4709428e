// "Přístup" of the password-protected reader and module forms: with the
// selected entry and a Yes to the question naming the jumper's connector,
// the access recovery of devices/common/ModuleAccess.h in configuration mode.
#pragma once

#include <cstdint>

#include "mainwindow/ConfigModeEntry.h"

namespace vemo {

class DeviceFormCommands;

void ModulePristup(DeviceFormCommands& commands, int32_t typ, const char* connector,
                   const WindowEnabler& window);

}  // namespace vemo
