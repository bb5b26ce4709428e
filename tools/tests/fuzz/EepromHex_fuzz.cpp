// Reads any bytes as an Intel HEX file of the EEPROM programmer, answering
// the checksum question by the input's first byte, and checks that what was
// read stays within the largest memory and saves and reads back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/EepromHex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vemo;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const bool keep = size > 0 && (data[0] & 1);
  std::string contents;
  ReadIntelHex(
      text, [keep] { return keep; }, contents);
  if (contents.size() > size_t(kMaxEepromSize)) std::abort();
  std::string back;
  if (!ReadIntelHex(
           IntelHexText(contents), [] { return false; }, back)
           .empty() ||
      back != contents)
    std::abort();
  return 0;
}

const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      ":00000001FF",
      ":020000040001F9\r\n:0100000001FE\r\n",
      ":10FFF800000102030405060708090A0B0C0D0E0F80\r\n",
      ":0300000201\r\n:\r\n::\r\n",
  };
  return seeds;
}
