// Requests the live tests of the device forms send: a byte message, or one
// configurator frame taken when the configurator confirms it. Phones and door
// panels share them.
#pragma once

#include <cstdint>

#include "mainwindow/Calls.h"

namespace vemo {

// The request as a byte message (SendByteMessage).
DeviceRequest PhoneByteMessage(uint8_t code, uint8_t value);
// One configurator frame [1, 12, 5, flag, 3, ID, 255, 8, 0, code, value, sum]
// (flag 2 for a call, else 0) sent once, taken when the configurator
// confirms it (reply 2) within 50 ms.
DeviceRequest PhoneFrame(uint8_t flag, uint8_t code, uint8_t value);
constexpr int kPhoneFrameReplyMs = 50;

}  // namespace vemo
