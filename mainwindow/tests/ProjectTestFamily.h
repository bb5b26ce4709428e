// A device family made for the project-file tests, the benchmark and the fuzz
// target: its key list uses every value form of the project file (integers,
// texts, a byte block, a fixed array, a variable-length list and a shared
// section), so the frame is exercised without a real family.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "buslink/IniHex.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Project.h"
#include "platform/IniFile.h"

namespace vemo::testing {

// Counts the records alive, so a test sees each freed exactly once.
struct Counted {
  static inline int alive = 0;
  Counted() { ++alive; }
  Counted(const Counted&) { ++alive; }
  ~Counted() { --alive; }
};

constexpr int32_t kProjectTestType = 31;
constexpr int32_t kProjectHookType = 45;  // the same record with an ID-conflict hook
constexpr const char* kSharedSection = "Spolecne";

struct ProjectTestRecord {
  struct Access {
    int32_t typ = 0;
    std::string code;
  };
  int32_t cas = 0;
  uint16_t proud = 0;  // a 16-bit field, stored as its unsigned value
  std::string text;
  std::array<uint8_t, 8> melodie{};
  std::array<int32_t, 3> tl{};  // "TL" 1 to 3
  std::vector<Access> pristup;  // "PristupTyp" / "PristupCode" from 0, ends at a negative type
  int32_t spolecne = 0;         // in the shared section
  int32_t doplnkoveId = 0;      // named by the hook
  int loads = 0;
};

inline void SaveTestKeys(const TZarizeni& e, IniFile& ini, const std::string& s) {
  const auto& r = *e.Record<ProjectTestRecord>();
  ini.WriteInteger(s, "Cas", r.cas);
  ini.WriteInteger(s, "Proud", r.proud);
  ini.WriteString(s, "Text", r.text);
  WriteIniHexBytes(ini, s, "Melodie", r.melodie.data(), int32_t(r.melodie.size()));
  for (int i = 0; i < 3; ++i) ini.WriteInteger(s, NumberedKey("TL", i + 1), r.tl[size_t(i)]);
  for (size_t i = 0; i < r.pristup.size(); ++i) {
    ini.WriteInteger(s, NumberedKey("PristupTyp", int32_t(i)), r.pristup[i].typ);
    ini.WriteString(s, NumberedKey("PristupCode", int32_t(i)), r.pristup[i].code);
  }
  ini.WriteInteger(s, "DoplnkoveID", r.doplnkoveId);
  ini.WriteInteger(kSharedSection, "Hodnota", r.spolecne);
}

inline void LoadTestKeys(TZarizeni& e, IniFile& ini, const std::string& s) {
  auto& r = *e.Record<ProjectTestRecord>();
  r.cas = ini.ReadInteger(s, "Cas", 20);  // the key list's default, not a new device's
  r.proud = uint16_t(ini.ReadInteger(s, "Proud", 0));
  r.text = ini.ReadString(s, "Text", "");
  ReadIniHexBytes(ini, s, "Melodie", r.melodie.data(), int32_t(r.melodie.size()), "");
  for (int i = 0; i < 3; ++i) r.tl[size_t(i)] = ini.ReadInteger(s, NumberedKey("TL", i + 1), 0);
  ReadProjectList(
      ini, s, "PristupTyp", 0, -1, [](int32_t v) { return v < 0; },
      [&](int32_t n, int32_t lead) {
        r.pristup.push_back({lead, ini.ReadString(s, NumberedKey("PristupCode", n), "")});
      });
  r.doplnkoveId = ini.ReadInteger(s, "DoplnkoveID", 0);
  r.spolecne = ini.ReadInteger(kSharedSection, "Hodnota", 0);
  ++r.loads;
}

// A new device's record differs from a loaded one's defaults.
inline ProjectTestRecord NewTestRecord() {
  ProjectTestRecord r;
  r.cas = 30;
  return r;
}

// Registers the test family for kProjectTestType and kProjectHookType.
inline void RegisterProjectTestFamily() {
  DeviceFamily f;
  f.name = "ProjectTestRecord";
  f.typeCodes = {kProjectTestType};
  f.newRecord = [](int32_t) { return MakeRecord(NewTestRecord()); };
  f.emptyRecord = [](int32_t) { return MakeRecord<ProjectTestRecord>(); };
  f.saveProject = SaveTestKeys;
  f.loadProject = LoadTestKeys;
  RegisterDeviceFamily(f);
  f.typeCodes = {kProjectHookType};
  f.kontrola = [](std::string& text, int32_t id, int32_t index) {
    const auto* r = Devices()[size_t(index)].Record<ProjectTestRecord>();
    if (r && r->doplnkoveId == id) text = "Doplňkové ID 1";
  };
  RegisterDeviceFamily(f);
}

// A device of the test family with contents that depend on `n`.
inline ProjectTestRecord TestRecordFor(int n) {
  ProjectTestRecord r;
  r.cas = 100 + n;
  r.proud = uint16_t(65000 + n);
  r.text = "Vchod č. " + std::to_string(n);
  for (size_t i = 0; i < r.melodie.size(); ++i) r.melodie[i] = uint8_t(n * 16 + i);
  r.tl = {n, -n, 7};
  for (int k = 0; k < n % 4; ++k) r.pristup.push_back({k + 1, "K" + std::to_string(n * 10 + k)});
  r.spolecne = 5;
  return r;
}

inline std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFileText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace vemo::testing
