// Decodes any bytes as the memory a device of every registered family sent
// (the raw buffer and both memory images), as the read of listed devices
// does: nothing a device holds may crash the decode, and what it decoded
// always goes into a project file and back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchPorts.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ProgramFamilies.h"
#include "mainwindow/Project.h"
#include "platform/IniFile.h"
#include "platform/tests/fuzz/FuzzSupport.h"
#include "sim/SimClock.h"

namespace {

using vemo::fuzz::Check;

// Every type code a family of the program decodes.
constexpr int32_t kTypes[] = {6, 7, 9, 10, 15, 18, 26, 31, 32, 34, 41, 56, 61, 65, 67, 70, 71, 72};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (vemo::RegisterProgramFamilies(), true);
  (void)registered;
  if (size == 0) return 0;
  vemo::sim::VirtualClock clock;
  vemo::bench::NullUi ui;
  vemo::bench::NullProgress progress;
  vemo::SetPorts({&ui, &progress, &clock});

  const int32_t typ = kTypes[data[0] % std::size(kTypes)];
  const vemo::DeviceFamily* family = vemo::FindDeviceFamily(typ);
  Check(family != nullptr && bool(family->decode));
  const uint8_t* bytes = data + 1;
  const size_t n = size - 1;
  auto read = std::make_unique<vemo::DeviceReadData>();
  std::copy(bytes, bytes + std::min(n, read->Buffer.size()), read->Buffer.begin());
  read->Image.Eeprom.assign(bytes, bytes + n);
  read->Image.Flash.assign(bytes, bytes + n);

  const int32_t index = vemo::AddDevice(20, typ);
  Check(index >= 0);
  std::string popis;
  family->decode(vemo::Devices()[size_t(index)], typ, *read, popis);

  vemo::IniFile ini;
  Check(vemo::WriteProject(ini, vemo::Devices()));
  vemo::IniFile again = vemo::IniFile::FromString(ini.ToString());
  const std::vector<vemo::TZarizeni> loaded = vemo::ReadProject(again);
  Check(loaded.size() == 1 && loaded[0].Typ == typ && loaded[0].ID == 20);

  vemo::ClearDevices();
  vemo::SetPorts({});
  return 0;
}

// Seeds the replay run always covers, also without a corpus folder.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = [] {
    std::vector<std::string> s;
    for (size_t i = 0; i < std::size(kTypes); ++i) {
      s.push_back(std::string(1, char(i)));
      s.push_back(char(i) + std::string(800, '\xFF'));
      s.push_back(char(i) + std::string(800, '\0'));
      std::string ramp(1, char(i));
      for (int b = 0; b < 1100; ++b) ramp += char(b * 37 + 11);
      s.push_back(ramp);
    }
    return s;
  }();
  return seeds;
}
