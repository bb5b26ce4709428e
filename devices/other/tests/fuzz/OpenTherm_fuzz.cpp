// The gateway's outside input: a value typed into the grid or read from a
// settings file (first byte even: the data ID in the second byte, then the
// text) or the EEPROM bytes a gateway sends (odd). A value that parses shows
// as a text that parses back to it; a list read from a gateway is written
// back to the same commands.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "devices/other/OpenTherm.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  if (data[0] % 2 == 0) {
    const int32_t id = data[1];
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    const int32_t v = vemo::ParseDataValue(id, text);
    Check(v >= -1 && v <= 0xFFFF);
    if (v >= 0) Check(vemo::ParseDataValue(id, vemo::FormatDataValue(id, uint16_t(v))) == v);
    vemo::CommandCellHint(text);
    return 0;
  }
  const std::vector<uint8_t> image(data + 1, data + size);
  const vemo::TOpenTherm r = vemo::DecodeOpenTherm(image);
  Check(r.Data.size() <= size_t(vemo::kOpenThermMaxCommands));
  for (const vemo::TOpenThermData& d : r.Data) Check(d.DataId != vemo::kOpenThermEndId);
  Check(vemo::DecodeOpenTherm(vemo::EncodeOpenTherm(r, 1)) == r);
  return 0;
}

const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      std::string("\x00\x30-1,-2", 7),
      std::string("\x00\x01-0.5", 6),
      std::string("\x00\x02"
                  "A5,7",
                  6),
      std::string("\x00\xC8"
                  "beef",
                  6),
      std::string("\x01\x55\x00\x00\x00\x00\x00\x00\x00\x01\x83\x2D\x00\xFF\xFF\xFF\xFF", 17),
      std::string("\x01", 1) + std::string(8 + 1020, '\x05'),
  };
  return seeds;
}
