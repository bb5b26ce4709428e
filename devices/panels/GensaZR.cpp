/*
 * Translates the record TGensa7Y to and from the panel's memory image, the form's texts and a
 * project section, and the form's texts to and from a settings file. Tables of member pointers are
 * shared by the two directions of a conversion, which keeps them in step. Data bound for a panel
 * goes from texts through ValidateGensaZRFields into the record and then through EncodeGensaZR
 * into the image; the way back is ReadGensaZRMemory, DecodeGensaZR and GensaZRToFields.
 * MakeGensaZRFamily wraps these functions in callbacks for the device registry.
 */
#include "devices/panels/GensaZR.h"

#include <algorithm>

#include "buslink/Codecs.h"
#include "buslink/IniHex.h"
#include "buslink/Ports.h"
#include "devices/common/DeviceFormCommands.h"
#include "devices/panels/PanelCommon.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/Project.h"
#include "mainwindow/ProjectTexts.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"
#include "platform/Utf8.h"

namespace vemo {

namespace {

using ZR = TGensa7Y;

// One byte each in the EEPROM image.
constexpr EepromByteField<ZR> kZREepromFields[] = {
    {&ZR::Zamek, 1},
    {&ZR::DelkaHovoru, 2},
    {&ZR::DobaVarovani, 3},
    {&ZR::CasDoVolby, 4},
    {&ZR::ZvukZamku, 5},
    {&ZR::CasHesla, 6},
    {&ZR::DobaVyzvaneni, 7},
    {&ZR::MaxPresmer, 8},
    {&ZR::PriblizeniOn, 9},
    {&ZR::PriblizeniOff, 10},
    {&ZR::DobaPodsvetleni, 11},
    {&ZR::Kamera, 12},
    {&ZR::PocetI2CTlacitek, 13},
    {&ZR::AdresaI2CTlacitek, 14},
    {&ZR::Skupina, 15},
    {&ZR::VemoDevice, 16},
    {&ZR::MinNumber, 17},
    {&ZR::MaxNumber, 18},
    {&ZR::JasPodsvetleni, 19},
    {&ZR::Volby, 20},
    {&ZR::ZruseniVolani, 21},
    {&ZR::Priorita, 22},
    {&ZR::MinVolaniJako, 28},
    {&ZR::MaxVolaniJako, 29},
    {&ZR::CisloVolaniJako, 30},
};
// Each of these numbers takes two bytes, low byte first, filling 24-25 and 26-27, so they cannot
// go through the one-byte table. For example 999 is stored as 231, 3, because 231 + 256 * 3 = 999.
constexpr size_t kMinVirtualAt = 24, kMaxVirtualAt = 26;

// Project keys in the order they are written, with the value a missing key
// loads.
constexpr ProjectIntKey<ZR> kZRProjectKeys[] = {
    {"AdresaI2CTlacitek", &ZR::AdresaI2CTlacitek, 32},
    {"CasDoVolby", &ZR::CasDoVolby, 30},
    {"CasHesla", &ZR::CasHesla, 100},
    {"CasPodsvetleni", &ZR::DobaPodsvetleni, 10},
    {"Config", &ZR::Volby, 1},
    {"DobaHovoru", &ZR::DelkaHovoru, 120},
    {"DobaVarobani", &ZR::DobaVarovani, 3},
    {"DobaVyzvaneni", &ZR::DobaVyzvaneni, 30},
    {"DobaZamku", &ZR::Zamek, 30},
    {"VemoDevice", &ZR::VemoDevice, 0},
    {"JasPodsvetleni", &ZR::JasPodsvetleni, 128},
    {"Kamera", &ZR::Kamera, 0},
    {"MaxNumber", &ZR::MaxNumber, 255},
    {"MinNumber", &ZR::MinNumber, 0},
    {"PocetI2CTlacitek", &ZR::PocetI2CTlacitek, 1},
    {"PocetPresmerovani", &ZR::MaxPresmer, 5},
    {"PriblizeniOff", &ZR::PriblizeniOff, 5},
    {"PriblizeniOn", &ZR::PriblizeniOn, 15},
    {"Skupina", &ZR::Skupina, 0},
    {"VirtualMaxNumber", &ZR::MaxVirtualniCislo, 0},
    {"VirtualMinNumber", &ZR::MinVirtualniCislo, 65535},
    {"ZvukZamku", &ZR::ZvukZamku, 7},
    {"Priorita", &ZR::Priorita, 10},
    {"MinCallAs", &ZR::MinVolaniJako, 255},
    {"MaxCallAs", &ZR::MaxVolaniJako, 0},
    {"CasZruseniVolani", &ZR::ZruseniVolani, 30},
};
// Kept so that a reopened project writes the panel what it holds.
constexpr const char* kCisloVolaniJakoKey = "CisloVolaniJako";

// --- the settings file
using F = GensaZRFields;
struct SettingsText {
  const char* section;
  const char* key;
  std::string F::*field;
};
// The key strings are the file format: after renaming one, existing files load as if the key were
// missing, and the field keeps its previous text.
constexpr SettingsText kVolaniTexts[] = {
    {kVolani, "DobaVyzvaneni", &F::Vyzvaneni},
    {kVolani, "DelkaHovoru", &F::Hovor},
    {kVolani, "DobaVarovani", &F::Varovani},
    {kVolani, "Skupina", &F::Skupina},
    {kVolani, "MaxPresmer", &F::MaxPresmer},
    {kVolani, "Kamera", &F::Kamera},
    {kVolani, "MinVirtualniCislo", &F::MinVirtual},
    {kVolani, "MaxVirtualniCislo", &F::MaxVirtual},
    {kVolani, "Priorita", &F::Priorita},
    {kVolani, "MinVolaniJako", &F::MinCallAs},
    {kVolani, "MaxVolaniJako", &F::MaxCallAs},
    {kVolani, "CisloVolaniJako", &F::CallAsDevice},
    {kVolani, "Popis", &F::Popis},
    {kVolani, "HesloCfg", &F::HesloCfg},
};
struct SettingsBool {
  const char* key;
  bool F::*field;
};
constexpr SettingsBool kVolaniBools[] = {{"ZrusitHovor", &F::ZrusitHovor},
                                         {"PresmerovaniJako", &F::PresmerujJako},
                                         {"PrepocitatKlavesnici", &F::PrepocitatKlavesnici}};
// The dial time goes under the accented name, its neighbours under the plain one.
constexpr SettingsText kOtherTexts[] = {
    {"Klávesnice", "CasDoVolby", &F::CasDoVolby},
    {"Klavesnice", "MinNumber", &F::MinNumber},
    {"Klavesnice", "MaxNumber", &F::MaxNumber},
    {"Klavesnice", "CasHesla", &F::CasHesla},
    {"Vstup", "Zamek", &F::Zamek},
};
constexpr SettingsText kHardwareTexts[] = {
    {kHardware, "AdresaI2CTlacitek", &F::AdresaTlacitek},
    {kHardware, "PocetI2CTlacitek", &F::PocetTlacitek},
    {kHardware, "PriblizeniOn", &F::PriblizeniOn},
    {kHardware, "PriblizeniOff", &F::PriblizeniOff},
    {kHardware, "DobaPodsvetleni", &F::DobaPodsvetleni},
    {kHardware, "JasPodsvetleni", &F::JasPodsvetleni},
    {"Zakladni", "VemoDevice", &F::VemoDevice},
};
}  // namespace

// Members not assigned here keep the struct's zero initialisers, among them MaxVirtualniCislo,
// MinVolaniJako and MaxVolaniJako, and the access list is empty. A project with missing keys loads
// different values, since kZRProjectKeys carries its own fallbacks, such as 65535 instead of 999
// for MinVirtualniCislo.
TGensa7Y GensaZRDefaults(const std::string& password) {
  TGensa7Y r;
  // Tenths of a second: 30 is 3 s on the form. CasDoVolby, CasHesla and ZruseniVolani use the same
  // scale, while DelkaHovoru and DobaVyzvaneni are whole seconds.
  r.Zamek = 30;
  r.DelkaHovoru = 120;
  r.DobaVarovani = 3;
  r.CasDoVolby = 30;
  r.ZvukZamku = 7;
  r.CasHesla = 100;
  r.DobaVyzvaneni = 30;
  r.MaxPresmer = 5;
  r.PriblizeniOn = 15;
  r.PriblizeniOff = 5;
  r.DobaPodsvetleni = 10;
  r.JasPodsvetleni = 128;
  r.PocetI2CTlacitek = 1;
  r.AdresaI2CTlacitek = 0x20;
  r.MaxNumber = 255;
  r.Volby = kZRZrusitHovor;
  r.MinVirtualniCislo = 999;
  r.ZruseniVolani = 30;
  r.Priorita = 10;
  IdentityKeyMap(r.Klavesnice);
  r.Popis = "GensaZR";
  r.HesloCfg = password;
  return r;
}

// The record is filled in place, and what the image lacks stays as it was: a short EEPROM skips
// the parameters and both texts, a short FLASH skips the tail of the map and the actions. The
// access list is the exception, being replaced on each call.
std::string DecodeGensaZR(const TDevMemory& image, TGensa7Y& r) {
  const std::vector<uint8_t>& e = image.Eeprom;
  if (e.size() >= size_t(kZREepromSize)) {
    for (const auto& f : kZREepromFields) r.*f.field = e[f.at];
    r.MinVirtualniCislo = e[kMinVirtualAt] + 256 * e[kMinVirtualAt + 1];
    r.MaxVirtualniCislo = e[kMaxVirtualAt] + 256 * e[kMaxVirtualAt + 1];
    r.HesloCfg = NonZeroBytesToString(&e[kZRHesloAt], kZRTextBytes);
    // Erased EEPROM cells read as 0xFF, so a first byte of 0xFF is taken as no password set. The
    // cast is needed because plain char may be signed, and 0xFF would then compare as -1.
    if (!r.HesloCfg.empty() && uint8_t(r.HesloCfg[0]) == 0xFF) r.HesloCfg.clear();
    r.Popis = NonZeroBytesToString(&e[kZRPopisAt], kZRTextBytes);
  }
  const std::vector<uint8_t>& fl = image.Flash;
  std::copy_n(fl.begin(), std::min(fl.size(), r.Klavesnice.size()), r.Klavesnice.begin());
  for (size_t k = 0; k < r.Akce.size(); ++k)
    for (size_t v = 0; v < r.Akce[k].size(); ++v) {
      // Row k holds eight consecutive bytes: k = 2, v = 3 gives 256 + 16 + 3 = 275. The size test
      // is made per byte, so a cut-off image still fills what it can.
      const size_t at = size_t(kZRActionsAt) + 8 * k + v;
      if (at < fl.size()) r.Akce[k][v] = fl[at];
    }
  r.Pristupy = DecodeCodeRecords(fl, kZRCodesAt);
  return r.Popis;
}

// The three FLASH parts are appended one after another without offsets, so kZRActionsAt and
// kZRCodesAt hold only while the map has 256 entries and the actions come to 64 bytes. Changing
// the order or a size here shifts everything behind it.
TDevMemory EncodeGensaZR(const TGensa7Y& r) {
  TDevMemory m;
  // The zero fill matters: bytes 23 and 31 belong to no field and go out as 0.
  m.Eeprom.assign(size_t(kZREepromSize), 0);
  // The ranges checked in ValidateGensaZRFields matter here: only the low eight bits survive the
  // cast, so 300 would be stored as 44.
  for (const auto& f : kZREepromFields) m.Eeprom[f.at] = uint8_t(r.*f.field);
  m.Eeprom[kMinVirtualAt] = uint8_t(r.MinVirtualniCislo);
  m.Eeprom[kMinVirtualAt + 1] = uint8_t(r.MinVirtualniCislo >> 8);
  m.Eeprom[kMaxVirtualAt] = uint8_t(r.MaxVirtualniCislo);
  m.Eeprom[kMaxVirtualAt + 1] = uint8_t(r.MaxVirtualniCislo >> 8);
  StringToBytes(r.Popis, &m.Eeprom[kZRPopisAt], kZRTextBytes);
  StringToBytes(r.HesloCfg, &m.Eeprom[kZRHesloAt], kZRTextBytes);
  m.Flash.assign(r.Klavesnice.begin(), r.Klavesnice.end());
  for (const TActionRow& row : r.Akce)
    for (int32_t v : row) m.Flash.push_back(uint8_t(v));
  AppendCodeRecords(m.Flash, r.Pristupy);
  return m;
}

// Produces the texts that ValidateGensaZRFields parses back, so scale and number base must agree
// in both: tenths for four of the times, hex for the I2C address, plain decimal for the other
// numbers. A new field needs a line in each function.
GensaZRFields GensaZRToFields(const TGensa7Y& r) {
  GensaZRFields f;
  auto n = [](int32_t v) { return std::to_string(v); };
  f.Vyzvaneni = n(r.DobaVyzvaneni);
  f.Hovor = n(r.DelkaHovoru);
  f.Varovani = n(r.DobaVarovani);
  f.Skupina = n(r.Skupina);
  f.MaxPresmer = n(r.MaxPresmer);
  f.Kamera = n(r.Kamera);
  f.MinVirtual = n(r.MinVirtualniCislo);
  f.MaxVirtual = n(r.MaxVirtualniCislo);
  f.Priorita = n(r.Priorita);
  f.ZruseniVolani = ScaledText(r.ZruseniVolani, 10);
  f.MinCallAs = n(r.MinVolaniJako);
  f.MaxCallAs = n(r.MaxVolaniJako);
  f.CallAsDevice = n(r.CisloVolaniJako);
  f.Popis = r.Popis;
  f.HesloCfg = r.HesloCfg;
  f.CasDoVolby = ScaledText(r.CasDoVolby, 10);
  f.CasHesla = ScaledText(r.CasHesla, 10);
  f.Zamek = ScaledText(r.Zamek, 10);
  f.MinNumber = n(r.MinNumber);
  f.MaxNumber = n(r.MaxNumber);
  f.PriblizeniOn = n(r.PriblizeniOn);
  f.PriblizeniOff = n(r.PriblizeniOff);
  f.DobaPodsvetleni = n(r.DobaPodsvetleni);
  f.JasPodsvetleni = n(r.JasPodsvetleni);
  f.VemoDevice = n(r.VemoDevice);
  f.PocetTlacitek = n(r.PocetI2CTlacitek);
  f.AdresaTlacitek = IntToHex(r.AdresaI2CTlacitek, 2);
  f.ZvukZamku = r.ZvukZamku;
  // Volby packs three flags: a value of 5 is 1 + 4 and sets ZrusitHovor and PrepocitatKlavesnici
  // but not PresmerujJako.
  f.ZrusitHovor = (r.Volby & kZRZrusitHovor) != 0;
  f.PresmerujJako = (r.Volby & kZRPresmerovaniJako) != 0;
  f.PrepocitatKlavesnici = (r.Volby & kZRPrepocitatKlavesnici) != 0;
  return f;
}

bool ValidateGensaZRFields(const GensaZRFields& f, TGensa7Y& out) {
  // Parsing goes into a copy, and `out` is assigned once, at the end. A failure halfway therefore
  // cannot leave some of the new values in the caller's record, and members the form does not show
  // come through unchanged.
  TGensa7Y r = out;
  struct Int {
    const std::string& text;
    int32_t min, max;
    const char* message;
    int32_t& value;
  };
  auto all = [](std::initializer_list<Int> list) {
    for (const Int& i : list)
      if (!ReadFormInteger(i.text, i.min, i.max, i.message, i.value)) return false;
    return true;
  };
  if (!all({
          {f.Vyzvaneni, 1, 255, "Chybně zadaná doba vyzvánění (1-255)", r.DobaVyzvaneni},
          {f.Hovor, 1, 255, "Chybně zadaná maximální délka hovoru (1-255)", r.DelkaHovoru},
          {f.Varovani, 1, 255, "Chybně zadaná doba varování (1-255)", r.DobaVarovani},
          {f.Priorita, 0, 255, "Chybně zadaná priorita (0-255)", r.Priorita},
          {f.Skupina, 0, 255, "Chybně zadaná doba skupina (0-255)", r.Skupina},
          {f.MaxPresmer, 0, 255, "Chybně zadaný počet přesměrování (0-255)", r.MaxPresmer},
          {f.Kamera, 0, 255, "Chybně zadané ID kamery (0-255)", r.Kamera},
          {f.MinVirtual, 0, 65535, "Chybně zadané minimální virtuální číslo (0-65535)",
           r.MinVirtualniCislo},
          {f.MaxVirtual, 0, 65535, "Chybně zadané maximální virtuální číslo (0-65535)",
           r.MaxVirtualniCislo},
          {f.MinCallAs, 0, 255, "Chybně zadané minimální volání jako (0-255)", r.MinVolaniJako},
          {f.MaxCallAs, 0, 255, "Chybně zadané maximální volání jako (0-255)", r.MaxVolaniJako},
          {f.CallAsDevice, 0, 255, "Chybně zadané číslo pro volání jako (0-255)",
           r.CisloVolaniJako},
      }))
    return false;
  // No length check is made here; ZmenitButtonClick checks both texts against the 16-byte fields
  // and then replaces them with the device's own bytes.
  r.Popis = f.Popis;
  r.HesloCfg = f.HesloCfg;
  // The limits are in the scaled unit, tenths: 1 to 250 stands for 0.1 to 25 s, and an entry of 3
  // becomes 30.
  if (!ReadFormTypedScaled(f.CasDoVolby, 10, 1, 250, "Chybně zadaný čas do volby (0.1-25)",
                           r.CasDoVolby))
    return false;
  // Built from scratch out of the three flags, so any other bit that Volby held is cleared when
  // the form is accepted.
  r.Volby = (f.ZrusitHovor ? kZRZrusitHovor : 0) | (f.PresmerujJako ? kZRPresmerovaniJako : 0) |
            (f.PrepocitatKlavesnici ? kZRPrepocitatKlavesnici : 0);
  if (!ReadFormTypedScaled(f.Zamek, 10, 1, 250, "Chybně zadaná doba otevření zámku (1-25)",
                           r.Zamek) ||
      !ReadFormScaled(f.CasHesla, 10, 0, 255, "Chybně zadaný čas hesla (0-25.5)", r.CasHesla) ||
      !all({{f.MinNumber, 0, 255, "Chybně zadané minimální číslo (0-255)", r.MinNumber},
            {f.MaxNumber, 0, 255, "Chybně zadané maximální číslo (0-255)", r.MaxNumber}}) ||
      !ReadFormScaled(f.ZruseniVolani, 10, 1, 255, "Chybně zadaný čas zrušení volání (0.1-25.5)",
                      r.ZruseniVolani))
    return false;
  r.ZvukZamku = f.ZvukZamku;
  if (!all(
          {{f.PriblizeniOn, 1, 255, "Chybně zadaný čas zapnutí přiblížení (1-255)", r.PriblizeniOn},
           {f.PriblizeniOff, 0, 255, "Chybně zadaný čas vypnutí přiblížení (0-255)",
            r.PriblizeniOff}}))
    return false;
  // Needs both proximity values already parsed, which is why it follows their block.
  if (!CheckProximityOrder(r.PriblizeniOn, r.PriblizeniOff)) return false;
  if (!all(
          {{f.DobaPodsvetleni, 1, 255, "Chybně zadaná doba podsvětlení (1-255)", r.DobaPodsvetleni},
           {f.JasPodsvetleni, 1, 128, "Chybně zadaný jas podsvětlení (1-128)", r.JasPodsvetleni}}))
    return false;
  if (!ReadI2CBoards(f.AdresaTlacitek, f.PocetTlacitek, r.AdresaI2CTlacitek, r.PocetI2CTlacitek))
    return false;
  if (!ReadFormInteger(f.VemoDevice, 0, 255, "Chybně zadané zařízení Vemo (0-255), 0 = nepoužito",
                       r.VemoDevice))
    return false;
  out = std::move(r);
  return true;
}

// ReadPanelMemory reports the step it stopped at, and each step has its own message. Done leaves
// the switch and reaches the empty string.
std::string ReadGensaZRMemory(int32_t id, TDevMemory& image) {
  switch (ReadPanelMemory(id, kZREepromSize, kZRCodesAt, image)) {
    case PanelReadStep::Eeprom:
      return kZRReadEepromText;
    case PanelReadStep::Flash:
      return kZRReadFlashText;
    case PanelReadStep::Codes:
      return kZRReadCodesText;
    case PanelReadStep::Done:
      break;
  }
  return {};
}

// The texts are written as they stand, without parsing or range checks; those come when the values
// are accepted on the form.
void SaveGensaZRSettings(IniFile& ini, const GensaZRFields& f, const GensaZRTables& t) {
  for (const SettingsText& k : kVolaniTexts) ini.WriteString(k.section, k.key, f.*k.field);
  for (const SettingsBool& k : kVolaniBools) ini.WriteBool(kVolani, k.key, f.*k.field);
  for (const SettingsText& k : kOtherTexts) ini.WriteString(k.section, k.key, f.*k.field);
  ini.WriteInteger(kVstup, "ZvukZamku", f.ZvukZamku);
  for (const SettingsText& k : kHardwareTexts) ini.WriteString(k.section, k.key, f.*k.field);
  SavePanelSettingsTables(ini, t);
}

void LoadGensaZRSettings(const IniFile& ini, GensaZRFields& f, GensaZRTables& t) {
  auto text = [&](const SettingsText& k) {
    f.*k.field = ini.ReadString(k.section, k.key, f.*k.field);
  };
  for (const SettingsText& k : kVolaniTexts) text(k);
  for (const SettingsBool& k : kVolaniBools) f.*k.field = ini.ReadBool(kVolani, k.key, f.*k.field);
  for (const SettingsText& k : kOtherTexts) text(k);
  f.ZvukZamku = ini.ReadInteger(kVstup, "ZvukZamku", f.ZvukZamku);
  for (const SettingsText& k : kHardwareTexts) text(k);
  LoadPanelSettingsTables(ini, t, false);
}

// Popis is not written here, because loading takes it from the entry. An entry that holds another
// record type writes nothing.
void SaveGensaZRProject(const TZarizeni& entry, IniFile& ini, const std::string& s) {
  const TGensa7Y* r = entry.Record<TGensa7Y>();
  if (!r) return;
  for (const auto& k : kZRProjectKeys) ini.WriteInteger(s, k.key, r->*k.field);
  SaveProjectAccessList(ini, s, r->Pristupy);
  // Starts at index 1: entry 0 is not stored and comes back from IdentityKeyMap on load. With 256
  // entries that makes 255 bytes.
  WriteIniHexBytes(ini, s, kTlacitkaKey, &r->Klavesnice[1], int32_t(r->Klavesnice.size()) - 1);
  ini.WriteString(s, kAkceKey, ActionsToHex(r->Akce));
  ini.WriteInteger(s, kCisloVolaniJakoKey, r->CisloVolaniJako);
  ini.WriteString(s, kHesloKey, r->HesloCfg);
}

void LoadGensaZRProject(TZarizeni& entry, const IniFile& ini, const std::string& s) {
  TGensa7Y* r = entry.Record<TGensa7Y>();
  if (!r) return;
  // A missing key gets the table's fallback, not the record's present value as with the settings
  // file, so nothing of these fields' earlier contents survives.
  for (const auto& k : kZRProjectKeys) r->*k.field = ini.ReadInteger(s, k.key, k.def);
  r->Pristupy = LoadProjectAccessList(ini, s);
  // Has to run before the hex read, which starts at entry 1 and would otherwise overwrite nothing
  // but leave entry 0 with its old value.
  IdentityKeyMap(r->Klavesnice);
  // No default text: a missing or empty value keeps the identity map.
  if (!ini.ReadString(s, kTlacitkaKey, "").empty())
    ReadIniHexBytes(ini, s, kTlacitkaKey, &r->Klavesnice[1], int32_t(r->Klavesnice.size()) - 1, "");
  r->Akce = ActionsFromHex(ini.ReadString(s, kAkceKey, ""));
  r->CisloVolaniJako = ini.ReadInteger(s, kCisloVolaniJakoKey, 0);
  // The frame holds the description; the password is the panel's.
  r->Popis = KeepProjectText(entry.Popis, "Popis", size_t(kZRTextBytes));
  // The panel keeps only what fits its field, and that is what opens it.
  r->HesloCfg = ReadProjectText(ini, s, kHesloKey, entry.HesloCfg, "Konfigurační heslo",
                                size_t(kZRTextBytes));
  entry.HesloCfg = r->HesloCfg;
}

bool WriteGensaZRDevice(int32_t index) {
  if (index < 0 || index >= int32_t(Devices().size())) return false;
  const TZarizeni& e = Devices()[size_t(index)];
  const TGensa7Y* r = e.Record<TGensa7Y>();
  if (!r) return false;
  // The ID is passed twice because the panel keeps its ID here; the form's write can pass a new
  // one.
  const std::string failed = WritePanelMemory(e.ID, e.ID, EncodeGensaZR(*r));
  return failed.empty() || WriterFailed(failed, false);
}

DeviceFamily MakeGensaZRFamily() {
  DeviceFamily f;
  f.name = "TGensa7Y";
  f.typeCodes = {kGensaZRType};
  // The password is looked up when the callback runs, not when the family is built, so a default
  // changed in between still reaches new entries.
  f.newRecord = [](int32_t) { return MakeRecord(GensaZRDefaults(DeviceList().DefaultPassword)); };
  f.emptyRecord = [](int32_t) { return MakeRecord<TGensa7Y>(); };
  f.read = [](int32_t, int32_t id, int32_t, DeviceReadData& data) {
    return ReadGensaZRMemory(id, data.Image).empty();
  };
  f.decode = [](TZarizeni& e, int32_t, const DeviceReadData& data, std::string& popis) {
    // With another record type in the entry, `popis` keeps the text the caller put there.
    if (TGensa7Y* r = e.Record<TGensa7Y>()) popis = DecodeGensaZR(data.Image, *r);
  };
  f.write = [](int32_t index) { return WriteGensaZRDevice(index); };
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    SaveGensaZRProject(e, ini, s);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    LoadGensaZRProject(e, ini, s);
  };
  f.exportedCodes = &PanelPasswordCodes<TGensa7Y>;
  return f;
}

}  // namespace vemo
