// Opens any bytes as a project file through the Open command's own path, with
// every family the program registers. What it opens is saved, opened again
// and saved again to the same bytes, and every power supply's record goes to
// its memory image and back unchanged: nothing opened can break a save or a
// write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchPorts.h"
#include "devices/other/Zdroj.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ProgramFamilies.h"
#include "mainwindow/Project.h"
#include "platform/IniFile.h"
#include "platform/tests/fuzz/FuzzSupport.h"
#include "sim/SimClock.h"

namespace {

using vemo::fuzz::Check;

struct Entry {
  int32_t Typ, ID;
  std::string Popis;
  bool operator==(const Entry&) const = default;
};

std::string Saved() {
  vemo::IniFile ini;
  Check(vemo::WriteProject(ini, vemo::Devices()));
  return ini.ToString();
}

std::vector<Entry> Listed() {
  std::vector<Entry> out;
  for (const vemo::TZarizeni& e : vemo::Devices()) out.push_back({e.Typ, e.ID, e.Popis});
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (vemo::RegisterProgramFamilies(), true);
  (void)registered;
  vemo::sim::VirtualClock clock;
  vemo::bench::NullUi ui;
  vemo::bench::NullProgress progress;
  vemo::SetPorts({&ui, &progress, &clock});
  const auto noForms = [] {};

  const std::string path = vemo::fuzz::WriteFuzzFile("projekt.rediredi", data, size);
  // A file that is not a project is refused and the list stays as it was.
  vemo::ClearDevices();
  vemo::Devices().emplace_back();
  vemo::Devices().back().ID = 77;
  if (!vemo::OpenProjectFile(path, noForms)) {
    Check(vemo::Devices().size() == 1 && vemo::Devices()[0].ID == 77);
    vemo::ClearDevices();
    vemo::SetPorts({});
    return 0;
  }
  for (const vemo::TZarizeni& e : vemo::Devices()) {
    // A registered family's entry always has its record.
    if (e.Typ == vemo::kZdrojType) Check(e.Record<vemo::TZdroj>() != nullptr);
    if (const vemo::TZdroj* r = e.Record<vemo::TZdroj>()) {
      const vemo::ZdrojImage image = vemo::EncodeZdroj(*r, e.ID);
      Check(vemo::EncodeZdroj(vemo::DecodeZdroj(image.data()), e.ID) == image);
    }
  }

  // Saved as the Save command writes (without its fsync, which would slow the
  // fuzzer down a hundredfold), opened again and saved again.
  const std::string first = Saved();
  const std::vector<Entry> opened = Listed();
  const std::string copy = vemo::fuzz::WriteFuzzFile(
      "prvni.rediredi", reinterpret_cast<const uint8_t*>(first.data()), first.size());
  Check(vemo::OpenProjectFile(copy, noForms));
  Check(Listed() == opened);
  Check(Saved() == first);

  vemo::ClearDevices();
  vemo::SetPorts({});
  return 0;
}

// Seeds the replay run always covers, also without a corpus folder.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      "[Rediredi]\r\nPocet=1\r\n[Device0]\r\nTyp=31\r\nM_Popis=Zdroj\r\nID=10\r\nMaxProud=99999\r\n"
      "CasZkratu=-1\r\nReakceNaZkrat=300\r\nInfo=2147483647\r\n",
      "[Rediredi]\r\nPocet=2\r\n[Device0]\r\nTyp=31\r\nID=0\r\n[Device1]\r\nTyp=7\r\nID=300\r\n"
      "Data=0102\r\n",
      "[Rediredi]\r\nPocet=99999\r\n[Device4095]\r\nTyp=31\r\n",
  };
  return seeds;
}
