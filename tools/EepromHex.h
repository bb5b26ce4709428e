// Intel HEX files of the EEPROM programmer: 16-bit record addresses, so at
// most 64 KiB, the largest memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vemo {

constexpr int32_t kMaxEepromSize = 65536;
constexpr const char* kHexChecksumText = "Checksum error, continue ?";
constexpr const char* kHexBeyondMemoryText = "Adresa mimo velikost paměti";

// One Intel HEX record as read or written.
struct TIntelHex {
  int32_t Count = 0;
  int32_t AddressHigh = 0;
  int32_t AddressLow = 0;
  int32_t RecordType = 0;
  std::string Data;
  int32_t Checksum = 0;
};

// The contents as Intel HEX: records of 8 data bytes from address 0, CR LF,
// and the end record. Contents of at most kMaxEepromSize bytes.
std::string IntelHexText(const std::string& contents);

// Reads Intel HEX text into contents, gaps filled with FF. `askContinue` is
// asked once per line whose checksum is wrong: true keeps the line, false
// stops. Returns the text of a box to show after what was read is kept, or
// an empty string.
std::string ReadIntelHex(const std::string& text, const std::function<bool()>& askContinue,
                         std::string& contents);

}  // namespace vemo
