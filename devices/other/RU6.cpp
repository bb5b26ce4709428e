/*
 * Converts the RU6 parameter record to and from two stored forms: the 168-byte EEPROM image with
 * its code table in FLASH, and a section of the project file. The table kFields drives the integer
 * fields in both directions, while arrays, texts and the code table are handled one by one beside
 * it. DecodeRU6 also hands the password it finds to the login state returned by RU6Access, which
 * the form uses for later transfers. The ID is not part of the record: EncodeRU6 gets it as an
 * argument and DecodeRU6 does not read it back.
 */
#include "devices/other/RU6.h"

#include <algorithm>
#include <cstring>

#include "buslink/IniHex.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ProjectTexts.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"
#include "platform/Utf8.h"

namespace vemo {

namespace {

// The 32-bit fields in the record's order: project key, EEPROM address and
// width in bytes (16-bit values little-endian).
struct FieldPlace {
  const char* key;
  int32_t TRU6::*field;
  int32_t address;
  int32_t width;
};

// Encode, decode, save and load loop over this table, so a new integer field needs one row here,
// with an address no other row or array uses. Bytes 54, 55, 86 and 87 belong to nothing and stay 0
// in the image.
constexpr FieldPlace kFields[] = {
    {"Oznamovat", &TRU6::Oznamovat, 1, 1},
    {"CasZakmitu", &TRU6::CasZakmitu, 6, 1},
    {"NegaceVstupu", &TRU6::NegaceVstupu, 7, 1},
    {"Sifrovani", &TRU6::Sifrovani, 8, 1},
    {"PristupZamku", &TRU6::PristupZamku, 9, 1},
    {"CasRele1", &TRU6::CasRele1, 2, 2},
    {"CasRele2", &TRU6::CasRele2, 4, 2},
    {"CasZmeny", &TRU6::CasZmeny, 16, 2},
    {"Config", &TRU6::Config, 20, 2},
    {"Casovac1", &TRU6::Casovac1, 40, 2},
    {"Casovac2", &TRU6::Casovac2, 42, 2},
    {"ReleCode", &TRU6::ReleCode, 10, 1},
    {"ReleCodeOK", &TRU6::ReleCodeOK, 11, 1},
    {"ReleTelefon", &TRU6::ReleTelefon, 12, 1},
    {"ReleCall", &TRU6::ReleCall, 13, 1},
    {"PrideleniKodu", &TRU6::PrideleniKodu, 14, 1},
    {"Group", &TRU6::Group, 15, 1},
    {"PocetOpakovani", &TRU6::PocetOpakovani, 18, 1},
    {"DobaOpakovani", &TRU6::DobaOpakovani, 19, 1},
    {"ReleAlarm", &TRU6::ReleAlarm, 22, 1},
    {"ReleAlarmDis", &TRU6::ReleAlarmDis, 23, 1},
    {"PocetAlarmu", &TRU6::PocetAlarmu, 24, 1},
    {"IDRusiAlarm", &TRU6::IDRusiAlarm, 25, 1},
    {"AktivaceAlarmu", &TRU6::AktivaceAlarmu, 26, 1},
    {"AlarmInputs", &TRU6::AlarmInputs, 27, 1},
    {"EnterInputs", &TRU6::EnterInputs, 28, 1},
    {"Sirena", &TRU6::Sirena, 29, 1},
    {"ZapomenoutSirenu", &TRU6::ZapomenoutSirenu, 52, 1},
    {"Z1Inputs1", &TRU6::Z1Inputs1, 30, 1},
    {"Z1Inputs0", &TRU6::Z1Inputs0, 31, 1},
    {"Z2Inputs1", &TRU6::Z2Inputs1, 32, 1},
    {"Z2Inputs0", &TRU6::Z2Inputs0, 33, 1},
    {"AkceByteID", &TRU6::AkceByteID, 34, 1},
    {"AkceByteValue", &TRU6::AkceByteValue, 35, 1},
    {"Akce1Komu", &TRU6::Akce1Komu, 36, 1},
    {"Akce2Komu", &TRU6::Akce2Komu, 37, 1},
    {"ReleOpen", &TRU6::ReleOpen, 38, 1},
    {"HavarieDevice", &TRU6::HavarieDevice, 39, 1},
    {"ParamCasovace1", &TRU6::ParamCasovace1, 44, 1},
    {"ParamCasovace2", &TRU6::ParamCasovace2, 45, 1},
    {"Akce1", &TRU6::Akce1, 46, 1},
    {"Akce2", &TRU6::Akce2, 47, 1},
    {"Akce1OFF", &TRU6::Akce1OFF, 48, 1},
    {"Akce2OFF", &TRU6::Akce2OFF, 49, 1},
    {"AkceHavarie1", &TRU6::AkceHavarie1, 50, 1},
    {"AkceHavarie0", &TRU6::AkceHavarie0, 51, 1},
    {"SkupinaHavarie", &TRU6::SkupinaHavarie, 53, 1},
};

// Arrays and texts fill the rest of the image without overlap: the four 16-bit virtual numbers
// take 64 to 71, and the last text starts at 152 and ends at 167, the last of the 168 bytes.
constexpr int32_t kDIDIDsAt = 56, kDIDReleAt = 60, kDIDVirtualAt = 64, kPovolenaAt = 72;
constexpr int32_t kCodeAt = 80, kZprava1At = 88, kZprava2At = 104;
constexpr int32_t kHesloAt = 120, kPopisAt = 136, kTextAlarmuAt = 152;

// Defaults of a project section without the key, where not 0.
int32_t ProjectDefault(const char* key) {
  // These are not the values of RU6Defaults: ZapomenoutSirenu is 30 here but 60 for a new module,
  // and Config falls to 0 instead of 0xCE. Merging the two would change what a section lacking the
  // key loads as.
  static const std::pair<const char*, int32_t> kDefaults[] = {
      {"Oznamovat", 1},      {"CasZakmitu", 50},  {"CasRele1", 30},       {"CasRele2", 30},
      {"DobaOpakovani", 10}, {"PocetAlarmu", 10}, {"AktivaceAlarmu", 30}, {"ZapomenoutSirenu", 30},
  };
  for (const auto& [k, v] : kDefaults)
    if (std::strcmp(k, key) == 0) return v;
  return 0;
}

void PutText(std::vector<uint8_t>& ee, int32_t at, const std::string& text) {
  // The copy below relies on this cut to at most 16 bytes; a longer text would run into the next
  // field, or past the end of the image for the one at 152.
  const std::string bytes = Utf8Prefix(text, kRU6TextSize);
  const size_t n = bytes.size();
  std::memcpy(&ee[size_t(at)], bytes.data(), n);
  // A 10-byte text at 152 gets its 0 at byte 162. A full 16-byte text gets none, since that byte
  // is already outside the field.
  if (n < size_t(kRU6TextSize)) ee[size_t(at) + n] = 0;
}

std::string GetText(const std::vector<uint8_t>& ee, int32_t at) {
  const auto* p = reinterpret_cast<const char*>(&ee[size_t(at)]);
  // The bound stands in for the terminator a 16-byte text lacks. The caller must have checked the
  // image size first.
  return std::string(p, strnlen(p, kRU6TextSize));
}

template <size_t N>
void ReadHex(const IniFile& ini, const std::string& s, const char* key, std::array<uint8_t, N>& a,
             const char* def) {
  ReadIniHexBytes(ini, s, key, a.data(), int32_t(N), def);
}

}  // namespace

TRU6 RU6Defaults() {
  TRU6 r;
  r.Oznamovat = 1;
  r.CasZakmitu = 50;
  r.CasRele1 = r.CasRele2 = 30;
  // 0xCE sets bits 1, 2, 3, 6 and 7, which the form shows as its config check boxes of the same
  // index, counted from 0.
  r.Config = 0xCE;
  r.Casovac1 = r.Casovac2 = 10;
  r.ReleCode = r.ReleCodeOK = r.ReleOpen = 1;
  // Relay pairs hold A in the low four bits and B in the high four, so 3 and 2 here set relay A
  // and leave B at 0.
  r.ReleAlarm = 3;
  r.ReleAlarmDis = 2;
  r.PocetOpakovani = 5;
  r.DobaOpakovani = 10;
  r.PocetAlarmu = 10;
  r.IDRusiAlarm = 61;
  r.AktivaceAlarmu = 30;
  r.ZapomenoutSirenu = 60;
  r.Code.fill(255);
  r.Heslo = Cipher().DefaultPassword;
  r.Popis = "Čtečka RFID";
  r.TextAlarmu = "RU6 alarm!";
  r.CodeTable = kDefaultCodeTable;
  return r;
}

ModuleAccess& RU6Access() {
  // Built on the first call and shared from then on, so a login password set by DecodeRU6 is seen
  // by the form and the family hooks.
  static ModuleAccess access;
  return access;
}

TDevMemory EncodeRU6(const TRU6& r, int32_t id) {
  TDevMemory m;
  std::vector<uint8_t>& ee = m.Eeprom;
  // Zeroed first, so reserved bytes come out as 0 whatever the record holds.
  ee.assign(kRU6EepromSize, 0);
  ee[0] = uint8_t(id);
  for (const FieldPlace& f : kFields) {
    const int32_t v = r.*f.field;
    // Low byte first: 300 in Casovac1 puts 44 at 40 and 1 at 41. A one-byte field keeps just its
    // low eight bits.
    ee[size_t(f.address)] = uint8_t(v);
    if (f.width == 2) ee[size_t(f.address) + 1] = uint8_t(v >> 8);
  }
  std::copy(r.DIDIDs.begin(), r.DIDIDs.end(), &ee[kDIDIDsAt]);
  std::copy(r.DIDRele.begin(), r.DIDRele.end(), &ee[kDIDReleAt]);
  for (size_t i = 0; i < 4; ++i) {
    ee[kDIDVirtualAt + 2 * i] = uint8_t(r.DIDVirtualCall[i]);
    ee[kDIDVirtualAt + 2 * i + 1] = uint8_t(r.DIDVirtualCall[i] >> 8);
  }
  std::copy(r.PovolenaIDCall.begin(), r.PovolenaIDCall.end(), &ee[kPovolenaAt]);
  std::copy(r.Code.begin(), r.Code.end(), &ee[kCodeAt]);
  std::copy(r.Zprava1.begin(), r.Zprava1.end(), &ee[kZprava1At]);
  std::copy(r.Zprava2.begin(), r.Zprava2.end(), &ee[kZprava2At]);
  PutText(ee, kHesloAt, r.Heslo);
  PutText(ee, kPopisAt, r.Popis);
  PutText(ee, kTextAlarmuAt, r.TextAlarmu);
  m.Flash.assign(r.CodeTable.begin(), r.CodeTable.end());
  return m;
}

void DecodeRU6(TRU6& r, const TDevMemory& image, std::string& popis) {
  const std::vector<uint8_t>& ee = image.Eeprom;
  // One size test covers the fixed addresses below; a short image skips them together, including
  // the password hand-over.
  if (ee.size() >= size_t(kRU6EepromSize)) {
    for (const FieldPlace& f : kFields) {
      int32_t v = ee[size_t(f.address)];
      // Bytes are unsigned, so 44 and 1 give 300 and the result lies in 0 to 65535.
      if (f.width == 2) v |= int32_t(ee[size_t(f.address) + 1]) << 8;
      r.*f.field = v;
    }
    std::copy_n(&ee[kDIDIDsAt], 4, r.DIDIDs.begin());
    std::copy_n(&ee[kDIDReleAt], 4, r.DIDRele.begin());
    for (size_t i = 0; i < 4; ++i)
      r.DIDVirtualCall[i] =
          uint16_t(ee[kDIDVirtualAt + 2 * i] | ee[kDIDVirtualAt + 2 * i + 1] << 8);
    std::copy_n(&ee[kPovolenaAt], 8, r.PovolenaIDCall.begin());
    std::copy_n(&ee[kCodeAt], 6, r.Code.begin());
    std::copy_n(&ee[kZprava1At], 16, r.Zprava1.begin());
    std::copy_n(&ee[kZprava2At], 16, r.Zprava2.begin());
    // An erased password reads as none.
    r.Heslo = ee[kHesloAt] == 0xFF ? std::string() : GetText(ee, kHesloAt);
    r.Popis = GetText(ee, kPopisAt);
    r.TextAlarmu = GetText(ee, kTextAlarmuAt);
    RU6Access().LoginPassword = r.Heslo;
    popis = r.Popis;
  }
  if (image.Flash.size() >= size_t(kCodeTableSize))
    std::copy_n(image.Flash.begin(), kCodeTableSize, r.CodeTable.begin());
}

void RU6FindItemUsingID(std::string& text, int32_t id, int32_t index) {
  const TZarizeni* e = BeginKontrola(text, id, index);
  const TRU6* r = e ? e->Record<TRU6>() : nullptr;
  if (!r) return;
  // An extra ID of 0 is unset: two modules without extra IDs do not clash.
  for (size_t n = 0; n < r->DIDIDs.size(); ++n)
    if (r->DIDIDs[n] != 0 && r->DIDIDs[n] == id) {
      text = "Doplňkové ID " + std::to_string(n + 1);
      return;
    }
}

void SaveRU6Project(const TZarizeni& entry, IniFile& ini, const std::string& s) {
  const TRU6* r = entry.Record<TRU6>();
  if (!r) return;
  for (const FieldPlace& f : kFields) ini.WriteInteger(s, f.key, r->*f.field);
  for (size_t i = 0; i < 4; ++i) {
    // Keys count from 0, so the form's first extra ID is stored under DID-IDs0.
    const std::string n = std::to_string(i);
    ini.WriteInteger(s, "DID-IDs" + n, r->DIDIDs[i]);
    ini.WriteInteger(s, "DID-Rele" + n, r->DIDRele[i]);
    ini.WriteInteger(s, "DID-VirtualCall" + n, r->DIDVirtualCall[i]);
  }
  WriteIniHexBytes(ini, s, "PovolenaIDCall", r->PovolenaIDCall.data(), 8);
  WriteIniHexBytes(ini, s, "Code", r->Code.data(), 6);
  WriteIniHexBytes(ini, s, "Zprava1", r->Zprava1.data(), 16);
  WriteIniHexBytes(ini, s, "Zprava2", r->Zprava2.data(), 16);
  WriteIniHexBytes(ini, s, "CodeTable", r->CodeTable.data(), kCodeTableSize);
  ini.WriteString(s, "Heslo", r->Heslo);
  ini.WriteString(s, "Popis", r->Popis);
  ini.WriteString(s, "TextAlarmu", r->TextAlarmu);
}

void LoadRU6Project(TZarizeni& entry, const IniFile& ini, const std::string& s) {
  TRU6* r = entry.Record<TRU6>();
  if (!r) return;
  for (const FieldPlace& f : kFields)
    r->*f.field = ini.ReadInteger(s, f.key, ProjectDefault(f.key));
  for (size_t i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i);
    // The casts keep the low bits: 300 in a one-byte key loads as 44.
    r->DIDIDs[i] = uint8_t(ini.ReadInteger(s, "DID-IDs" + n, 0));
    r->DIDRele[i] = uint8_t(ini.ReadInteger(s, "DID-Rele" + n, 0));
    r->DIDVirtualCall[i] = uint16_t(ini.ReadInteger(s, "DID-VirtualCall" + n, 0));
  }
  ReadHex(ini, s, "PovolenaIDCall", r->PovolenaIDCall, "00");
  ReadHex(ini, s, "Code", r->Code, "FFFFFFFFFFFF");
  ReadHex(ini, s, "Zprava1", r->Zprava1, "00");
  ReadHex(ini, s, "Zprava2", r->Zprava2, "00");
  // Without a table of its own the entry takes the built-in one.
  r->CodeTable = kDefaultCodeTable;
  if (ini.ValueExists(s, "CodeTable"))
    ReadIniHexBytes(ini, s, "CodeTable", r->CodeTable.data(), kCodeTableSize, "");
  r->Heslo = ini.ReadString(s, "Heslo", Cipher().DefaultPassword);
  r->Popis = ReadProjectText(ini, s, "Popis", "RU6", "Popis", size_t(kRU6TextSize));
  r->TextAlarmu =
      ReadProjectText(ini, s, "TextAlarmu", "Alarm RU6!", "Text alarmu", size_t(kRU6TextSize));
}

}  // namespace vemo
