// Reads any bytes as a tune file through the editor's Otevřít: a refused
// file leaves the grid as it was; a taken one saves and opens again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/BenchPorts.h"
#include "buslink/Tunes.h"
#include "platform/tests/fuzz/FuzzSupport.h"

using vemo::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vemo::bench::SteadyClock clock;
  vemo::bench::NullUi ui;
  vemo::bench::NullProgress progress;
  vemo::SetPorts({&ui, &progress, &clock});
  const std::string path = vemo::fuzz::WriteFuzzFile("Zvonek.mel", data, size);
  vemo::MelodieColumns columns;
  columns.noty[0] = "C1";
  const vemo::MelodieColumns before = columns;
  if (!vemo::OpenMelodieFile(path, columns)) {
    Check(columns.noty == before.noty && columns.delky == before.delky &&
          columns.pamet == before.pamet);
  } else {
    const std::string copy = vemo::fuzz::FuzzFolder().string() + "/Kopie.mel";
    Check(vemo::SaveMelodieFile(copy, columns));
    vemo::MelodieColumns again;
    Check(vemo::OpenMelodieFile(copy, again));
  }
  vemo::SetPorts({});
  return 0;
}

// Seeds the replay run always covers, also without a corpus folder.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      "[Melodie]\r\nNoty=C1,D1,E1\r\nDelky=1,2,4\r\n",
      "[Melodie]\r\nPamet=12\r\n",
      "[Zdroj]\r\nMaxProud=2.5\r\n",
      std::string("\xFF\xFE[\0M\0", 6),
      "[Melodie]\r\nNoty=" + std::string(70 * 1024, 'C') + "\r\n",
  };
  return seeds;
}
