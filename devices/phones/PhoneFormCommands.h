// What the phone forms add to the shared device-form commands: the tune
// buttons' grid texts and the requests of the live tests (Volat, Zavěsit,
// Zvonek) as byte messages or as the type-9 phone's own frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "buslink/Tunes.h"
#include "devices/common/LiveRequests.h"
#include "mainwindow/Calls.h"

namespace vemo {

// One column of the tune editor's grid: rows 1 to 3.
struct TuneColumn {
  std::string name, length, divider;
};
using TuneColumns = std::array<TuneColumn, kTuneNotes>;

// A 32-byte tune (divider, length per note) as the grid shows it: the note
// name, the length in seconds with two decimals, the divider.
TuneColumns TuneToColumns(const uint8_t* tune);
// The grid back into the tune: the divider's low byte (no number: 0), the
// seconds times 100 rounded with halves to even, low byte (no number: 0).
void ColumnsToTune(const TuneColumns& columns, uint8_t* tune);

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
