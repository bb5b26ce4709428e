/*
 * Converts memory contents to Intel HEX text and back. Writing emits records of up to 8 bytes with
 * 16-bit addresses and then the end record. Reading looks for the next colon, skipping whatever
 * precedes it, and adds a base address set by extended-address records. When it stops early, the
 * bytes decoded so far remain in `contents`.
 */
#include "tools/EepromHex.h"

#include <algorithm>

#include "buslink/Firmware.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

constexpr int kHexRecordBytes = 8;

// A pair of hexadecimal digits at `pos`, or -1.
int HexPair(const std::string& s, size_t pos) {
  if (pos + 2 > s.size()) return -1;
  const int hi = HexDigitValue(s[pos]), lo = HexDigitValue(s[pos + 1]);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

}  // namespace

std::string IntelHexText(const std::string& contents) {
  std::string text;
  // A full record takes 29 characters with its line end. The estimate only saves reallocations.
  text.reserve(contents.size() / kHexRecordBytes * 30 + 16);
  for (size_t at = 0; at < contents.size(); at += kHexRecordBytes) {
    TIntelHex r;
    r.Data = contents.substr(at, kHexRecordBytes);
    r.Count = int32_t(r.Data.size());
    // Only 16 address bits are kept, so SaveButtonClick refuses contents that are too long before
    // calling this.
    r.AddressHigh = int32_t(at >> 8) & 0xFF;
    r.AddressLow = int32_t(at & 0xFF);
    int sum = r.Count + r.AddressHigh + r.AddressLow + r.RecordType;
    for (char c : r.Data) sum += uint8_t(c);
    // Brings the sum of all the record's bytes to 0 modulo 256. The mask also handles larger sums:
    // 300 gives -44, which becomes D4.
    r.Checksum = (256 - sum) & 0xFF;
    text += ":" + IntToHex(r.Count, 2) + IntToHex(r.AddressHigh, 2) + IntToHex(r.AddressLow, 2) +
            IntToHex(r.RecordType, 2);
    for (char c : r.Data) text += IntToHex(uint8_t(c), 2);
    text += IntToHex(r.Checksum, 2) + "\r\n";
  }
  return text + ":00000001FF\r\n";
}

std::string ReadIntelHex(const std::string& text, const std::function<bool()>& askContinue,
                         std::string& contents) {
  contents.clear();
  uint64_t base = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t colon = text.find(':', pos);
    if (colon == std::string::npos) break;
    size_t end = text.find_first_of("\r\n", colon);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(colon + 1, end - colon - 1);
    pos = end;
    if (line == "00000001FF") break;
    TIntelHex r;
    r.Count = HexPair(line, 0);
    r.AddressHigh = HexPair(line, 2);
    r.AddressLow = HexPair(line, 4);
    r.RecordType = HexPair(line, 6);
    if (r.Count < 0 || r.AddressHigh < 0 || r.AddressLow < 0 || r.RecordType < 0)
      return kHexFormatErrorText;
    int sum = r.Count + r.AddressHigh + r.AddressLow + r.RecordType;
    for (int k = 0; k < r.Count; ++k) {
      const int b = HexPair(line, 8 + 2 * size_t(k));
      if (b < 0) return kHexFormatErrorText;
      r.Data += char(b);
      sum += b;
    }
    r.Checksum = HexPair(line, 8 + 2 * size_t(r.Count));
    // A missing checksum reads as -1 and so counts as a mismatch. Refusing to continue drops this
    // record and returns no error.
    if (r.Checksum != ((-sum) & 0xFF) && !askContinue()) break;
    // The data read as one number; beyond 64 KiB it only has to stay large.
    uint64_t value = 0;
    for (char c : r.Data) value = std::min<uint64_t>(value << 8 | uint8_t(c), 1u << 24);
    if (r.RecordType == 4) {
      // Data 0001 sets the base to 65536 here; in a type 2 record, data 0100 sets it to 0x1000.
      // The base holds until another such record.
      base = value << 16;
    } else if (r.RecordType == 2) {
      base = value << 4;
    } else if (r.RecordType != 3 && r.RecordType != 5) {
      const uint64_t address = uint64_t(r.AddressHigh) * 256 + uint64_t(r.AddressLow) + base;
      for (size_t k = 0; k < r.Data.size(); ++k) {
        if (address + k >= uint64_t(kMaxEepromSize)) return kHexBeyondMemoryText;
        // Records may come in any order: gaps are filled with FF, and a later record overwrites an
        // earlier one. A first record at address 16 leaves 16 bytes of FF before it.
        if (contents.size() <= address + k) contents.resize(address + k + 1, char(0xFF));
        contents[address + k] = r.Data[k];
      }
    }
  }
  return {};
}

}  // namespace vemo
