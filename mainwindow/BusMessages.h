// What the main window's bus routines and the device records share: their
// one-button error boxes, the text for a device that does not answer and the
// block size of a device's EEPROM reads and writes.
#pragma once

#include <cstdint>
#include <string>

#include "buslink/Ports.h"

namespace vemo {

constexpr int32_t kDeviceEepromBlock = 8;

// An error the user can only abort.
inline void ShowAbortError(const std::string& text) {
  Ui().MessageBox(MsgKind::Error, text, mbAbort);
}

// An error the user can only acknowledge.
inline void ErrorOk(const std::string& text) {
  Ui().MessageBox(MsgKind::Error, text, mbOK);
}

inline std::string SilentDeviceText(int32_t id) {
  return "Zařízení s číslem " + std::to_string(id) + " neodpovídá";
}

}  // namespace vemo
