/*
 * Moves a TDvere record between the project's ini keys, the device's EEPROM and flash images and
 * the shared tables in DoorPanels(). Type 10 has a short EEPROM layout and packed codes, while
 * types 18 and 34 share a longer layout with a key map and actions, and 18 adds codes. Decoding
 * takes only the plain fields from the EEPROM bytes; the tables must already have been read into
 * DoorPanels(). StageDvereTables goes the other way, from a record into those tables.
 */
#include "devices/panels/Dvere.h"

#include "buslink/IniHex.h"
#include "devices/panels/PanelCommon.h"
#include "mainwindow/Devices.h"
#include "platform/IniFile.h"

namespace vemo {

namespace {

// Keeps the low byte without any range check: 300 becomes 44 and -1 becomes 255.
uint8_t Lo(int32_t v) {
  return uint8_t(v & 0xFF);
}

// Two hexadecimal digits; a pair that is not one gives 0, as the hex-byte
// reader does.
uint8_t HexPairOrZero(const std::string& s, size_t at) {
  // Does not check the length, so callers pad the text first. "1F" gives 1 * 16 + 15 = 31.
  const int hi = HexDigitValue(s[at]), lo = HexDigitValue(s[at + 1]);
  return hi < 0 || lo < 0 ? 0 : uint8_t(hi * 16 + lo);
}

// Rounds the length up to a multiple of 16 with zeros: 28 bytes become 32, and 32 stay 32.
void PadTo16(std::vector<uint8_t>& img) {
  img.resize((img.size() + 15) / 16 * 16, 0);
}

// Fields of EEPROM bytes 1-25 of types 18 and 34, in byte order.
std::array<int32_t TDvere::*, 25> PanelEepromFields() {
  // Entry i is EEPROM byte i + 1, as byte 0 holds the ID. Encoding and decoding both walk this
  // list, so inserting or moving an entry shifts the device layout, and DoorUnitEepromFields picks
  // from it by position.
  return {&TDvere::CasZakmitu,
          &TDvere::DobaZamku,
          &TDvere::DelkaHovoru,
          &TDvere::DobaVarovani,
          &TDvere::DobaVolba,
          &TDvere::DobaSvetla,
          &TDvere::GlobalniTlacitko,
          &TDvere::CasHesla,
          &TDvere::DobaVyzvaneni,
          &TDvere::PocetPresmerovani,
          &TDvere::CasPriblizeni,
          &TDvere::PriblizeniOn,
          &TDvere::PriblizeniOff,
          &TDvere::CasPodsvetleni,
          &TDvere::Kamera,
          &TDvere::PocetI2CTlacitek,
          &TDvere::AdresaI2CTlacitek,
          &TDvere::Group,
          &TDvere::VemoPC,
          &TDvere::MinNumber,
          &TDvere::MaxNumber,
          &TDvere::MaxJas,
          &TDvere::BitConfig1,
          &TDvere::VolaniDoSkupinyMin,
          &TDvere::VolaniDoSkupinyMax};
}

// Type 10 stores the first ten of them, then the proximity and backlight
// fields in bytes 11-14.
std::array<int32_t TDvere::*, 14> DoorUnitEepromFields() {
  const auto p = PanelEepromFields();
  return {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11], p[12], p[13]};
}

// Eight bytes a row without gaps, so value 3 of row 2 goes to out[19]. The caller provides room
// for the whole table.
void PutActions(const TActionTable& actions, uint8_t* out) {
  for (size_t r = 0; r < actions.size(); ++r)
    for (size_t k = 0; k < 8; ++k) out[8 * r + k] = Lo(actions[r][k]);
}

}  // namespace


void SetDvereDefaults(int32_t typ, TDvere& r) {
  r.DobaZamku = 3;
  r.DobaSvetla = 60;
  r.DobaVolba = 3;
  r.CasZakmitu = 50;
  r.DelkaHovoru = 30;
  r.DobaVarovani = 3;
  r.CasHesla = 10;
  r.GlobalniTlacitko = 0;
  r.DobaVyzvaneni = 30;
  // For type 10 the fields below keep whatever the record held, so the call is no full reset of a
  // used record.
  if (typ == kDvereType) return;
  r.PocetPresmerovani = 5;
  r.CasPriblizeni = 20;
  r.PriblizeniOn = 15;
  r.PriblizeniOff = 5;
  r.CasPodsvetleni = 60;
  r.PocetI2CTlacitek = 0;
  r.AdresaI2CTlacitek = 32;
  r.Kamera = 0;
  r.Group = 0;
  r.VemoPC = 0;
  r.MinNumber = 0;
  r.MaxNumber = 255;
  r.MaxJas = 255;
  r.BitConfig1 = 1;
  r.VolaniDoSkupinyMin = 0;
  r.VolaniDoSkupinyMax = 0;
  // Each key starts out mapped to itself; entry 0 is not touched.
  for (int n = 1; n < 256; ++n) r.Tlacitka[size_t(n)] = uint8_t(n);
  r.Akce = {};
  r.Kody.clear();
}

TDvere DvereDefaults(int32_t typ) {
  TDvere r;
  SetDvereDefaults(typ, r);
  return r;
}

std::vector<uint8_t> DvereEepromImage(int32_t typ, const TDvere& r, int32_t id) {
  std::vector<uint8_t> img;
  img.push_back(Lo(id));
  if (typ == kDvereType) {
    for (auto f : DoorUnitEepromFields()) img.push_back(Lo(r.*f));
    // The ID and 14 fields fill 15 bytes, and zeros take the image to the door unit's fixed size.
    img.resize(kDvereEepromSize, 0);
  } else {
    for (auto f : PanelEepromFields()) img.push_back(Lo(r.*f));
  }
  return img;
}

std::vector<uint8_t> DoorUnitCodeImage(const std::vector<TID>& codes) {
  std::vector<uint8_t> img;
  img.reserve(codes.size() * 7 + 16);
  for (const TID& c : codes) {
    // Type 10 stores 7 bytes a code, leaving out c[1]. A zero record closes the list and the image
    // is then padded, so 3 codes take 21 + 7 = 28 bytes, sent as 32, and an empty list still gives
    // 16.
    img.push_back(c[0]);
    img.insert(img.end(), c.begin() + 2, c.end());
  }
  img.resize(img.size() + 7, 0);
  PadTo16(img);
  return img;
}

std::vector<uint8_t> DvereFlashImage(int32_t typ, const TDvere& r) {
  if (typ == kDvereType) return DoorUnitCodeImage(r.Kody);
  std::vector<uint8_t> img(kGensa7YFlashSize, 0);
  // Key n is stored at byte n, and byte 0 stays zero.
  for (int n = 1; n < 256; ++n) img[size_t(n)] = r.Tlacitka[size_t(n)];
  PutActions(r.Akce, img.data() + kPanelActionsAt);
  if (typ != kGensa6PType) return img;
  img.reserve(img.size() + r.Kody.size() * 8 + 16);
  // The 6P's codes follow directly after the fixed part with all 8 bytes each, then a zero record
  // ends the list.
  for (const TID& c : r.Kody) img.insert(img.end(), c.begin(), c.end());
  img.resize(img.size() + 8, 0);
  PadTo16(img);
  return img;
}

// The buffer must hold 15 bytes for type 10 and 26 for the others. Byte 0, the ID, is not decoded.
// codesRead matters for type 10 alone: when false, the record keeps its codes.
void DecodeDvere(int32_t typ, const uint8_t* eeprom, TDvere& r, bool codesRead) {
  const DoorPanelState& tables = DoorPanels();
  if (typ == kDvereType) {
    const auto fields = DoorUnitEepromFields();
    for (size_t i = 0; i < fields.size(); ++i) r.*fields[i] = eeprom[i + 1];
    if (!codesRead) return;
    r.Kody.clear();
    for (const TID& c : tables.CodeList) {
      TID k = c;
      // The type 10 flash image has no place for this byte, so it is kept at 0 in the record.
      k[1] = 0;
      r.Kody.push_back(k);
    }
    return;
  }
  const auto fields = PanelEepromFields();
  for (size_t i = 0; i < fields.size(); ++i) r.*fields[i] = eeprom[i + 1];
  for (int n = 1; n < 256; ++n) r.Tlacitka[size_t(n)] = tables.KeyMap[size_t(n)];
  r.Akce = tables.Actions;
  if (typ == kGensa6PType) r.Kody = tables.CodeList;
}

void StageDvereTables(int32_t typ, const TDvere& r) {
  DoorPanelState& tables = DoorPanels();
  if (typ == kDvereType) {
    tables.iButtonList.clear();
    // Each code is taken by value, so clearing its byte 1 does not alter the record.
    for (TID k : r.Kody) {
      k[1] = 0;
      tables.iButtonList.push_back(k);
    }
    return;
  }
  // For type 34 iButtonList is left as it was.
  if (typ == kGensa6PType) tables.iButtonList = r.Kody;
  tables.KeyMap = r.Tlacitka;
  tables.Actions = r.Akce;
}

// Each code becomes 16 digits with no separator, which is how CodesFromHex splits them again.
std::string CodesToHex(const std::vector<TID>& codes) {
  std::string out;
  out.reserve(codes.size() * 16);
  for (const TID& c : codes)
    for (uint8_t b : c) PutHex(out, b);
  return out;
}

std::vector<TID> CodesFromHex(const std::string& text) {
  std::vector<TID> codes;
  if (text.empty()) return codes;
  std::string t = text;
  // An incomplete last code is filled up with zeros instead of being dropped: 20 digits become 32,
  // giving two codes, the second with its last six bytes 0.
  t.resize((t.size() + 15) / 16 * 16, '0');
  for (size_t at = 0; at < t.size(); at += 16) {
    TID c{};
    for (size_t k = 0; k < 8; ++k) c[k] = HexPairOrZero(t, at + 2 * k);
    codes.push_back(c);
  }
  return codes;
}

void WriteDvereKeys(IniFile& ini, const std::string& s, const TZarizeni& entry) {
  const TDvere* r = entry.Record<TDvere>();
  if (!r) return;
  const bool doorSet = entry.Typ != kGensa7YType;  // types 10 and 18 share one set
  ini.WriteInteger(s, "DobaZamku", r->DobaZamku);
  if (doorSet) ini.WriteInteger(s, "DobaSvetla", r->DobaSvetla);
  ini.WriteInteger(s, "DobaVolba", r->DobaVolba);
  ini.WriteInteger(s, "CasZakmitu", r->CasZakmitu);
  ini.WriteInteger(s, "DelkaHovoru", r->DelkaHovoru);
  ini.WriteInteger(s, "DobaVarovani", r->DobaVarovani);
  ini.WriteInteger(s, "CasHesla", r->CasHesla);
  ini.WriteInteger(s, "GlobalniTlacitko", r->GlobalniTlacitko);
  ini.WriteInteger(s, "DobaVyzvaneni", r->DobaVyzvaneni);
  ini.WriteInteger(s, "PocetPresmerovani", r->PocetPresmerovani);
  ini.WriteInteger(s, "CasPriblizeni", r->CasPriblizeni);
  ini.WriteInteger(s, "PriblizeniOn", r->PriblizeniOn);
  ini.WriteInteger(s, "PriblizeniOff", r->PriblizeniOff);
  ini.WriteInteger(s, "CasPodsvetleni", r->CasPodsvetleni);
  ini.WriteInteger(s, "AdresaI2CTlacitek", r->AdresaI2CTlacitek);
  ini.WriteInteger(s, "PocetI2CTlacitek", r->PocetI2CTlacitek);
  ini.WriteInteger(s, "Kamera", r->Kamera);
  ini.WriteInteger(s, "Group", r->Group);
  ini.WriteInteger(s, "VemoPC", r->VemoPC);
  if (doorSet) {
    ini.WriteInteger(s, "MinNumber", r->MinNumber);
    ini.WriteInteger(s, "MaxNumber", r->MaxNumber);
  } else {
    ini.WriteInteger(s, "MaxJas", r->MaxJas);
    ini.WriteInteger(s, "VolaniDoSkupinyMin", r->VolaniDoSkupinyMin);
    ini.WriteInteger(s, "VolaniDoSkupinyMax", r->VolaniDoSkupinyMax);
  }
  ini.WriteInteger(s, "BitConfig1", r->BitConfig1);
  if (doorSet) ini.WriteString(s, "Hesla", CodesToHex(r->Kody));
  // Starts at key 1, so the first digit pair belongs to key 1 and entry 0 is not saved.
  WriteIniHexBytes(ini, s, "Tlacitka", r->Tlacitka.data() + 1, 255);
  std::string akce;
  for (const TActionRow& a : r->Akce)
    for (int32_t v : a) PutHex(akce, Lo(v));
  ini.WriteString(s, "Akce", akce);
}

void ReadDvereKeys(const IniFile& ini, const std::string& s, TZarizeni& entry) {
  TDvere* r = entry.Record<TDvere>();
  if (!r) return;
  const bool doorSet = entry.Typ != kGensa7YType;
  // The fallbacks for absent keys are separate from SetDvereDefaults and differ in places:
  // DobaVyzvaneni falls back to 20 here but starts at 30 there, and CasPodsvetleni to 10 against
  // 60.
  r->DobaZamku = ini.ReadInteger(s, "DobaZamku", 3);
  if (doorSet) r->DobaSvetla = ini.ReadInteger(s, "DobaSvetla", 60);
  r->DobaVolba = ini.ReadInteger(s, "DobaVolba", 3);
  r->CasZakmitu = ini.ReadInteger(s, "CasZakmitu", 50);
  r->DelkaHovoru = ini.ReadInteger(s, "DelkaHovoru", 30);
  r->DobaVarovani = ini.ReadInteger(s, "DobaVarovani", 3);
  r->CasHesla = ini.ReadInteger(s, "CasHesla", 10);
  r->GlobalniTlacitko = ini.ReadInteger(s, "GlobalniTlacitko", 0);
  r->DobaVyzvaneni = ini.ReadInteger(s, "DobaVyzvaneni", 20);
  r->PocetPresmerovani = ini.ReadInteger(s, "PocetPresmerovani", 5);
  r->CasPriblizeni = ini.ReadInteger(s, "CasPriblizeni", 20);
  r->PriblizeniOn = ini.ReadInteger(s, "PriblizeniOn", 15);
  r->PriblizeniOff = ini.ReadInteger(s, "PriblizeniOff", 5);
  r->CasPodsvetleni = ini.ReadInteger(s, "CasPodsvetleni", 10);
  r->AdresaI2CTlacitek = ini.ReadInteger(s, "AdresaI2CTlacitek", 32);
  r->PocetI2CTlacitek = ini.ReadInteger(s, "PocetI2CTlacitek", 0);
  r->Kamera = ini.ReadInteger(s, "Kamera", 0);
  r->Group = ini.ReadInteger(s, "Group", 0);
  r->VemoPC = ini.ReadInteger(s, "VemoPC", 0);
  // Fields belonging to the other set are not read, so they keep what the record already held.
  if (doorSet) {
    r->MinNumber = ini.ReadInteger(s, "MinNumber", 0);
    r->MaxNumber = ini.ReadInteger(s, "MaxNumber", 255);
  } else {
    r->MaxJas = ini.ReadInteger(s, "MaxJas", 0);
    r->VolaniDoSkupinyMin = ini.ReadInteger(s, "VolaniDoSkupinyMin", 0);
    r->VolaniDoSkupinyMax = ini.ReadInteger(s, "VolaniDoSkupinyMax", 0);
  }
  r->BitConfig1 = ini.ReadInteger(s, "BitConfig1", 1);
  if (doorSet) r->Kody = CodesFromHex(ini.ReadString(s, "Hesla", ""));
  // The identity map goes in first, so an entry without stored keys ends up with each key mapped
  // to itself.
  for (int n = 1; n < 256; ++n) r->Tlacitka[size_t(n)] = uint8_t(n);
  if (!ini.ReadString(s, "Tlacitka", "").empty())
    ReadIniHexBytes(ini, s, "Tlacitka", r->Tlacitka.data() + 1, 255, "");
  std::string akce = ini.ReadString(s, "Akce", "");
  // Eight rows of eight two-digit values need 128 digits. Padding a shorter text keeps the reads
  // below in range and makes the absent values 0; value 2 of row 1 is read from digits 20 and 21.
  if (akce.size() < 128) akce.resize(128, '0');
  for (size_t i = 0; i < r->Akce.size(); ++i)
    for (size_t k = 0; k < 8; ++k) r->Akce[i][k] = HexPairOrZero(akce, 16 * i + 2 * k);
}

}  // namespace vemo
