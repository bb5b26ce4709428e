// The Qt side of the phone forms' own commands: the tune buttons (the tune
// editor) and the live tests with the call monitor.
#pragma once

#include <cstdint>

#include "devices/phones/PhoneFormCommands.h"

namespace vemo {

// Shows the tune editor with `tune` (32 bytes); on OK the grid goes back
// into it. True when it was changed so.
bool EditTune(uint8_t* tune);

// Volat for the entry at `index`: `request` rings it, then the busy check
// and the call monitor.
void PhoneCall(int32_t index, const DeviceRequest& request);
// Zavěsit and Zvonek.
void PhoneRequest(int32_t index, const DeviceRequest& request);

}  // namespace vemo
