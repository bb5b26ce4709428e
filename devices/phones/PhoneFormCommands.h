// What the phone forms add to the shared device-form commands: the requests
// of the live tests (Volat, Zavěsit, Zvonek) as byte messages or as the
// type-9 phone's own frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "devices/common/LiveRequests.h"
#include "devices/common/TuneColumns.h"
#include "mainwindow/Calls.h"

namespace vemo {

// Codes and values of the live tests' byte messages.
constexpr uint8_t kPhoneCallCode = 1, kPhoneCallValue = 10;
constexpr uint8_t kPhoneHangUpCode = 0;
constexpr uint8_t kPhoneBellCode = 12;

// The hands-free video phone's call: the bus frame [15, ID, 255, 12, 0, 6, 0,
// 3, 10, 0, 255, sum] behind the configurator header [1, 16, 5, 2], taken
// when the configurator confirms it (reply 2) within 200 ms.
DeviceRequest HandsFreeCallFrame();
constexpr int kHandsFreeCallReplyMs = 200;

}  // namespace vemo
