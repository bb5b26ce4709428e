// What several panel sources share: the bus constants of their reads and
// writes, the service windows' command wait, the settings files' section and
// key names, and small text helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "buslink/Ports.h"
#include "platform/Rtl.h"

namespace vemo {

// The configurator's own bus address, and the FLASH writes' block and
// closing command.
constexpr int32_t kSource = 255;
constexpr int32_t kFlashBlock = 16;
constexpr int32_t kFlashDone = 7;

// The service windows wait this long after each command.
constexpr int kCommandMs = 100;

// Sections and keys of the panels' settings and project files.
constexpr const char* kVolani = "Volani";
constexpr const char* kVstup = "Vstup";
constexpr const char* kHardware = "Hardware";
constexpr const char* kKlavesnice = "Klavesnice";
constexpr const char* kPristupy = "Pristupy";
constexpr const char* kTlacitkaKey = "Tlacitka";
constexpr const char* kAkceKey = "Akce";
constexpr const char* kHesloKey = "HesloCfg";

// A record's integer field kept in one byte of the EEPROM image.
template <class Record>
struct EepromByteField {
  int32_t Record::*field;
  size_t at;
};

// A record's integer project key, with the value a missing key loads.
template <class Record>
struct ProjectIntKey {
  const char* key;
  int32_t Record::*field;
  int32_t def;
};

// A byte as two upper-case hexadecimal digits.
inline void PutHex(std::string& out, uint8_t b) {
  static const char kDigits[] = "0123456789ABCDEF";
  out += kDigits[b >> 4];
  out += kDigits[b & 15];
}

// A measured voltage as the service windows show it.
inline std::string Volts(double v) {
  return FloatToStrFixed(v, 2);
}

inline void Error(const std::string& text, unsigned button = mbAbort) {
  Ui().MessageBox(MsgKind::Error, text, button);
}

}  // namespace vemo
