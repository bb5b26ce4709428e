// Opens any bytes as a settings file by its path, as the forms' Open command
// and the program's own settings do: within the limit it reads what the same
// text reads, and saving it unchanged leaves the file as it was; past the
// limit (here the input's first byte) it is empty, says so and never saves
// over the file.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/IniFile.h"
#include "platform/tests/fuzz/FuzzSupport.h"

namespace {

using vemo::fuzz::Check;

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t limit = data[0];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string path = vemo::fuzz::WriteFuzzFile("nastaveni.ini", data + 1, size - 1);
  {
    vemo::IniFile ini(path, limit);
    if (text.size() > limit) {
      Check(ini.TooLarge());
      Check(ini.ReadSections().empty());
      ini.WriteString("Nové", "Klíč", "hodnota");
      ini.UpdateFile();
    } else {
      Check(!ini.TooLarge());
      Check(ini.ToString() == vemo::IniFile::FromString(text).ToString());
      Check(ini.UpdateFile());
    }
  }
  Check(FileText(path) == text);
  return 0;
}

const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      std::string("\0", 1),
      "\xFF[Nastaveni]\r\nPocet=3\r\n",
      "\x05[Nastaveni]\r\nPocet=3\r\n",
      "\xFF\xEF\xBB\xBF[Sekce]\nKlic=Hodnota\n;pozn\n\n[Druha]\r\nA=\r\n",
  };
  return seeds;
}
