/*
 * Converts a reader record between three forms: the TCteckaBT struct, the EEPROM and FLASH images,
 * and the keys of a project section. Two tables of member pointers drive the integer fields in
 * every conversion, while texts, byte arrays and the card list are handled by hand in matching
 * encode/decode and save/load pairs. CteckaBTFamily joins the pieces for the registry: its read
 * logs in and fetches an image, a separate decode step puts that into the entry, and its write
 * logs in, encodes the record and sends it. The logins share the one state object of
 * CteckaBTAccess.
 */
#include "devices/access/CteckaBT.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "buslink/IniHex.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ProjectTexts.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

using Bt = TCteckaBT;

// The integer fields in project-file order: their EEPROM byte, the value of
// a new entry and the one a missing key gives.
struct IntPlace {
  // One row serves the defaults, the image and the project file, so a further one-byte field needs
  // its member in TCteckaBT, a row and an EEPROM byte nothing else uses.
  const char* key;
  int32_t Bt::*num;
  int16_t at;
  int32_t fresh, file;
};
// Row order matters only for the project file; the image position comes from `at`, so rows need
// not ascend. Together with the table below, Konfigurace1 and 2 (bytes 3 and 4) and the high half
// of BTFeatures (byte 10), bytes 1 to 22 are all taken.
constexpr IntPlace kInts[] = {
    {"TargetID", &Bt::TargetID, 1, 7, 1},
    {"AutoOpen", &Bt::AutoOpen, 5, 0, 0},
    {"ZpravaZJednotky", &Bt::ZpravaZJednotky, 15, 153, 153},
    {"CasRele", &Bt::CasRele, 6, 50, 30},
    {"PristupZamku", &Bt::PristupZamku, 14, 0, 0},
    {"Nahrada", &Bt::Nahrada, 13, 0, 0},
    {"Sifrovani", &Bt::Sifrovani, 2, 0, 0},
    {"SifrovaneOtevreni", &Bt::SifrovaneOtevreni, 16, 0, 0},
    {"DefaultLED", &Bt::DefaultLED, 7, 0, 0},
    {"Preposilat", &Bt::Preposilat, 17, 0, 1},
    {"SifrovaniSeznamu", &Bt::SifrovaniSeznamu, 18, 0, 0},
    {"OpenCommand", &Bt::OpenCommand, 19, 3, 11},
    {"OpenParam", &Bt::OpenParam, 20, 1, 0},
    {"ZmenaDelky", &Bt::ZmenaDelky, 21, 0, 0},
    {"CasBT", &Bt::CasBT, 22, 5, 5},
};
// Fields kept in the image but written to the file after the targets.
constexpr IntPlace kBTInts[] = {
    {"BTAuthentication", &Bt::BTAuthentication, 8, 0, 0},
    {"BTFeatures", &Bt::BTFeatures, 9, 0, 0},  // 16 bits, low byte first
    {"BTServices", &Bt::BTServices, 11, 0x80, 0x80},
    {"BTPower", &Bt::BTPower, 12, 0, 0},
};

// From 24 on each field starts where the one before it ends: 24 + 16 = 40, 40 + 16 = 56, 56 + 16 =
// 72, 72 + 24 = 96, then three steps of 8 to 120, and 120 + 16 = 136, the whole EEPROM. Widening
// one field moves every later one.
constexpr int kKonf1At = 3, kKonf2At = 4, kBtOtevreniAt = 24, kBtZavreniAt = 40, kBtHesloAt = 56,
              kBtPopisAt = 72, kPinAt = 96, kIDDeviceAt = 104, kOpenDeviceAt = 112,
              kDefinovanaAt = 120;
constexpr size_t kPinSize = 8;

// Any other character counts as 0, so a malformed address still encodes, but to different digits.
int HexDigitOrZero(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// The address completed with "F" to 14 digits, as 7 bytes.
void PutAddress(uint8_t* at, const std::string& id) {
  // "A1B2C3D4E5F6" becomes A1 B2 C3 D4 E5 F6 FF. Digits past the fourteenth are dropped, and an
  // empty ID gives seven 0xFF bytes.
  std::string digits = id.substr(0, 14);
  digits.resize(14, 'F');
  for (size_t i = 0; i < 7; ++i)
    at[i] = uint8_t(HexDigitOrZero(digits[2 * i]) << 4 | HexDigitOrZero(digits[2 * i + 1]));
}

// Reads six of the seven bytes PutAddress wrote, leaving out the filler. The digits come back in
// capitals, so an ID entered in lower case no longer compares equal after a round trip through the
// image.
std::string GetAddress(const uint8_t* at) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < 6; ++i) {
    s += kHex[at[i] >> 4];
    s += kHex[at[i] & 15];
  }
  return s;
}

// Builds both kinds of default record from the tables. The password and access code are taken from
// Cipher() at the time of the call, so they follow whatever defaults it holds then.
TCteckaBT Filled(bool fresh) {
  TCteckaBT r;
  for (const IntPlace& p : kInts) r.*p.num = fresh ? p.fresh : p.file;
  for (const IntPlace& p : kBTInts) r.*p.num = fresh ? p.fresh : p.file;
  // 4 | 8 = 12 for a new entry, 4 for one loaded from a project, the same value
  // LoadCteckaBTProject falls back to.
  r.Konfigurace1 = fresh ? btKonfiguraceBT | btChybyBT : btKonfiguraceBT;
  r.Heslo = Cipher().DefaultPassword;
  r.PIN = Cipher().DefaultAccessCode;
  r.Popis = fresh ? "Čtečka bluetooth" : "Čtečka Bluetooth";
  r.CodeTable = kDefaultCodeTable;
  return r;
}

}  // namespace

// A const object at namespace scope is local to its source file unless declared extern, so the
// declaration in the header must stay visible here. listMax is in bytes, 16 * 256 = 4096, not in
// records.
const ModuleMemoryKind kCteckaBTMemory{.eepromSize = kCteckaBTEepromSize,
                                       .listRecord = kCteckaBTRecord,
                                       .listMax = kCteckaBTListMax,
                                       .listTitle = "Čtu seznam kódů",
                                       .listText = "Chyba při načítání seznamu kódů",
                                       .wholeFlash = true};

TCteckaBT CteckaBTDefaults() {
  return Filled(true);
}

TCteckaBT CteckaBTFileDefaults() {
  return Filled(false);
}

// Built on the first call and then shared by every reader of this type, which is why the
// registry's read and write log in with the entry's own ID first.
ModuleAccess& CteckaBTAccess() {
  static ModuleAccess access;
  return access;
}

int32_t CteckaBTFlashSize(int32_t devices) {
  const int32_t n = std::clamp(devices, 0, kCteckaBTMaxDevices);
  // A full list has no room for an end record; 256 + 4096 = 4352 is the end of the area, and the
  // formula below would go one block beyond it.
  if (n == kCteckaBTMaxDevices) return kCteckaBTListAt + kCteckaBTListMax;
  // The + 1 reserves at least the first byte of the end record before rounding. With 32-byte
  // blocks, one device gives 273, rounded down to 256, plus 32 = 288: the record fills 256 to 271
  // and the rest stays 0xFF.
  return (kCteckaBTListAt + kCteckaBTRecord * n + 1) / kModuleBlock * kModuleBlock + kModuleBlock;
}

TDevMemory EncodeCteckaBT(const TCteckaBT& r) {
  TDevMemory m;
  std::vector<uint8_t>& e = m.Eeprom;
  e.assign(size_t(kCteckaBTEepromSize), 0);
  // Only the low byte of each integer is stored, so a value must lie in 0 to 255 to come back
  // unchanged.
  for (const IntPlace& p : kInts) e[size_t(p.at)] = uint8_t(r.*p.num);
  for (const IntPlace& p : kBTInts) e[size_t(p.at)] = uint8_t(r.*p.num);
  // The loop above stored the low half in byte 9. A BTFeatures of 0x0123 gives 0x23 there and 0x01
  // here.
  e[10] = uint8_t(r.BTFeatures >> 8);
  e[kKonf1At] = r.Konfigurace1;
  e[kKonf2At] = r.Konfigurace2;
  std::copy(r.ZpravaOtevreni.begin(), r.ZpravaOtevreni.end(), e.begin() + kBtOtevreniAt);
  std::copy(r.ZpravaZavreni.begin(), r.ZpravaZavreni.end(), e.begin() + kBtZavreniAt);
  std::copy(r.DefinovanaZprava.begin(), r.DefinovanaZprava.end(), e.begin() + kDefinovanaAt);
  std::copy(r.IDDevice.begin(), r.IDDevice.end(), e.begin() + kIDDeviceAt);
  std::copy(r.OpenDevice.begin(), r.OpenDevice.end(), e.begin() + kOpenDeviceAt);
  PutImageText(&e[kBtHesloAt], kBtHesloSize, r.Heslo);
  PutImageText(&e[kBtPopisAt], kBtPopisSize, r.Popis);
  PutImageText(&e[kPinAt], kPinSize, r.PIN);

  const int32_t n = std::min<int32_t>(int32_t(r.Karty.size()), kCteckaBTMaxDevices);
  std::vector<uint8_t>& f = m.Flash;
  // Filling with 0xFF first is what ends the list: no end record is written explicitly. An
  // EnterDevice of 255 would read back as that end and hide the records after it.
  f.assign(size_t(CteckaBTFlashSize(n)), 0xFF);
  std::copy(r.CodeTable.begin(), r.CodeTable.end(), f.begin());
  for (int32_t i = 0; i < n; ++i) {
    const TKartaCteckyBT& k = r.Karty[size_t(i)];
    uint8_t* at = &f[size_t(kCteckaBTListAt + kCteckaBTRecord * i)];
    at[0] = k.EnterDevice;
    at[1] = k.IDDevices;
    at[2] = k.OpenDevices;
    at[3] = k.Config;
    // These four bytes would otherwise keep the 0xFF of the fill.
    std::fill_n(at + 4, 4, 0);
    at[8] = k.Typ;
    PutAddress(at + 9, k.ID);
  }
  return m;
}

// Updates the record in place. IDDeviceName and OpenDeviceName are not touched, because the image
// holds only the device numbers and not their names.
void DecodeCteckaBT(TCteckaBT& r, const TDevMemory& m, std::string& popis) {
  const std::vector<uint8_t>& e = m.Eeprom;
  if (e.size() >= size_t(kCteckaBTEepromSize)) {
    for (const IntPlace& p : kInts) r.*p.num = e[size_t(p.at)];
    for (const IntPlace& p : kBTInts) r.*p.num = e[size_t(p.at)];
    // Replaces the low byte alone, which the table loop has just put into BTFeatures.
    r.BTFeatures = e[9] | e[10] << 8;
    r.Konfigurace1 = e[kKonf1At];
    r.Konfigurace2 = e[kKonf2At];
    std::copy_n(e.begin() + kBtOtevreniAt, 16, r.ZpravaOtevreni.begin());
    std::copy_n(e.begin() + kBtZavreniAt, 16, r.ZpravaZavreni.begin());
    std::copy_n(e.begin() + kDefinovanaAt, 16, r.DefinovanaZprava.begin());
    std::copy_n(e.begin() + kIDDeviceAt, 8, r.IDDevice.begin());
    std::copy_n(e.begin() + kOpenDeviceAt, 8, r.OpenDevice.begin());
    r.Heslo = GetImageText(&e[kBtHesloAt], kBtHesloSize);
    r.Popis = GetImageText(&e[kBtPopisAt], kBtPopisSize);
    r.PIN = GetImageText(&e[kPinAt], kPinSize);
  }
  // Set even when the EEPROM was too short; the caller then gets the description the record
  // already had.
  popis = r.Popis;
  const std::vector<uint8_t>& f = m.Flash;
  if (f.size() >= size_t(kCodeTableSize))
    std::copy_n(f.begin(), kCodeTableSize, r.CodeTable.begin());
  // The old list goes in any case, so a FLASH that ends before the list leaves the record without
  // cards.
  r.Karty.clear();
  for (int32_t i = 0; i < kCteckaBTMaxDevices; ++i) {
    const size_t at = size_t(kCteckaBTListAt + kCteckaBTRecord * i);
    // The list ends at an end record, at the end of the data or, when full, after 256 records by
    // the loop limit.
    if (at >= f.size() || f[at] == kCteckaBTListEnd) break;
    TKartaCteckyBT k;
    k.EnterDevice = f[at];
    k.IDDevices = f[at + 1];
    k.OpenDevices = f[at + 2];
    k.Config = f[at + 3];
    // A cut-off last record keeps what it holds.
    uint8_t rec[kCteckaBTRecord] = {};
    std::copy_n(f.begin() + std::ptrdiff_t(at),
                std::min<size_t>(size_t(kCteckaBTRecord), f.size() - at), rec);
    k.Typ = rec[8];
    k.ID = GetAddress(rec + 9);
    r.Karty.push_back(std::move(k));
  }
}

// An entry holding another record type writes nothing. Device names are saved here because the
// project file is their only store among the two formats.
void SaveCteckaBTProject(const TZarizeni& entry, IniFile& ini, const std::string& s) {
  const TCteckaBT* rp = entry.Record<TCteckaBT>();
  if (!rp) return;
  const TCteckaBT& r = *rp;
  ini.WriteInteger(s, "ID", entry.ID);
  for (const IntPlace& p : kInts) ini.WriteInteger(s, p.key, r.*p.num);
  ini.WriteInteger(s, "Konfigurace1", r.Konfigurace1);
  ini.WriteInteger(s, "Konfigurace2", r.Konfigurace2);
  WriteIniHexBytes(ini, s, "ZpravaOtevreni", r.ZpravaOtevreni.data(), 16);
  WriteIniHexBytes(ini, s, "ZpravaZavreni", r.ZpravaZavreni.data(), 16);
  WriteIniHexBytes(ini, s, "DefinovanaZprava", r.DefinovanaZprava.data(), 16);
  ini.WriteString(s, "Popis", r.Popis);
  ini.WriteString(s, "Heslo", r.Heslo);
  ini.WriteString(s, "PIN", r.PIN);
  for (size_t n = 0; n < 8; ++n) {
    const std::string k = std::to_string(n + 1);
    ini.WriteInteger(s, "IDDevice" + k, r.IDDevice[n]);
    ini.WriteString(s, "IDDeviceName" + k, r.IDDeviceName[n]);
  }
  for (size_t n = 0; n < 8; ++n) {
    const std::string k = std::to_string(n + 1);
    ini.WriteInteger(s, "OpenDevice" + k, r.OpenDevice[n]);
    ini.WriteString(s, "OpenDeviceName" + k, r.OpenDeviceName[n]);
  }
  for (const IntPlace& p : kBTInts) ini.WriteInteger(s, p.key, r.*p.num);
  WriteIniHexBytes(ini, s, "CodeTable", r.CodeTable.data(), kCodeTableSize);
  // Card keys count from 0, unlike the target keys above, which count from 1. Loading relies on
  // the numbers having no gap.
  for (size_t i = 0; i < r.Karty.size(); ++i) {
    const TKartaCteckyBT& k = r.Karty[i];
    const std::string n = std::to_string(i);
    ini.WriteInteger(s, "K_Typ" + n, k.Typ);
    ini.WriteInteger(s, "K_EnterDevice" + n, k.EnterDevice);
    ini.WriteInteger(s, "K_IDDevices" + n, k.IDDevices);
    ini.WriteInteger(s, "K_OpenDevices" + n, k.OpenDevices);
    ini.WriteInteger(s, "K_Config1" + n, k.Config);
    ini.WriteString(s, "K_ID" + n, k.ID);
  }
}

void LoadCteckaBTProject(TZarizeni& entry, const IniFile& ini, const std::string& s) {
  TCteckaBT* rp = entry.Record<TCteckaBT>();
  if (!rp) return;
  // Everything is read into a fresh record that replaces the entry's at the end, so no earlier
  // value or card survives a load.
  TCteckaBT r = CteckaBTFileDefaults();
  for (const IntPlace& p : kInts) r.*p.num = ini.ReadInteger(s, p.key, p.file);
  r.Konfigurace1 = uint8_t(ini.ReadInteger(s, "Konfigurace1", btKonfiguraceBT));
  r.Konfigurace2 = uint8_t(ini.ReadInteger(s, "Konfigurace2", 0));
  ReadIniHexBytes(ini, s, "ZpravaOtevreni", r.ZpravaOtevreni.data(), 16, "00");
  ReadIniHexBytes(ini, s, "ZpravaZavreni", r.ZpravaZavreni.data(), 16, "00");
  ReadIniHexBytes(ini, s, "DefinovanaZprava", r.DefinovanaZprava.data(), 16, "00");
  r.Popis = ReadProjectText(ini, s, "Popis", r.Popis, "Popis", kBtPopisSize);
  r.Heslo = ini.ReadString(s, "Heslo", r.Heslo);
  r.PIN = ini.ReadString(s, "PIN", r.PIN);
  for (size_t n = 0; n < 8; ++n) {
    const std::string k = std::to_string(n + 1);
    r.IDDevice[n] = uint8_t(ini.ReadInteger(s, "IDDevice" + k, 0));
    r.IDDeviceName[n] = ini.ReadString(s, "IDDeviceName" + k, "");
    r.OpenDevice[n] = uint8_t(ini.ReadInteger(s, "OpenDevice" + k, 0));
    r.OpenDeviceName[n] = ini.ReadString(s, "OpenDeviceName" + k, "");
  }
  for (const IntPlace& p : kBTInts) r.*p.num = ini.ReadInteger(s, p.key, p.file);
  // Without the key the built-in table from the defaults stays in place.
  if (ini.ValueExists(s, "CodeTable"))
    ReadIniHexBytes(ini, s, "CodeTable", r.CodeTable.data(), kCodeTableSize, "");
  for (int32_t i = 0; i < kCteckaBTProjectMax; ++i) {
    const std::string n = std::to_string(i);
    // A missing key yields 255, so the first absent number ends the list just as a stored 255
    // does.
    const int32_t enter = ini.ReadInteger(s, "K_EnterDevice" + n, kCteckaBTListEnd);
    if (enter == kCteckaBTListEnd) break;
    TKartaCteckyBT k;
    k.EnterDevice = uint8_t(enter);
    k.Typ = uint8_t(ini.ReadInteger(s, "K_Typ" + n, kCteckaBTCardType));
    k.IDDevices = uint8_t(ini.ReadInteger(s, "K_IDDevices" + n, 0));
    k.OpenDevices = uint8_t(ini.ReadInteger(s, "K_OpenDevices" + n, 0));
    // A missing key gives 1 here, although a newly constructed card has Config 0.
    k.Config = uint8_t(ini.ReadInteger(s, "K_Config1" + n, 1));
    k.ID = ini.ReadString(s, "K_ID" + n, "");
    r.Karty.push_back(std::move(k));
  }
  *rp = std::move(r);
}

// Does not log in itself; CteckaBTFamily calls ModuleLogin first.
bool ReadCteckaBTMemory(int32_t id, bool fromForm, const WindowEnabler& window, TDevMemory& image) {
  return ReadModuleMemory(CteckaBTAccess(), kCteckaBTMemory, id, fromForm, window, image);
}

bool WriteCteckaBTMemory(int32_t id, int32_t newId, bool fromForm, const WindowEnabler& window,
                         const TCteckaBT& record) {
  ModuleAccess& access = CteckaBTAccess();
  // The password of the current login, not record.Heslo. It is a copy, so a change to `access`
  // during the write does not alter it.
  const std::string reLogin = access.LoginPassword;
  return WriteModuleMemory(access, kCteckaBTMemory, id, newId, fromForm, window,
                           EncodeCteckaBT(record), reLogin);
}

DeviceFamily CteckaBTFamily() {
  DeviceFamily f;
  f.name = "TCteckaBT";
  f.typeCodes = {kCteckaBTType};
  f.newRecord = [](int32_t) { return MakeRecord(CteckaBTDefaults()); };
  f.emptyRecord = [](int32_t) { return MakeRecord(CteckaBTFileDefaults()); };
  // Only fills data.Image; the entry changes later, in decode.
  f.read = [](int32_t, int32_t id, int32_t, DeviceReadData& data) {
    if (!ModuleLogin(CteckaBTAccess(), id)) return false;
    return ReadCteckaBTMemory(id, false, {}, data.Image);
  };
  f.decode = [](TZarizeni& e, int32_t, const DeviceReadData& data, std::string& popis) {
    TCteckaBT* r = e.Record<TCteckaBT>();
    if (!r) return;
    DecodeCteckaBT(*r, data.Image, popis);
    // Skipped for a short FLASH, since r->CodeTable is then still the entry's earlier table and
    // not one read from the reader.
    if (data.Image.Flash.size() >= size_t(kCodeTableSize)) Cipher().CodeTable = r->CodeTable;
  };
  f.write = [](int32_t index) {
    TZarizeni& e = Devices()[size_t(index)];
    const TCteckaBT* r = e.Record<TCteckaBT>();
    if (!r) return false;
    // The level and key of the first block are this reader's, not those of
    // whatever device logged in last.
    if (!ModuleLogin(CteckaBTAccess(), e.ID)) return false;
    // The same ID is passed twice, so the address stays as it is. A failed write returns before
    // Zmena is cleared.
    if (!WriteCteckaBTMemory(e.ID, e.ID, false, {}, *r)) return false;
    e.Zmena = 0;
    return true;
  };
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    SaveCteckaBTProject(e, ini, s);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    LoadCteckaBTProject(e, ini, s);
  };
  return f;
}

}  // namespace vemo
