// The settings file and the project keys of the two-wire panels.
#include <algorithm>

#include "buslink/IniHex.h"
#include "devices/access/PristupRDProject.h"
#include "devices/panels/GensaBix.h"
#include "devices/panels/PanelCommon.h"
#include "mainwindow/Devices.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

// Older files kept only the lock sound under "CasHesla": the password time
// was written there first and then overwritten.
constexpr const char* kCasHesla = "CasHesla";
// Both loaders look for this key to tell a newer file from an older one, so it has to be written
// in each save.
constexpr const char* kZvukZamku = "ZvukZamku";
// Two digits for each of the elements 1 to 255. The limit is also what keeps the index of
// ReadSettingsTable inside the table.
constexpr size_t kTableDigits = 510;

using Table = std::array<uint8_t, 256>;

// Element 0 is not stored: the first byte of the value is element 1, which is where both readers
// begin to fill.
void WriteTable(IniFile& ini, const char* section, const char* key, const Table& t) {
  WriteIniHexBytes(ini, section, key, &t[1], int32_t(t.size()) - 1);
}

// Pair i of the value into element i until the first pair that is not hex.
void ReadSettingsTable(const IniFile& ini, const char* section, const char* key, Table& t) {
  // The cut to 510 digits holds i at 255 or below, so an overlong value cannot write past the
  // table.
  const std::string value = Copy(ini.ReadString(section, key, ""), 1, kTableDigits);
  // A single digit left at the end is ignored: with five digits the loop ends after i = 2.
  for (size_t i = 1; 2 * i <= value.size(); ++i) {
    const int32_t hi = HexDigitValue(value[2 * i - 2]), lo = HexDigitValue(value[2 * i - 1]);
    // The elements from here on keep what the caller's table held, so a short or damaged value
    // replaces only the front of it.
    if (hi < 0 || lo < 0) break;
    t[i] = uint8_t(hi * 16 + lo);
  }
}

// The project's table: the default, then the value when there is one.
void ReadProjectTable(const IniFile& ini, const std::string& s, const char* key, Table& t,
                      int modulo) {
  // The file has no value for element 0, so it is set here and does not keep an earlier one.
  t[0] = 0;
  // Modulo 0 stands for no modulo and gives each element its own number. With 8 the numbers run 1
  // to 7, then 0, then 1 again: element 8 gets 0 and element 9 gets 1.
  for (size_t i = 1; i < t.size(); ++i) t[i] = uint8_t(modulo ? i % size_t(modulo) : i);
  // An empty value counts as a missing one and leaves the default in place.
  if (!ini.ReadString(s, key, "").empty())
    ReadIniHexBytes(ini, s, key, &t[1], int32_t(t.size()) - 1, "");
}

// "Typ 1" ... from 1; type 0 or below ends the list.
constexpr PristupRDKeys kSettingsAccessKeys{"Typ ", "Code ", "Info ", "Brana ", "Param ", 1, 1};

// The project's integer keys in the order they are written, with the value a
// missing key loads.
constexpr ProjectIntKey<TGensaBix> kHeadKeys[] = {
    {"DelkaHovoru", &TGensaBix::DelkaHovoru, 120},
    {"DobaVarovani", &TGensaBix::DobaVarovani, 3},
    {"CasDoVolby", &TGensaBix::CasDoVolby, 30},
    {"ZruseniVolani", &TGensaBix::ZruseniVolani, 30},
    {"DobaVyzvaneni", &TGensaBix::DobaVyzvaneni, 30},
    {"Config", &TGensaBix::Volby, 1},
    {"Zamek", &TGensaBix::Zamek, 3},
    {kCasHesla, &TGensaBix::CasHesla, 10},
};
// Separate from kHeadKeys because SaveGensaBixProject writes the lock sound, Oznamovat and
// HesloEINK between the two groups. Moving an entry from one array to the other changes the order
// of the keys.
constexpr ProjectIntKey<TGensaBix> kHardwareKeys[] = {
    {"AdresaI2CTlacitek", &TGensaBix::AdresaI2CTlacitek, 32},
    {"PocetI2CTlacitek", &TGensaBix::PocetI2CTlacitek, 1},
    {"PriblizeniOn", &TGensaBix::PriblizeniOn, 15},
    {"PriblizeniOff", &TGensaBix::PriblizeniOff, 5},
    {"DobaPodsvetleni", &TGensaBix::DobaPodsvetleni, 10},
};
// These names serve both the settings file and the project, so a change to one of them makes the
// values already stored in both unreadable under the new name.
constexpr const char* kHesloEINKKey = "HesloEINK";
constexpr const char* kOznamovatKey = "Oznamovat";
constexpr const char* kJasKey = "JasPodsvetleni";
constexpr const char* kReproKey = "HlasitostReproduktoru";
constexpr const char* kInfoKey = "HlasitostInfo";
constexpr const char* kVyzvaneniKey = "VyzvaneniBytu";

}  // namespace

// Most fields are written as the text the window holds, with no check that it is a number. The
// type decides only whether the keys of the Diru are written; LoadGensaBixSettings makes the same
// choice, so the two must be changed together.
void SaveGensaBixSettings(int32_t typ, IniFile& ini, const GensaBixSettings& st) {
  const bool diru = typ == kGensaBixDiruType;
  const GensaBixFields& f = st.Fields;
  ini.WriteString(kVolani, "DelkaHovoru", f.Hovor);
  ini.WriteString(kVolani, "DobaVarovani", f.Varovani);
  ini.WriteString(kVolani, "CasDoVolby", f.CasDoVolby);
  ini.WriteString(kVolani, "ZruseniVolani", f.ZruseniVolani);
  ini.WriteString(kVolani, "DobaVyzvaneni", f.Vyzvaneni);
  ini.WriteBool(kVolani, "ZrusitHovor", f.ZrusitHovor);
  ini.WriteBool(kVolani, "ZvoneniTlacitkem", f.ZvoneniTlacitkem);
  if (diru) ini.WriteBool(kVolani, "PrepocitatKlavesnici", f.PrepocitatKlavesnici);
  ini.WriteString(kVstup, "Zamek", f.Zamek);
  ini.WriteString(kVstup, kCasHesla, f.CasHesla);
  ini.WriteInteger(kVstup, kZvukZamku, f.ZvukZamku);
  if (diru) {
    ini.WriteString(kVstup, kHesloEINKKey, f.HesloEINK);
    ini.WriteString(kVstup, kOznamovatKey, f.Oznamovat);
  }
  ini.WriteString(kHardware, "AdresaI2CTlacitek", f.AdresaTlacitek);
  ini.WriteString(kHardware, "PocetI2CTlacitek", f.PocetTlacitek);
  ini.WriteString(kHardware, "PriblizeniOn", f.PriblizeniOn);
  ini.WriteString(kHardware, "PriblizeniOff", f.PriblizeniOff);
  ini.WriteString(kHardware, "DobaPodsvetleni", f.DobaPodsvetleni);
  ini.WriteString(kHardware, kJasKey, f.JasPodsvetleni);
  ini.WriteInteger(kHardware, kReproKey, f.HlasitostReproduktoru);
  ini.WriteInteger(kHardware, kInfoKey, f.HlasitostInfo);
  WriteTable(ini, kKlavesnice, kTlacitkaKey, st.Tlacitka);
  WriteTable(ini, kVolani, kVyzvaneniKey, st.VyzvaneniBytu);
  // Entries deleted since the file was last saved must not come back.
  ini.EraseSection(kPristupy);
  SavePristupRDList(ini, kPristupy, kSettingsAccessKeys, st.Pristupy);
}

// Whatever st holds on entry serves as the default, so a key missing from the file leaves its
// field as it was. The caller therefore has to pass settings that are already filled in.
void LoadGensaBixSettings(int32_t typ, const IniFile& ini, GensaBixSettings& st) {
  const bool diru = typ == kGensaBixDiruType;
  GensaBixFields& f = st.Fields;
  auto text = [&](const char* section, const char* key, std::string& value) {
    value = ini.ReadString(section, key, value);
  };
  text(kVolani, "DelkaHovoru", f.Hovor);
  text(kVolani, "DobaVarovani", f.Varovani);
  text(kVolani, "CasDoVolby", f.CasDoVolby);
  text(kVolani, "ZruseniVolani", f.ZruseniVolani);
  text(kVolani, "DobaVyzvaneni", f.Vyzvaneni);
  f.ZrusitHovor = ini.ReadBool(kVolani, "ZrusitHovor", f.ZrusitHovor);
  f.ZvoneniTlacitkem = ini.ReadBool(kVolani, "ZvoneniTlacitkem", f.ZvoneniTlacitkem);
  if (diru)
    f.PrepocitatKlavesnici = ini.ReadBool(kVolani, "PrepocitatKlavesnici", f.PrepocitatKlavesnici);
  text(kVstup, "Zamek", f.Zamek);
  text(kVstup, kCasHesla, f.CasHesla);
  // An older file gives one number to two fields: with CasHesla=7 and no ZvukZamku, the password
  // time becomes the text "7" and the lock sound 7.
  f.ZvukZamku = ini.ReadInteger(
      kVstup, ini.ValueExists(kVstup, kZvukZamku) ? kZvukZamku : kCasHesla, f.ZvukZamku);
  if (diru) {
    text(kVstup, kHesloEINKKey, f.HesloEINK);
    text(kVstup, kOznamovatKey, f.Oznamovat);
  }
  text(kHardware, "AdresaI2CTlacitek", f.AdresaTlacitek);
  text(kHardware, "PocetI2CTlacitek", f.PocetTlacitek);
  text(kHardware, "PriblizeniOn", f.PriblizeniOn);
  text(kHardware, "PriblizeniOff", f.PriblizeniOff);
  text(kHardware, "DobaPodsvetleni", f.DobaPodsvetleni);
  text(kHardware, kJasKey, f.JasPodsvetleni);
  f.HlasitostReproduktoru = ini.ReadInteger(kHardware, kReproKey, f.HlasitostReproduktoru);
  f.HlasitostInfo = ini.ReadInteger(kHardware, kInfoKey, f.HlasitostInfo);
  ReadSettingsTable(ini, kKlavesnice, kTlacitkaKey, st.Tlacitka);
  ReadSettingsTable(ini, kVolani, kVyzvaneniKey, st.VyzvaneniBytu);
  std::vector<TPristupRD> list = LoadPristupRDList(ini, kPristupy, kSettingsAccessKeys);
  // An empty list leaves the present entries alone, whether the section is missing or has no entry
  // in it.
  if (!list.empty()) st.Pristupy = std::move(list);
}

// Stores the record's numbers under the single section s, where the settings file spreads them
// over several. An entry without a TGensaBix record writes nothing.
void SaveGensaBixProject(const TZarizeni& entry, IniFile& ini, const std::string& s) {
  const TGensaBix* r = entry.Record<TGensaBix>();
  if (!r) return;
  for (const auto& k : kHeadKeys) ini.WriteInteger(s, k.key, r->*k.field);
  // Needed although kHeadKeys has already written the password time: without this key
  // LoadGensaBixProject would take that time for the lock sound.
  ini.WriteInteger(s, kZvukZamku, r->ZvukZamku);
  ini.WriteInteger(s, kOznamovatKey, r->Oznamovat);
  ini.WriteString(s, kHesloEINKKey, HesloEINKText(r->HesloEINK));
  for (const auto& k : kHardwareKeys) ini.WriteInteger(s, k.key, r->*k.field);
  ini.WriteInteger(s, kReproKey, r->HlasitostReproduktoru);
  ini.WriteInteger(s, kInfoKey, r->HlasitostInfo);
  ini.WriteInteger(s, kJasKey, r->JasPodsvetleni);
  // The list shares section s with the keys above, so erasing the section here, as the settings
  // file does with its own, would drop them too.
  SavePristupRDList(ini, s, kPristupRDProjectKeys, r->Pristupy);
  WriteTable(ini, s.c_str(), kTlacitkaKey, r->Tlacitka);
  WriteTable(ini, s.c_str(), kVyzvaneniKey, r->VyzvaneniBytu);
}

// Unlike the settings file, a missing key does not keep the field's old value: the fields read
// here get the value of the file or a fixed default, so the record may hold anything before the
// call.
void LoadGensaBixProject(TZarizeni& entry, const IniFile& ini, const std::string& s) {
  TGensaBix* r = entry.Record<TGensaBix>();
  if (!r) return;
  for (const auto& k : kHeadKeys) r->*k.field = ini.ReadInteger(s, k.key, k.def);
  r->ZvukZamku = ini.ValueExists(s, kZvukZamku) ? ini.ReadInteger(s, kZvukZamku, 7)
                                                : ini.ReadInteger(s, kCasHesla, 7);
  r->Oznamovat = ini.ReadInteger(s, kOznamovatKey, 0);
  // "-" (not a digit) is how an erased byte was written: it reads back as one.
  r->HesloEINK = HesloEINKBytes(ini.ReadString(s, kHesloEINKKey, "-----"));
  for (const auto& k : kHardwareKeys) r->*k.field = ini.ReadInteger(s, k.key, k.def);
  r->JasPodsvetleni = ini.ReadInteger(s, kJasKey, 128);
  // The default volumes depend on the type, so entry.Typ must be set before the load: 27 and 22
  // for the Diru, 4 and 2 otherwise.
  const bool diru = entry.Typ == kGensaBixDiruType;
  r->HlasitostReproduktoru = ini.ReadInteger(s, kReproKey, diru ? 27 : 4);
  r->HlasitostInfo = ini.ReadInteger(s, kInfoKey, diru ? 22 : 2);
  r->Pristupy = LoadPristupRDList(ini, s, kPristupRDProjectKeys);
  ReadProjectTable(ini, s, kTlacitkaKey, r->Tlacitka, 0);
  // Without a stored value the numbers repeat in eights: element 10 becomes 2 and element 16
  // becomes 0.
  ReadProjectTable(ini, s, kVyzvaneniKey, r->VyzvaneniBytu, 8);
}

}  // namespace vemo
