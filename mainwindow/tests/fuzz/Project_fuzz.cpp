// Opens any bytes as a project file and checks that the list it gives is
// saved and opened again unchanged: what the program writes it reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/Project.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "platform/IniFile.h"

namespace {

// Aborts in every build, unlike assert, which NDEBUG removes along with its argument; calls with
// side effects, such as WriteProject in Saved, can therefore sit inside it.
void Check(bool ok) {
  if (!ok) std::abort();
}

void RegisterFamilies() {
  vemo::testing::RegisterProjectTestFamily();
  // The generic path: one block of what the type's description would name.
  vemo::DeviceFamily generic;
  // This record type must match the one both lambdas below ask for: they dereference Record
  // without a null test.
  generic.emptyRecord = [](int32_t) { return vemo::MakeRecord(std::array<uint8_t, 6>{}); };
  generic.saveProject = [](const vemo::TZarizeni& e, vemo::IniFile& ini, const std::string& s) {
    const auto& b = *e.Record<std::array<uint8_t, 6>>();
    vemo::WriteIniHexBytes(ini, s, "Data", b.data(), int32_t(b.size()));
  };
  generic.loadProject = [](vemo::TZarizeni& e, vemo::IniFile& ini, const std::string& s) {
    auto& b = *e.Record<std::array<uint8_t, 6>>();
    vemo::ReadIniHexBytes(ini, s, "Data", b.data(), int32_t(b.size()), "00FF");
  };
  vemo::RegisterGenericFamily(generic);
}

std::string Saved(const std::vector<vemo::TZarizeni>& list) {
  vemo::IniFile ini;
  Check(vemo::WriteProject(ini, list));
  return ini.ToString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The comma expression runs the registration once per process, on the first input; later inputs
  // reuse it.
  static const bool registered = (RegisterFamilies(), true);
  (void)registered;
  // The explicit length keeps zero bytes inside the text instead of ending it there.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vemo::IniFile ini = vemo::IniFile::FromString(text);
  int32_t count = 0;
  const std::vector<vemo::TZarizeni> list = vemo::ReadProject(ini, &count);
  Check(count >= 0);
  // The count may exceed the limit, but the list may not. Gaps still count: Pocet=3 with only
  // Device1 present must give three entries.
  Check(int32_t(list.size()) == std::min(count, vemo::kMaxProjectDevices));
  for (const vemo::TZarizeni& e : list) {
    Check(e.Zmena == (vemo::IsBusID(e.ID) ? 0 : 1));
    Check(e.HesloCfg.empty());
    Check(bool(e.Parametry));
    // Holds both ways: the hook type must have its check, and no other type may have one.
    Check(bool(e.Kontrola) == (e.Typ == vemo::testing::kProjectHookType));
  }

  // Saved, opened and saved again: the same file.
  const std::string first = Saved(list);
  vemo::IniFile again = vemo::IniFile::FromString(first);
  const std::vector<vemo::TZarizeni> reread = vemo::ReadProject(again);
  // Must come before the loop, which indexes reread by the positions of list.
  Check(reread.size() == list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    Check(reread[i].Typ == list[i].Typ);
    Check(reread[i].ID == list[i].ID);
    Check(reread[i].Popis == list[i].Popis);
  }
  // Covers what the loop leaves out, such as the record data. The input itself is not compared,
  // since its spelling may differ from what a save writes.
  Check(Saved(reread) == first);
  return 0;
}

// Seeds the replay run always covers, also without a corpus folder.
const std::vector<std::string>& FuzzSeeds() {
  // Built on the first call and kept, so the returned reference stays valid. The last seed's Data
  // has 16 hex digits, eight bytes against the generic record's six.
  static const std::vector<std::string> seeds = {
      "",
      "[Rediredi]\r\nPocet=0\r\n",
      "[Rediredi]\r\nPocet=-4\r\n[Device0]\r\nTyp=31\r\n",
      "[Rediredi]\r\nPocet=3\r\n[Device1]\r\nTyp=45\r\nID=300\r\nDoplnkoveID=9\r\n",
      "[Rediredi]\r\nPocet=1\r\n[Device0]\r\nTyp=31\r\nM_Popis= a \r\nID=$1F\r\nCas=x\r\n"
      "Melodie=0G1\r\nPristupTyp0=2\r\nPristupCode0=\"q\"\r\nPristupTyp1=-9\r\n[Spolecne]\r\n"
      "Hodnota=2147483648\r\n",
      "[Rediredi]\r\nPocet=2\r\n[Device0]\r\nTyp=36\r\nData=ABCDEF0123456789\r\n[device1]\r\n"
      "typ=0\r\nid=-1\r\n",
  };
  return seeds;
}
