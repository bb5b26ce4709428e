// Firmware updates of bus devices through their bootloader: one listed
// device, or every device of one type at once by broadcast with an error
// query after each page. The image comes from the device type's HEX file in
// the Firmware folder; the update reports in its window, whose visibility is
// the cancel flag.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "buslink/Firmware.h"

namespace vemo {

// The main window passes 8000 ms.
constexpr int32_t kFirmwareEraseTimeoutMs = 8000;

// The IDs joined by "," without spaces: two upper-case hexadecimal digits
// each when `hex`, else decimal.
void FormatIdList(std::string& text, const std::vector<uint8_t>& ids, bool hex);

// Tells whether IDs are shown in hexadecimal; read whenever IDs are
// formatted. Empty: decimal.
using HexViewQuery = std::function<bool()>;

// Updates the device of list entry `index` with its ID, type and device
// password; a password the user types is stored in the entry. `timeoutMs` is
// the erase wait.
void UpdateDeviceFirmware(FirmwareWindow& window, int32_t index, int32_t timeoutMs);
// Updates every device of `type` on the bus by broadcast; the logins and the
// final resets go to the listed devices of that type.
void UpdateAllDevicesFirmware(FirmwareWindow& window, int32_t type, int32_t timeoutMs,
                              const HexViewQuery& hexView = {});
// Opens configuration mode on every listed device of `type` with the
// program-wide password (a typed one replaces it for the rest of the run).
// False when the user cancelled a password prompt.
bool FirmwareLogin(int32_t type);
// Resets the listed devices of `type` one by one and reports those that did
// not acknowledge; "Zavřít" on the Stop button when all did.
void ResetUpdatedDevices(FirmwareWindow& window, int32_t type, const HexViewQuery& hexView = {});

}  // namespace vemo
