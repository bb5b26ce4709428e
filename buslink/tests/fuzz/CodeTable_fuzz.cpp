// Reads any bytes as a *.CodeTable file: exactly 256 bytes are the table,
// anything else is refused with the table untouched and a message.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "buslink/CodeTable.h"
#include "platform/tests/fuzz/FuzzSupport.h"

using vemo::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vemo::fuzz::WriteFuzzFile("Instalace.CodeTable", data, size);
  vemo::TCodeTable table;
  table.fill(0xA5);
  const vemo::TCodeTable before = table;
  std::string error;
  const bool ok = vemo::ReadCodeTableFile(path, table, error);
  Check(ok == (size >= size_t(vemo::kCodeTableSize)));
  if (ok) {
    Check(std::equal(table.begin(), table.end(), data));
  } else {
    Check(table == before);
    Check(error.find(path) != std::string::npos);
  }
  // What is read is saved and read back unchanged.
  if (ok) {
    const std::string copy = vemo::fuzz::FuzzFolder().string() + "/Kopie.CodeTable";
    Check(vemo::SaveCodeTable(copy, table));
    vemo::TCodeTable again{};
    Check(vemo::ReadCodeTableFile(copy, again, error) && again == table);
  }
  return 0;
}

// Seeds the replay run always covers, also without a corpus folder.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      std::string(255, '\x01'),
      std::string(256, '\0'),
      std::string(257, '\xFF'),
      std::string(4096, 'a'),
  };
  return seeds;
}
