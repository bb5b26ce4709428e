// Parses any bytes as an INI file and checks that what the writer produces
// reads back to the same sections, keys and values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace {

struct Entry {
  std::string section;
  std::string key;
  std::string value;
};

void Check(bool ok) {
  if (!ok) std::abort();
}

std::vector<Entry> ReadAll(const vemo::IniFile& ini) {
  std::vector<Entry> all;
  for (const std::string& section : ini.ReadSections()) {
    for (const std::string& key : ini.ReadSection(section)) {
      Check(ini.ValueExists(section, key));
      std::string value = ini.ReadString(section, key, "\x01missing");
      int32_t n = 0;
      const bool isInt = vemo::TryStrToInt(value, n);
      Check(ini.ReadInteger(section, key, 7) == (isInt ? n : 7));
      Check(ini.ReadBool(section, key, true) == (value.empty() || value == "1"));
      all.push_back({section, key, std::move(value)});
    }
  }
  return all;
}

bool Same(const std::vector<Entry>& a, const std::vector<Entry>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].section != b[i].section || a[i].key != b[i].key || a[i].value != b[i].value) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vemo::IniFile ini = vemo::IniFile::FromString(text);
  const std::vector<Entry> entries = ReadAll(ini);

  // The written form reads back the same and is stable.
  const std::string written = ini.ToString();
  const vemo::IniFile again = vemo::IniFile::FromString(written);
  Check(Same(entries, ReadAll(again)));
  Check(again.ToString() == written);

  // Every value stored through the writer reads back unchanged.
  vemo::IniFile copy;
  for (const Entry& e : entries) copy.WriteString(e.section, e.key, e.value);
  const vemo::IniFile copied = vemo::IniFile::FromString(copy.ToString());
  Check(Same(entries, ReadAll(copied)));

  // Updating every key in place keeps the other lines and the sections.
  vemo::IniFile edited = vemo::IniFile::FromString(text);
  for (const Entry& e : entries) edited.WriteString(e.section, e.key, e.value + "x");
  const vemo::IniFile reread = vemo::IniFile::FromString(edited.ToString());
  Check(reread.ReadSections() == ini.ReadSections());
  for (const Entry& e : entries) Check(reread.ReadString(e.section, e.key, "") == e.value + "x");
  return 0;
}

// Seeds the replay run always covers, also without a corpus folder.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      "[S]\r\nK=1\r\n",
      "\xEF\xBB\xBF; c\n[A]\nk = \" v \"\n\n[a]\nk=2\n[B]\nx=$1F\ny\n=z\n",
      "[Zarizeni 1]\r\nTyp=31\r\nID=5\r\nM_Popis=Zdroj\r\n[Pocet]\r\nPocet=1\r\n",
      "[[x]]\n[x=]\n[y\n[=\n=]\n\"\"\n[\"]\nK=\"\"\"\nL=\r\r\n",
  };
  return seeds;
}
