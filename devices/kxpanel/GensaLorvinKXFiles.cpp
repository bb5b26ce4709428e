/*
 * Stores the KX record in three text forms: the settings file's tables, the project file and the
 * configuration text for export. Key tables pair a name with a member pointer, so one loop can
 * write or read a whole group. Saving and loading of a form go through the same table, which keeps
 * their keys in step; the export is only written. When a project is loaded, a missing key yields a
 * default, so a file with gaps still gives a full record.
 */
#include "devices/kxpanel/GensaLorvinKXFiles.h"

#include "buslink/Fields.h"
#include "buslink/IniHex.h"
#include "devices/common/CfgLines.h"
#include "devices/panels/PanelShared.h"
#include "mainwindow/Devices.h"
#include "mainwindow/Project.h"
#include "mainwindow/ProjectTexts.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"
#include "platform/Utf8.h"

namespace vemo {

namespace {

constexpr const char* kPristupy = "Pristupy";
// The 48 one-field keys come first in the record's field list; the four
// after MinSvetloPrisvitu follow them.
constexpr size_t kOneFieldKeys = 48;
constexpr double kSvetloDefault = 20.0;
constexpr const char* kPopisDefault = "Gensa Lorvin KX";
constexpr const char* kHavarieDefault = "Havárie";

// Project keys count gates from 0, as in DefinovanaBrana0ID; the export builds its own from 1, as
// in DefinovanaBrana1.ID.
std::string GateKey(size_t g, const char* field) {
  return "DefinovanaBrana" + std::to_string(g) + field;
}

struct GateField {
  const char* name;
  int32_t TDefinovanaBrana::*field;
};
// The project's order; the export's is its own.
constexpr GateField kProjectGateFields[] = {{"ID", &TDefinovanaBrana::ID},
                                            {"Parametr", &TDefinovanaBrana::Parametr},
                                            {"Prikaz", &TDefinovanaBrana::Prikaz},
                                            {"Sepnout", &TDefinovanaBrana::Sepnout},
                                            {"Tlacitko", &TDefinovanaBrana::Tlacitko}};
constexpr GateField kCfgGateFields[] = {{".ID", &TDefinovanaBrana::ID},
                                        {".Prikaz", &TDefinovanaBrana::Prikaz},
                                        {".Parametr", &TDefinovanaBrana::Parametr},
                                        {".Tlacitko", &TDefinovanaBrana::Tlacitko},
                                        {".Sepnout", &TDefinovanaBrana::Sepnout}};

// The access entry's number-carrying keys in the project's order, after the lead "TypKodu".
struct AccessField {
  const char* name;
  int32_t TPristupKX::*field;  // null: the code text
};
constexpr AccessField kProjectAccessFields[] = {{"Kod", nullptr},
                                                {"Info", &TPristupKX::Info},
                                                {"Brana", &TPristupKX::Brana},
                                                {"Param", &TPristupKX::Param},
                                                {"Skupina", &TPristupKX::Skupina},
                                                {"TypPristupu", &TPristupKX::TypPristupu}};
// The settings file's keys ("TypKodu " n leads).
constexpr AccessField kSettingsAccessFields[] = {
    {"Pristup ", &TPristupKX::TypPristupu}, {"Kod ", nullptr},
    {"Info ", &TPristupKX::Info},           {"Brana ", &TPristupKX::Brana},
    {"Param ", &TPristupKX::Param},         {"Skupina ", &TPristupKX::Skupina}};

// The option bits of BitConfig1 in the file's order.
struct CfgOption {
  int bit;
  const char* key;
};
// The rows set the order of the lines and not that of the bits: bit 20 comes between 4 and 5. A
// row that is moved must take its bit number along.
constexpr CfgOption kCfgOptions[] = {
    {0, "VypinatKameru"},
    {1, "VypinatPrisvit"},
    {2, "PresmerujCallAs"},
    {3, "PrepocitatKlavesnici"},
    {4, "PristupDeaktivujeAlarm"},
    {20, "I2CCipJeGlobalni"},
    {5, "RealneVyzvaneni"},
    {6, "CX2070xAEC"},
    {7, "BlizkeAEC"},
    {8, "VzdaleneAEC"},
    {9, "EkvalizerMikrofonu"},
    {10, "EkvalizerReproduktoru"},
    {11, "PouzitPristupSD"},
    {12, "PovolitKonfiguraciSD"},
    {13, "UkladaniPristupu"},
    {14, "UkladatCisloKarty"},
    {15, "UkladatIDKarty"},
    {16, "UkladatJmenoKarty"},
    {17, "ZmenaOteviraniCipy"},
    {18, "SetreniEnergie"},
};

}  // namespace

void SaveKXSettingsTables(IniFile& ini, const KXSettingsTables& t) {
  SavePanelActionsAndMap(ini, t.Akce, t.Tlacitka);
  // Entries are written one key at a time, so a shorter list would leave the tail of a longer one
  // behind, and loading would pick it up again.
  ini.EraseSection(kPristupy);
  for (size_t i = 0; i < t.Pristupy.size(); ++i) {
    const TPristupKX& p = t.Pristupy[i];
    const int32_t n = int32_t(i) + 1;
    ini.WriteInteger(kPristupy, NumberedKey("TypKodu ", n), p.TypKodu);
    for (const AccessField& f : kSettingsAccessFields) {
      if (f.field)
        ini.WriteInteger(kPristupy, NumberedKey(f.name, n), p.*f.field);
      else
        ini.WriteString(kPristupy, NumberedKey(f.name, n), p.Kod);
    }
  }
}

void LoadKXSettingsTables(const IniFile& ini, KXSettingsTables& t) {
  LoadPanelActionsAndMap(ini, t.Akce, t.Tlacitka, true);
  std::vector<TPristupKX> list;
  for (int32_t n = 1; n < INT32_MAX; ++n) {
    const int32_t typ = ini.ReadInteger(kPristupy, NumberedKey("TypKodu ", n), 0);
    // A missing key reads as 0, so the list ends at the first gap: with types 1, 3, 0, 2 only the
    // first two entries are loaded.
    if (typ <= 0) break;
    TPristupKX p;
    p.TypKodu = typ;
    for (const AccessField& f : kSettingsAccessFields) {
      if (f.field)
        p.*f.field = ini.ReadInteger(kPristupy, NumberedKey(f.name, n), 0);
      else
        p.Kod = ini.ReadString(kPristupy, NumberedKey(f.name, n), "");
    }
    list.push_back(std::move(p));
  }
  // A section without entries leaves the list in t as it was.
  if (!list.empty()) t.Pristupy = std::move(list);
}

void SaveToProjectIni(int32_t id, const TGensaLorvinKX& r, IniFile& ini, const std::string& s) {
  ini.WriteInteger(s, "ID", id);
  // The loop stops at kOneFieldKeys so that MinSvetloPrisvitu, a real number written as text,
  // lands between the two groups of integer keys.
  for (size_t k = 0; k < kOneFieldKeys; ++k)
    ini.WriteInteger(s, kKXImageFields[k].name, r.*kKXImageFields[k].field);
  ini.WriteString(s, "MinSvetloPrisvitu", IniRealText(r.MinSvetloPrisvitu));
  for (size_t k = kOneFieldKeys; k < kKXImageFields.size(); ++k)
    ini.WriteInteger(s, kKXImageFields[k].name, r.*kKXImageFields[k].field);
  ini.WriteString(s, "HesloCfg", r.HesloCfg);
  ini.WriteString(s, "Popis", r.Popis);
  ini.WriteString(s, "TextHavarie", r.TextHavarie);
  for (size_t g = 0; g < r.DefinovanaBrana.size(); ++g)
    for (const GateField& f : kProjectGateFields)
      ini.WriteInteger(s, GateKey(g, f.name), r.DefinovanaBrana[g].*f.field);
  ini.WriteString(s, "Akce", ActionsToHex(r.Akce));
  // Index 0 of the key map is not stored: the bytes start at key 1, and the loader reads them into
  // the same place.
  WriteIniHexBytes(ini, s, "Tlacitka", &r.Tlacitka[1], int32_t(r.Tlacitka.size()) - 1);
  for (size_t i = 0; i < r.Pristupy.size(); ++i) {
    const TPristupKX& p = r.Pristupy[i];
    const int32_t n = int32_t(i);
    ini.WriteInteger(s, NumberedKey("Pristup", n) + "TypKodu", p.TypKodu);
    for (const AccessField& f : kProjectAccessFields) {
      if (f.field)
        ini.WriteInteger(s, NumberedKey("Pristup", n) + f.name, p.*f.field);
      else
        ini.WriteString(s, NumberedKey("Pristup", n) + f.name, p.Kod);
    }
  }
}

void LoadFromProjectIni(int32_t& id, TGensaLorvinKX& r, const IniFile& ini, const std::string& s) {
  // Must be read before the fields, because Kamera takes the ID as its default.
  id = ini.ReadInteger(s, "ID", 0);
  for (const KXImageField& f : kKXImageFields)
    r.*f.field = ini.ReadInteger(s, f.name, f.field == &TGensaLorvinKX::Kamera ? id : f.factory);
  r.MinSvetloPrisvitu = kSvetloDefault;
  // The default is set again on failure, so the field holds it whatever the reader left there.
  if (!ReadIniReal(ini.ReadString(s, "MinSvetloPrisvitu", ""), r.MinSvetloPrisvitu))
    r.MinSvetloPrisvitu = kSvetloDefault;
  // The panel keeps only what fits its field, and that is what opens it.
  r.HesloCfg = ReadProjectText(ini, s, "HesloCfg", DeviceList().DefaultPassword,
                               "Konfigurační heslo", size_t(kKXHesloBytes));
  r.Popis = ReadProjectText(ini, s, "Popis", kPopisDefault, "Popis", size_t(kKXPopisBytes));
  r.TextHavarie = ReadProjectText(ini, s, "TextHavarie", kHavarieDefault, "Text při havárii",
                                  size_t(kKXHavarieBytes));
  // A gate without stored values gets zeros, except for Tlacitko, which defaults to the gate's own
  // index: 2 for gate 2.
  for (size_t g = 0; g < r.DefinovanaBrana.size(); ++g)
    for (const GateField& f : kProjectGateFields)
      r.DefinovanaBrana[g].*f.field = ini.ReadInteger(
          s, GateKey(g, f.name), f.field == &TDefinovanaBrana::Tlacitko ? int32_t(g) : 0);
  r.Akce = ActionsFromHex(ini.ReadString(s, "Akce", ""));
  IdentityKeyMap(r.Tlacitka);
  // No default text: a missing or empty value keeps the identity map.
  if (!ini.ReadString(s, "Tlacitka", "").empty())
    ReadIniHexBytes(ini, s, "Tlacitka", &r.Tlacitka[1], int32_t(r.Tlacitka.size()) - 1, "");
  // Entries are appended below, so loading into a record that already has a list would otherwise
  // keep both.
  r.Pristupy.clear();
  // Numbering starts at 0 as in the save, and the test turns away only negative types: type 0 is
  // kept here, while it ends the list in the settings file.
  ReadProjectList(
      ini, s, "Pristup", "TypKodu", 0, -1, [](int32_t typ) { return typ < 0; },
      [&](int32_t n, int32_t typ) {
        TPristupKX p;
        p.TypKodu = typ;
        for (const AccessField& f : kProjectAccessFields) {
          if (f.field)
            p.*f.field = ini.ReadInteger(s, NumberedKey("Pristup", n) + f.name, 0);
          else
            p.Kod = ini.ReadString(s, NumberedKey("Pristup", n) + f.name, "");
        }
        r.Pristupy.push_back(std::move(p));
      });
}

// Packed values are spread over lines of their own: BitConfig1 becomes one line for each listed
// option, and an entry's Param becomes two.
std::string GensardCfgText(const TGensaLorvinKX& r, int32_t id,
                           const std::optional<PanelDateTime>& clock) {
  CfgWriter w;
  w.Line("DevID", id);
  for (size_t k = 0; k < kOneFieldKeys; ++k)
    w.Line(kKXImageFields[k].name, r.*kKXImageFields[k].field);
  w.Line("HlasitostMelodieLinky", r.HlasitostMelodieLinky);
  w.Line("MinSvetloPrisvitu", FloatToStrWrite(r.MinSvetloPrisvitu));
  w.Line("OpenAkce", r.OpenAkce);
  for (const CfgOption& o : kCfgOptions) w.Bit(o.key, r.BitConfig1, o.bit);
  w.Line("HesloCfg", r.HesloCfg);
  w.Line("Popis", r.Popis);
  w.Line("TextHavarie", r.TextHavarie);
  for (size_t g = 0; g < r.DefinovanaBrana.size(); ++g)
    for (const GateField& f : kCfgGateFields)
      w.Line("DefinovanaBrana" + std::to_string(g + 1) + f.name, r.DefinovanaBrana[g].*f.field);
  for (size_t k = 0; k < r.Akce.size(); ++k) {
    std::string hex;
    // Two digits for each value keep the positions fixed: 1 and 10 give 010A.
    for (int32_t v : r.Akce[k]) hex += IntToHex(v, 2);
    w.Line("Akce" + std::to_string(k), hex);
  }
  for (size_t i = 1; i < r.Tlacitka.size(); ++i)
    w.Line("Tlacitko" + std::to_string(i), r.Tlacitka[i]);
  for (size_t k = 0; k < r.Pristupy.size(); ++k) {
    const TPristupKX& p = r.Pristupy[k];
    const std::string key = "Pristup" + std::to_string(k);
    std::string code = p.Kod;
    if (p.TypKodu == kKXPasswordType) {
      code.clear();
      // Each byte becomes two digits, so the code 12 is written as 3132; the unsigned loop
      // variable keeps bytes from 0x80 up from turning negative. Codes of other types go out as
      // stored.
      for (unsigned char c : p.Kod) code += IntToHex(c, 2);
    }
    w.Line(key + ".Typ", p.TypKodu);
    w.Line(key + ".Kod", code);
    w.Line(key + ".Pristup", p.TypPristupu);
    w.Line(key + ".Info", p.Info);
    w.Line(key + ".IDBrany", p.Brana);
    // Param holds two numbers, the low byte for the gate and the rest for the card: 0x1234 gives
    // 52 and 18. The shift below is done unsigned so that a negative Param brings in zeros: -1
    // gives 255 and 16777215.
    w.Line(key + ".ParamBrany", p.Param & 0xFF);
    w.Line(key + ".ParamKarty", int32_t(uint32_t(p.Param) >> 8));
    w.Line(key + ".Skupina", p.Skupina);
  }
  w.Clock(clock);
  return w.Text();
}

}  // namespace vemo
