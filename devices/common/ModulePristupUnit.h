// What the password-protected reader and module forms share on the Qt side:
// "Přístup" (with the selected entry and a Yes to the question naming the
// jumper's connector, the access recovery of devices/common/ModuleAccess.h
// in configuration mode) and the logins that open Přečíst and Zapsat.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "mainwindow/ConfigModeEntry.h"

namespace vemo {

class DeviceFormCommands;
struct ModuleAccess;
struct TZarizeni;

void ModulePristup(DeviceFormCommands& commands, int32_t typ, const char* connector,
                   const WindowEnabler& window);
// The same with a box title and question of the form's own.
void ModulePristupAsking(DeviceFormCommands& commands, int32_t typ, const std::string& title,
                         const std::string& question, const WindowEnabler& window);

// Přečíst up to the memory read: the hardware check, configuration mode for
// the selected entry of `typ` and the login with `typed` (faults shown). The
// entry, or null when it ended here; a refused login leaves the form enabled
// and the progress window hidden.
const TZarizeni* ModuleFormReadLogin(DeviceFormCommands& commands, ModuleAccess& access,
                                     int32_t typ, const std::string& typed,
                                     const WindowEnabler& window);
// Zapsat up to the memory write: the hardware check, `zmenit`, configuration
// mode under the entry's old ID and the write login (`login`: by default the
// accepted password, then `typed`). The entry with `oldId`, or null when it
// ended here; a refused login leaves the form enabled and the progress
// window hidden.
using ModuleWriteLoginFn = bool (*)(ModuleAccess&, int32_t, const std::string&,
                                    const WindowEnabler&);
TZarizeni* ModuleFormWriteLogin(DeviceFormCommands& commands, ModuleAccess& access, int32_t typ,
                                const std::string& typed, const std::function<void()>& zmenit,
                                const WindowEnabler& window, int32_t& oldId,
                                ModuleWriteLoginFn login = nullptr);

}  // namespace vemo
