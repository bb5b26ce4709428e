// Opens any bytes as an EEPROM image through the window's Open command, as
// the user does: the file picked in the dialog, read within the opener's size
// limit, as plain bytes or as Intel HEX (the input's first byte picks which,
// and answers the checksum question). The editor then holds the file as it is,
// or what the HEX reader makes of the same text, never more than the largest
// memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/BenchPorts.h"
#include "platform/tests/fuzz/FuzzSupport.h"
#include "tools/EEPROM.h"
#include "tools/EepromHex.h"

namespace {

using vemo::fuzz::Check;

class Editor : public vemo::EepromEditor {
 public:
  std::string Contents() const override { return bytes; }
  void SetContents(const std::string& b) override { bytes = b; }
  void ShowByte(int32_t) override {}
  std::string bytes = "nezměněno";
};

// The dialog picks `path` with the filter asked for; every question is
// answered `answer`.
class FileUi : public vemo::bench::NullUi {
 public:
  bool OpenFileDialog(const vemo::FileDialogRequest& req, std::string& p) override {
    if (req.filterIndex) *req.filterIndex = filter;
    p = path;
    return true;
  }
  vemo::MsgButton MessageBox(vemo::MsgKind, const std::string&, unsigned) override {
    return answer;
  }
  std::string path;
  int filter = 1;
  vemo::MsgButton answer = vemo::mbNo;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  FileUi ui;
  vemo::bench::NullProgress progress;
  vemo::bench::SteadyClock clock;
  vemo::SetPorts({&ui, &progress, &clock});
  ui.filter = (data[0] & 1) ? 2 : 1;
  const bool keep = data[0] & 2;
  ui.answer = keep ? vemo::mbYes : vemo::mbNo;
  ui.path = vemo::fuzz::WriteFuzzFile("eeprom.hex", data + 1, size - 1);

  Editor editor;
  vemo::EEPROMModel window(editor);
  window.OpenButtonClick();
  if (ui.filter == 1) {
    Check(editor.bytes == file);
  } else {
    std::string direct;
    vemo::ReadIntelHex(
        file, [keep] { return keep; }, direct);
    Check(editor.bytes == direct);
    Check(editor.bytes.size() <= size_t(vemo::kMaxEepromSize));
  }
  vemo::SetPorts({});
  return 0;
}

const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      std::string("\0", 1),
      "\x01:00000001FF",
      "\x03:020000040001F9\r\n:0100000001FF\r\n:00000001FF\r\n",
      "\x01:10FFF800000102030405060708090A0B0C0D0E0F80\r\n:00000001FF\r\n",
      std::string("\0\x01\x02\xFF", 4),
  };
  return seeds;
}
