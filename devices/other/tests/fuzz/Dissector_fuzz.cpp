// Dissects any frame under any extended-message table: the input's first bytes
// describe the table, the rest is the frame. The line keeps to 255
// characters, reads nothing past the frame's checksum and shows that checksum.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "controls/LogViewModel.h"
#include "devices/other/AnyDeviceServis.h"
#include "mainwindow/DevTypes.h"
#include "platform/Rtl.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Table header: count, then per entry a kind byte, a name length and the name
// (";", "[", "]", "(", ")" and digits are likely in it).
size_t ReadTable(const uint8_t* data, size_t size) {
  vemo::DevTypesState& st = vemo::DevTypeTable();
  st.ExtCodes.clear();
  st.ExtNames.clear();
  size_t pos = 0;
  const size_t count = size > 0 ? data[pos++] % 12 : 0;
  static const char kAlphabet[] = "AB;[]()0123456789=é";
  for (size_t i = 0; i < count && pos + 2 <= size; ++i) {
    const uint8_t kind = data[pos++];
    const size_t length = data[pos++] % 32;
    std::string name;
    for (size_t k = 0; k < length && pos < size; ++k, ++pos)
      name += kAlphabet[data[pos] % (sizeof kAlphabet - 1)];
    st.ExtCodes.push_back(kind);
    st.ExtNames.push_back(name);
  }
  return pos;
}

std::string Line(const std::vector<uint8_t>& frame) {
  return vemo::DissectedText(vemo::DissectFrame(frame));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vemo::ResetHardware();
  vemo::ResetDevTypeTable();
  vemo::Hw().DevTypes = {{31, "Zdroj", "Z"}, {0x0123, "Typ;[2]", "T"}};
  vemo::DevTypeTable().DevTypeHigh = size % 3 == 0 ? 5 : 1;  // also past the table's end
  const size_t at = ReadTable(data, size);
  std::vector<uint8_t> frame(data + at, data + size);
  if (frame.size() > 255) frame.resize(255);

  const std::vector<vemo::DissectPiece> pieces = vemo::DissectFrame(frame);
  const std::string line = vemo::DissectedText(pieces);
  const uint8_t type = frame.empty() ? 0 : frame[0];
  if (type == 2) {
    Check(pieces.empty());
    return 0;
  }
  Check(!pieces.empty() && vemo::Utf8Length(line) <= 255);
  for (const vemo::DissectPiece& p : pieces) Check(!p.text.empty());
  const int length = frame.size() > 3 ? frame[3] : 0;
  const bool cut = vemo::Utf8Length(line) == 255;
  if (!cut && length >= 1) {
    const uint8_t sum = size_t(length - 1) < frame.size() ? frame[size_t(length - 1)] : 0;
    Check(pieces.back().cls == vemo::DissectClass::fmtCRC);
    Check(pieces.back().text == "CRC=" + vemo::IntToHex(sum, 2));
  }

  // Bytes past the checksum (and the checksum, but for the CRC part) do not
  // change the line.
  std::vector<uint8_t> other = frame;
  other.resize(255, 0);
  const size_t from = size_t(std::max(length, 5));
  for (size_t i = from; i < other.size(); ++i) other[i] = uint8_t(other[i] ^ (0x5A + i));
  Check(Line(other) == line);
  if (length > 5 && !cut) {
    other[size_t(length - 1)] ^= 0xFF;
    const std::string changed = Line(other);
    const size_t crc = line.rfind("CRC=");
    Check(changed.compare(0, crc, line, 0, crc) == 0);
  }
  return 0;
}

// Seeds the replay run always covers, also without a corpus folder.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = [] {
    std::vector<std::string> all;
    const std::string noTable(1, '\0');
    all.push_back("");
    all.push_back(noTable + std::string("\x01\x05\xFF\x09\x00\x01\x55\xAA\x0E", 9));
    all.push_back(noTable + std::string("\x07\xFF\x0A\x09\x00\x0A\x23\x01\x47", 9));
    all.push_back(noTable + std::string("\x02\xFF\x0A\x06\x00\x00", 6));
    // Table: 0 "X", 4 "Stav;T(2)", 4 "R;A[];B();C[9]".
    std::string table("\x03\x00\x01X\x04\x09Stav;T(2)\x04\x0DR;A[];B();C[9]", 30);
    all.push_back(table + std::string("\x0F\x00\x0A\x0B\x00\x01\x00\x02\x01\x2C\x00", 11));
    all.push_back(table +
                  std::string("\x0F\x00\x0A\x0E\x00\x02\x00\xFF\x01\x02\x03\x04\x05\x00", 14));
    all.push_back(noTable + std::string("\x01\x0A\xFF\x07\x00\x03\x34", 7));
    std::string longest(255, '\x11');
    longest[0] = 1;
    longest[3] = char(255);
    longest[5] = 3;
    all.push_back(noTable + longest);
    for (int type = 0; type < 20; ++type) {
      for (int code : {0, 4, 10, 21, 28, 30, 31, 36, 37, 255}) {
        std::string f = {char(type), 1, 2, 12, 0, char(code), 7, 'a', 0, 1, 2, 3};
        all.push_back(noTable + f);
      }
    }
    return all;
  }();
  return seeds;
}
