// Type 65 in the main window's registry.
#pragma once

#include "mainwindow/DeviceRegistry.h"

namespace vemo {

// Everything of the type but its form: new entries, project loads, the
// ID-conflict hook, the bulk read and its decode, the configure-all write.
DeviceFamily GensaLorvinKXFamily();
// The family with its form (GensaLorvinKXUnit.cpp); the program registers it once.
void RegisterGensaLorvinKXFamily();

}  // namespace vemo
