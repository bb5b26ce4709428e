/*
 * Moves the settings of both reader types between a record, the EEPROM and FLASH image, and the
 * project file, and supplies the values of a new device. One table of integer fields drives the
 * loops for all of these, so an address, width or default is stated once; byte blocks and texts
 * follow each loop by name. The type number picks the address column, the number of LED values and
 * the image size. Decoding reaches beyond its record: it also leaves the password in the login
 * state that CteckaAccess keeps per type.
 */
#include "devices/access/CteckaRFID.h"

#include <algorithm>
#include <cstring>

#include "buslink/IniHex.h"
#include "devices/common/ModuleAccess.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ProjectTexts.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

// The integer fields in project-key order: EEPROM address and width on each
// type (16-bit values low byte first), the project default.
struct RfidField {
  const char* key;
  int32_t TCteckaRFID::*field;
  int32_t at60, width60, at68, width68;
  int32_t projectDefault;
};

// Within one type the byte ranges must not overlap, since encoding writes the rows in turn and a
// later one would overwrite an earlier. The types differ in three rows: DefaultLED takes byte 7 on
// type 60 but bytes 21 and 22 on type 68, where byte 7 holds JasLED and HavarieDevice moves from
// 21 to 20.
constexpr RfidField kRfidFields[] = {
    {"Oznamovat", &TCteckaRFID::Oznamovat, 1, 1, 1, 1, 1},
    {"ZpravaZJednotky", &TCteckaRFID::ZpravaZJednotky, 2, 1, 2, 1, 153},
    {"CasRele", &TCteckaRFID::CasRele, 3, 1, 3, 1, 30},
    {"AutoOpen", &TCteckaRFID::AutoOpen, 4, 1, 4, 1, 0},
    {"Config", &TCteckaRFID::Config, 5, 2, 5, 2, 68},
    {"DefaultLED", &TCteckaRFID::DefaultLED, 7, 1, 21, 2, 16},
    {"Sifrovani", &TCteckaRFID::Sifrovani, 8, 1, 8, 1, 0},
    {"PristupZamku", &TCteckaRFID::PristupZamku, 9, 1, 9, 1, 0},
    {"ZmenaDelky", &TCteckaRFID::ZmenaDelky, 10, 1, 10, 1, 0},
    {"Nahrada", &TCteckaRFID::Nahrada, 11, 1, 11, 1, 0},
    {"sndAutoOpen", &TCteckaRFID::sndAutoOpen, 12, 1, 12, 1, 17},
    {"sndOpen", &TCteckaRFID::sndOpen, 13, 1, 13, 1, 21},
    {"sndDenied", &TCteckaRFID::sndDenied, 14, 1, 14, 1, 22},
    {"PeriodaCtecky", &TCteckaRFID::PeriodaCtecky, 15, 1, 15, 1, 20},
    {"ZapomenutiKarty", &TCteckaRFID::ZapomenutiKarty, 16, 1, 16, 1, 10},
    {"SifrovaneOtev", &TCteckaRFID::SifrovaneOtev, 17, 1, 17, 1, 0},
    {"OpenByteID", &TCteckaRFID::OpenByteID, 18, 1, 18, 1, 3},
    {"OpenByteValue", &TCteckaRFID::OpenByteValue, 19, 1, 19, 1, 1},
    {"JasLED", &TCteckaRFID::JasLED, 20, 1, 7, 1, 255},
    {"HavarieDevice", &TCteckaRFID::HavarieDevice, 21, 1, 20, 1, 0},
};

// The blocks lie end to end: 24 + 8 = 32, 32 + 16 = 48, 48 + 16 = 64, then eight pairs up to 80
// and two 16-byte texts up to 112. Resizing one therefore shifts those after it and breaks images
// already stored in readers.
constexpr size_t kRfidUsporadaniAt = 24, kRfidOtevreniAt = 32, kRfidZavreniAt = 48,
                 kOteviraniAt = 64;
constexpr size_t kRfidHesloAt = 80, kRfidPopisAt = 96, kZmenaLEDAt = 112;

// Any number other than 68 is handled as type 60, without an error.
bool IsRfidKX(int32_t type) {
  return type == kCteckaRFIDKXType;
}

void PutText(std::vector<uint8_t>& ee, size_t at, const std::string& text) {
  PutImageText(&ee[at], kCteckaTextSize, text);
}

std::string GetText(const std::vector<uint8_t>& ee, size_t at) {
  return GetImageText(&ee[at], kCteckaTextSize);
}

const char* DefaultPopis(int32_t type) {
  return IsRfidKX(type) ? "Čtečka RFID KX" : "Čtečka RFID";
}

}  // namespace

const ModuleMemoryKind& CteckaMemory(int32_t type) {
  return IsRfidKX(type) ? kCteckaRFIDKXMemory : kCteckaRFIDMemory;
}

int32_t CteckaZmenaLEDCount(int32_t type) {
  return IsRfidKX(type) ? 4 : 3;
}

TCteckaRFID CteckaRFIDDefaults(int32_t type) {
  TCteckaRFID r;
  for (const RfidField& f : kRfidFields) r.*f.field = f.projectDefault;
  // Has to follow the loop, which has just stored the table's 68 for either type.
  r.Config = IsRfidKX(type) ? 3396 : 68;
  for (uint8_t i = 0; i < 8; ++i) r.Usporadani[i] = uint8_t(i + 1);
  // "1,2,3" leaves the LEDs as they are.
  for (int32_t i = 0; i < CteckaZmenaLEDCount(type); ++i) r.ZmenaLED[size_t(i)] = uint8_t(i + 1);
  r.Heslo = Cipher().DefaultPassword;
  r.Popis = DefaultPopis(type);
  r.CodeTable = kDefaultCodeTable;
  return r;
}

// Returned by reference so that callers share one login state per type; a copy would miss a
// password set by a later decode.
ModuleAccess& CteckaAccess(int32_t type) {
  static ModuleAccess rfid, kx;
  return IsRfidKX(type) ? kx : rfid;
}

TDevMemory EncodeCteckaRFID(int32_t type, const TCteckaRFID& r, int32_t id) {
  const bool kx = IsRfidKX(type);
  TDevMemory m;
  std::vector<uint8_t>& ee = m.Eeprom;
  // Bytes that no field covers stay 0: 22 and 23 on type 60, 23 on type 68.
  ee.assign(size_t(CteckaMemory(type).eepromSize), 0);
  ee[0] = uint8_t(id);
  for (const RfidField& f : kRfidFields) {
    const size_t at = size_t(kx ? f.at68 : f.at60);
    const int32_t v = r.*f.field;
    ee[at] = uint8_t(v);
    // Config 3396 is 0x0D44, so byte 5 gets 68 and byte 6 gets 13. A one-byte field keeps just its
    // low eight bits: 300 would be stored as 44.
    if ((kx ? f.width68 : f.width60) == 2) ee[at + 1] = uint8_t(v >> 8);
  }
  std::copy(r.Usporadani.begin(), r.Usporadani.end(), &ee[kRfidUsporadaniAt]);
  std::copy(r.ZpravaOtevreni.begin(), r.ZpravaOtevreni.end(), &ee[kRfidOtevreniAt]);
  std::copy(r.ZpravaZavreni.begin(), r.ZpravaZavreni.end(), &ee[kRfidZavreniAt]);
  // Device and command alternate, so entry 3 occupies bytes 70 and 71.
  for (size_t i = 0; i < 8; ++i) {
    ee[kOteviraniAt + 2 * i] = r.OteviraniZarizeni[i];
    ee[kOteviraniAt + 2 * i + 1] = r.OteviraniPrikazy[i];
  }
  PutText(ee, kRfidHesloAt, r.Heslo);
  PutText(ee, kRfidPopisAt, r.Popis);
  // The count matters here: four values from byte 112 would run past the 115 bytes of a type 60
  // image.
  std::copy_n(r.ZmenaLED.begin(), CteckaZmenaLEDCount(type), &ee[kZmenaLEDAt]);
  m.Flash.assign(r.CodeTable.begin(), r.CodeTable.end());
  return m;
}

void DecodeCteckaRFID(int32_t type, TCteckaRFID& r, const TDevMemory& image, std::string& popis) {
  popis.clear();
  const bool kx = IsRfidKX(type);
  const std::vector<uint8_t>& ee = image.Eeprom;
  // This one size check covers the fixed offsets read below. Byte 0, the ID, is not taken over, as
  // the record has no field for it.
  if (ee.size() >= size_t(CteckaMemory(type).eepromSize)) {
    for (const RfidField& f : kRfidFields) {
      const size_t at = size_t(kx ? f.at68 : f.at60);
      // Bytes are read unsigned and joined low byte first: 68 and 13 give 68 + 13 * 256 = 3396.
      int32_t v = ee[at];
      if ((kx ? f.width68 : f.width60) == 2) v |= int32_t(ee[at + 1]) << 8;
      r.*f.field = v;
    }
    std::copy_n(&ee[kRfidUsporadaniAt], 8, r.Usporadani.begin());
    std::copy_n(&ee[kRfidOtevreniAt], 16, r.ZpravaOtevreni.begin());
    std::copy_n(&ee[kRfidZavreniAt], 16, r.ZpravaZavreni.begin());
    for (size_t i = 0; i < 8; ++i) {
      r.OteviraniZarizeni[i] = ee[kOteviraniAt + 2 * i];
      r.OteviraniPrikazy[i] = ee[kOteviraniAt + 2 * i + 1];
    }
    r.Heslo = GetText(ee, kRfidHesloAt);
    r.Popis = GetText(ee, kRfidPopisAt);
    // Type 60 supplies three values; clearing first keeps an old fourth one from making otherwise
    // equal records differ in operator==.
    r.ZmenaLED.fill(0);
    std::copy_n(&ee[kZmenaLEDAt], CteckaZmenaLEDCount(type), r.ZmenaLED.begin());
    CteckaAccess(type).LoginPassword = r.Heslo;
    popis = r.Popis;
  }
  // Checked apart from the EEPROM, so an image with only one usable part still updates that part.
  if (image.Flash.size() >= size_t(kCodeTableSize))
    std::copy_n(image.Flash.begin(), kCodeTableSize, r.CodeTable.begin());
}

void SaveCteckaRFIDProject(int32_t type, const TZarizeni& entry, IniFile& ini,
                           const std::string& s) {
  const TCteckaRFID* r = entry.Record<TCteckaRFID>();
  if (!r) return;
  for (const RfidField& f : kRfidFields) ini.WriteInteger(s, f.key, r->*f.field);
  WriteIniHexBytes(ini, s, "Usporadani", r->Usporadani.data(), 8);
  WriteIniHexBytes(ini, s, "ZpravaOtevreni", r->ZpravaOtevreni.data(), 16);
  WriteIniHexBytes(ini, s, "ZpravaZavreni", r->ZpravaZavreni.data(), 16);
  WriteIniHexBytes(ini, s, "OteviraniZarizeni", r->OteviraniZarizeni.data(), 8);
  WriteIniHexBytes(ini, s, "OteviraniPrikazy", r->OteviraniPrikazy.data(), 8);
  // Type 60 writes three values, matching the count the loader asks for.
  WriteIniHexBytes(ini, s, "ZmenaLED", r->ZmenaLED.data(), CteckaZmenaLEDCount(type));
  ini.WriteString(s, "Heslo", r->Heslo);
  ini.WriteString(s, "Popis", r->Popis);
  WriteIniHexBytes(ini, s, "CodeTable", r->CodeTable.data(), kCodeTableSize);
}

void LoadCteckaRFIDProject(int32_t type, TZarizeni& entry, const IniFile& ini,
                           const std::string& s) {
  TCteckaRFID* r = entry.Record<TCteckaRFID>();
  if (!r) return;
  // Missing blocks keep a new reader's values.
  const TCteckaRFID defaults = CteckaRFIDDefaults(type);
  for (const RfidField& f : kRfidFields) r->*f.field = ini.ReadInteger(s, f.key, f.projectDefault);
  // The default goes in first because the read is skipped when the key is absent; otherwise the
  // entry's previous bytes would remain.
  r->Usporadani = defaults.Usporadani;
  if (ini.ValueExists(s, "Usporadani"))
    ReadIniHexBytes(ini, s, "Usporadani", r->Usporadani.data(), 8, "");
  ReadIniHexBytes(ini, s, "ZpravaOtevreni", r->ZpravaOtevreni.data(), 16, "00");
  ReadIniHexBytes(ini, s, "ZpravaZavreni", r->ZpravaZavreni.data(), 16, "00");
  ReadIniHexBytes(ini, s, "OteviraniZarizeni", r->OteviraniZarizeni.data(), 8, "00");
  ReadIniHexBytes(ini, s, "OteviraniPrikazy", r->OteviraniPrikazy.data(), 8, "0202020202020202");
  // The whole array is replaced, so on type 60 the unused fourth value returns to 0.
  r->ZmenaLED = defaults.ZmenaLED;
  if (ini.ValueExists(s, "ZmenaLED"))
    ReadIniHexBytes(ini, s, "ZmenaLED", r->ZmenaLED.data(), CteckaZmenaLEDCount(type), "");
  r->Heslo = ini.ReadString(s, "Heslo", Cipher().DefaultPassword);
  r->Popis = ReadProjectText(ini, s, "Popis", DefaultPopis(type), "Popis", size_t(kCteckaTextSize));
  r->CodeTable = kDefaultCodeTable;
  if (ini.ValueExists(s, "CodeTable"))
    ReadIniHexBytes(ini, s, "CodeTable", r->CodeTable.data(), kCodeTableSize, "");
}

}  // namespace vemo
