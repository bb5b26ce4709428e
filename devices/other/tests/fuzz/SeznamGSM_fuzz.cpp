// The number list's outside input: a "*.seznamgsm" file a user opens (first
// byte even) or the FLASH bytes a gateway of either generation sends (odd).
// Rows keep their 20 cells free of separators, and a list read from a
// gateway is written back to the same bytes' meaning.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "devices/other/SeznamGSM.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  ++data;
  --size;
  if (mode % 2 == 0) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    vemo::IsSeznamText(text);
    const std::vector<vemo::SeznamRow> rows = vemo::ReadSeznamText(text);
    // What a save writes is taken back as a number list.
    Check(vemo::IsSeznamText(vemo::WriteSeznamText(rows)));
    Check(rows.size() <= size + 1);
    for (const vemo::SeznamRow& r : rows)
      for (const std::string& cell : r) {
        Check(cell.size() <= 255);
        Check(cell.find_first_of("\t\n") == std::string::npos);
      }
    vemo::SeznamError error;
    if (vemo::ValidateSeznamRows(rows, error)) {
      const vemo::TGSMList list = vemo::RowsToList(rows);
      Check(vemo::DecodeGSM2List(vemo::EncodeGSM2List(list)) == list);
    } else {
      Check(error.row >= 0 && size_t(error.row) <= rows.size() && !error.text.empty());
    }
    vemo::CountSeznamRows(rows);
    return 0;
  }
  const std::vector<uint8_t> flash(data, data + size);
  const bool second = mode % 4 == 1;
  const vemo::TGSMList list = second ? vemo::DecodeGSM2List(flash) : vemo::DecodeGSM1List(flash);
  Check(list.size() <= size_t(vemo::kGSMRecordsRead));
  for (const vemo::TGSMNumber& n : list) {
    Check(n.Number.size() <= size_t(vemo::kGSMNumberDigits));
    Check(n.ID > 0 && n.ID < 256);
  }
  const std::vector<uint8_t> again =
      second ? vemo::EncodeGSM2List(list) : vemo::EncodeGSM1List(list);
  Check((second ? vemo::DecodeGSM2List(again) : vemo::DecodeGSM1List(again)) == list);
  return 0;
}

const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      std::string("\x00", 1),
      std::string("\x00"
                  "1\t2\n\n\t\t\t\r\n",
                  11),
      std::string("\x01", 1) + std::string(16, '\0') + std::string(16, '\x05'),
      std::string("\x03", 1) + std::string(8 * 257, '\x11'),
      // Nibbles A..E where digits belong.
      std::string("\x01\x07\x00\x00\x00\xAB\xCD\xEF\xFF\xFF\xFF\x00\x00\x00\x00\x00\x00", 17),
  };
  return seeds;
}
