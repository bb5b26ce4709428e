// The Gensa Lorvin form's settings file.
#include "devices/panels/GensaLorvin.h"
#include "devices/panels/PanelCommon.h"
#include "platform/IniFile.h"

namespace vemo {

namespace {
constexpr const char* kZakladni = "Zakladni";
// Names for the last column of the table below, which decides whether a key is kept in Flags or in
// Texts.
constexpr bool kFlag = true, kText = false;
}  // namespace

// Ties each key of the settings file to a form control, and both saving and loading walk this one
// table. Key and control names often differ, as with "ZrusitHovorTelefonu" and "AutoHangCB", so
// neither can be derived from the other. Renaming a key makes the value in existing files go
// unread. The array size has to follow the number of rows: too small does not compile, too large
// leaves blank entries that the loops would still visit.
const std::array<GensaLorvinSettingsKey, 66> kGensaLorvinSettingsKeys = {{
    {kZakladni, "CasZakmitu", "ZakmitEdit", kText},
    {kZakladni, "HlasitostInfo", "HlasitostInfoEdit", kText},
    {kZakladni, "Kamera", "KameraEdit", kText},
    {kZakladni, "CasPriblizeni", "CasPriblizeniEdit", kText},
    {kZakladni, "PriblizeniOn", "PriblizeniOnEdit", kText},
    {kZakladni, "PriblizeniOff", "PriblizeniOffEdit", kText},
    {kZakladni, "DobaPodsvetleni", "DobaPodsvetleniEdit", kText},
    {kZakladni, "VypinatKameru", "VypinatKameruCB", kFlag},
    {kZakladni, "VypinatPrisvetleni", "VypinatLEDKamCB", kFlag},
    {kZakladni, "SystemVemo", "SystemVemoCB", kFlag},
    {kZakladni, "PovolitKonfiguraciSD", "PovolitKonfiguraciSDCB", kFlag},
    {kZakladni, "PowerSave", "PowerSaveCB", kFlag},
    {kZakladni, "ZrusitHovorTelefonu", "AutoHangCB", kFlag},
    {kZakladni, "InfomaceVemo", "VemoInfoCB", kFlag},
    {kZakladni, "ZpozdeneZapnuti", "ZpozdeneZapnutiCB", kFlag},
    {kZakladni, "VemoDevice", "VemoDeviceEdit", kText},
    {kZakladni, "MaxJas", "MaxJasEdit", kText},
    {kZakladni, "SkupinaHavarie", "SkupinaHavarieEdit", kText},
    {kZakladni, "Havarie", "HavarieEdit", kText},
    {kZakladni, "Popis", "PopisEdit", kText},
    {kZakladni, "HesloCfg", "HesloCfgEdit", kText},
    {kVolani, "DobaVyzvaneni", "VyzvaneniEdit", kText},
    {kVolani, "DelkaHovoru", "HovorEdit", kText},
    {kVolani, "DobaVarovani", "VarovaniEdit", kText},
    {kVolani, "MaxPresmer", "MaxPresmerEdit", kText},
    {kVolani, "Group", "GroupEdit", kText},
    {kVolani, "ZruseniVolani", "ZruseniVolaniEdit", kText},
    {kVolani, "MonitorID", "MonitorIDEdit", kText},
    {kVolani, "MinVirtualniCislo", "MinVirtualEdit", kText},
    {kVolani, "MaxVirtualniCislo", "MaxVirtualEdit", kText},
    {kVolani, "MinVolaniJako", "MinCallAsEdit", kText},
    {kVolani, "MaxVolaniJako", "MaxCallAsEdit", kText},
    {kVolani, "CisloVolaniJako", "CallAsDeviceEdit", kText},
    {kVolani, "RealneVyzvaneni", "RealneVyzvaneniCB", kFlag},
    {kVolani, "PresmerovaniJako", "PresmerujJakoCB", kFlag},
    {kVolani, "Priorita", "PrioritaEdit", kText},
    {kVolani, "PrioritaZruseni", "PrioritaZruseniEdit", kText},
    {kKlavesnice, "CasDoVolby", "CasDoVolbyEdit", kText},
    {kKlavesnice, "AdresaI2CTlacitek", "AdresaTlacitekEdit", kText},
    {kKlavesnice, "PocetI2CTlacitek", "PocetTlacitekEdit", kText},
    {kKlavesnice, "CasHesla", "CasHeslaEdit", kText},
    {kKlavesnice, "CasDispleje", "CasDisplejeEdit", kText},
    {kKlavesnice, "MinNumber", "MinNumberEdit", kText},
    {kKlavesnice, "MaxNumber", "MaxNumberEdit", kText},
    {kKlavesnice, "PrepocitatKlavesnici", "PrepocitatKlavesniciCB", kFlag},
    {kVstup, "Zamek", "ZamekEdit", kText},
    {kVstup, "VyberZamku", "VyberZamkuEdit", kText},
    {kVstup, "Brana1TL", "Brana1TLEdit", kText},
    {kVstup, "Brana2TL", "Brana2TLEdit", kText},
    {kVstup, "ZamekTL", "ZamekTLEdit", kText},
    {kVstup, "CasBrany", "CasBranyEdit", kText},
    {kVstup, "UkladaniCislaKaret", "SaveCardNumCB", kFlag},
    {kVstup, "UkladaniIDKaret", "SaveCardIDCB", kFlag},
    {kVstup, "UkladaniJmenaKaret", "SaveCardNameCB", kFlag},
    {kVstup, "PouzitSeznamSD", "PouzitPristupSDCB", kFlag},
    {kVstup, "InverzniZamek", "InverzniZamekCB", kFlag},
    {kVstup, "OznamovatJenZamek", "OznamovatJenZamekCB", kFlag},
    {kVstup, "ZmenaOteviraniCipy", "ZmenaOteviraniCipyCB", kFlag},
    {kVstup, "VemoMin", "VemoMinEdit", kText},
    {kVstup, "VemoMax", "VemoMaxEdit", kText},
    {kVstup, "B1ID", "B1IDEdit", kText},
    {kVstup, "B2ID", "B2IDEdit", kText},
    {kVstup, "OtevreniKartou", "OtevreniKartouCB", kText},
    {kVstup, "ZmenaOtevirani", "ZmenaOteviraniEdit", kText},
    {kVstup, "AutoOpen", "AutoOpenEdit", kText},
    {kVstup, "AutoDoors", "AutoDoorsEdit", kText},
}};

// Stores what the controls show, not the checked record: a time typed as "2.5" is saved as "2.5"
// and not as 25 tenths. Text that the form's checks would refuse can therefore end up in a file.
void SaveGensaLorvinSettings(IniFile& ini, const GensaLorvinSettings& s) {
  for (const GensaLorvinSettingsKey& k : kGensaLorvinSettingsKeys) {
    if (k.flag) {
      // `s` is const, so the lookup uses find, as operator[] would have to insert. A control
      // missing from the map is written as false, and below as an empty text, which keeps the
      // file's set of keys complete.
      const auto it = s.Flags.find(k.control);
      ini.WriteBool(k.section, k.key, it != s.Flags.end() && it->second);
    } else {
      const auto it = s.Texts.find(k.control);
      ini.WriteString(k.section, k.key, it != s.Texts.end() ? it->second : std::string());
    }
  }
  SavePanelSettingsTables(ini, s.Tables);
}

// Lays a file over the settings already in `s`. A key the file lacks keeps its present value, so a
// caller wanting plain defaults has to set them beforehand.
void LoadGensaLorvinSettings(const IniFile& ini, GensaLorvinSettings& s) {
  for (const GensaLorvinSettingsKey& k : kGensaLorvinSettingsKeys) {
    if (k.flag) {
      // operator[] adds a missing control as false, and as an empty string in the text branch.
      // After loading, both maps hold an entry for each control of the table.
      bool& v = s.Flags[k.control];
      // The current value is passed as the default and the result goes back through the reference,
      // straight into the map.
      v = ini.ReadBool(k.section, k.key, v);
    } else {
      std::string& v = s.Texts[k.control];
      v = ini.ReadString(k.section, k.key, v);
    }
  }
  LoadPanelSettingsTables(ini, s.Tables, true);
}

}  // namespace vemo
