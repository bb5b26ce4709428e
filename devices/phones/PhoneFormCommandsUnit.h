// The Qt side of the phone forms' own commands: the tune buttons (the tune
// editor) and the live tests with the call monitor.
#pragma once

#include <cstdint>

#include "devices/common/TuneEditorUnit.h"
#include "devices/phones/PhoneFormCommands.h"

namespace vemo {

// Volat for the entry at `index`: `request` rings it, then the busy check
// and the call monitor.
void PhoneCall(int32_t index, const DeviceRequest& request);
// Zavěsit and Zvonek.
void PhoneRequest(int32_t index, const DeviceRequest& request);

}  // namespace vemo
