// Intel HEX text built by hand for the tests and benchmarks of the firmware
// loader and updates, independently of the reader under test.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vemo::testing {

// One record line: ":" + count, address, type, data and checksum in hex.
inline std::string HexRecord(int type, int address, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> b{uint8_t(data.size()), uint8_t(address >> 8), uint8_t(address),
                         uint8_t(type)};
  b.insert(b.end(), data.begin(), data.end());
  unsigned sum = 0;
  for (uint8_t x : b) sum += x;
  b.push_back(uint8_t(-sum));
  std::string s = ":";
  char hex[3];
  for (uint8_t x : b) {
    std::snprintf(hex, sizeof hex, "%02X", x);
    s += hex;
  }
  return s;
}

// A whole file holding `data` from absolute address `start` on, in records
// of 16 bytes with extended linear addresses, and the end record; CR LF.
inline std::string HexFileText(const std::vector<uint8_t>& data, uint32_t start) {
  std::string text;
  int64_t upper = -1;
  for (size_t i = 0; i < data.size(); i += 16) {
    const uint32_t a = start + uint32_t(i);
    if (int64_t(a >> 16) != upper) {
      upper = a >> 16;
      text += HexRecord(4, 0, {uint8_t(a >> 24), uint8_t(a >> 16)}) + "\r\n";
    }
    const size_t n = data.size() - i < 16 ? data.size() - i : 16;
    text += HexRecord(0, int(a & 0xFFFF),
                      std::vector<uint8_t>(data.begin() + long(i), data.begin() + long(i + n))) +
            "\r\n";
  }
  return text + HexRecord(1, 0, {}) + "\r\n";
}

}  // namespace vemo::testing
