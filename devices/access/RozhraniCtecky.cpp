/*
 * Converts the reader interface's parameter record to its memory image and its project section and
 * back, and moves the image over the bus. Two descriptor tables drive the integer fields in the
 * defaults, the image and the project file alike; bitrate, byte order, texts and code table are
 * handled by hand in each path. A device is read with ReadRozhraniMemory and then
 * DecodeRozhraniCtecky, and written with EncodeRozhraniCtecky and then WriteRozhraniMemory. The
 * default password is shared by the whole process and has to be loaded before defaults are taken
 * if its setting is to count.
 */
#include "devices/access/RozhraniCtecky.h"

#include <algorithm>

#include "buslink/IniHex.h"
#include "buslink/Ports.h"
#include "devices/common/ModuleAccess.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ProjectTexts.h"
#include "mainwindow/ReaderLogin.h"
#include "platform/IniFile.h"

namespace vemo {

namespace {

// The integer fields in project-key order with their EEPROM byte (0: the
// field has a place of its own) and project default.
struct RozhraniField {
  const char* key;
  // A pointer to member lets one loop reach the field in whichever record it is given.
  int32_t TRozhraniCtecky::*field;
  size_t at;
  int32_t projectDefault;
};

// The rows are written to the project file in this order. The EEPROM offsets need not follow it,
// but must stay clear of byte 0 (the id), 19 and 20 (the bitrate) and 32 to 95 (the blocks).
constexpr RozhraniField kRozhraniFields[] = {
    {"TargetID", &TRozhraniCtecky::TargetID, 1, 7},
    {"TypCtecky", &TRozhraniCtecky::TypCtecky, 2, 1},
    {"AutoOpen", &TRozhraniCtecky::AutoOpenTime, 4, 0},
    {"CasRele", &TRozhraniCtecky::CasRele, 5, 30},
    {"sndAutoOpen", &TRozhraniCtecky::sndAutoOpen, 6, 17},
    {"sndOpen", &TRozhraniCtecky::sndOpen, 7, 21},
    {"sndDenied", &TRozhraniCtecky::sndDenied, 8, 22},
    {"DefaultLED", &TRozhraniCtecky::DefaultLED, 9, 4},
    {"PConfig", &TRozhraniCtecky::PConfig, 11, 0},
    {"CasLimitCtecky", &TRozhraniCtecky::CasLimitCtecky, 12, 5},
    {"WiegandNextBit", &TRozhraniCtecky::WiegandNextBit, 13, 30},
    {"NahradaCB", &TRozhraniCtecky::Nahrada, 14, 0},
    {"ZmenaDelky", &TRozhraniCtecky::ZmenaDelky, 15, 0},
    {"Sifrovani", &TRozhraniCtecky::Sifrovani, 16, 0},
    {"PristupZamku", &TRozhraniCtecky::PristupZamku, 17, 0},
    {"ZpravaZJednotky", &TRozhraniCtecky::ZpravaZJednotky, 18, 136},
    {"SerialBitrate", &TRozhraniCtecky::Bitrate, 0, 57600},
    {"DelkaKlavesnice", &TRozhraniCtecky::DelkaKlavesnice, 21, 0},
    {"CasKlavesnice", &TRozhraniCtecky::CasKlavesnice, 22, 30},
    {"CasLED", &TRozhraniCtecky::CasLED, 23, 30},
};
// Written after the byte blocks and the texts.
constexpr RozhraniField kBitFields[] = {
    {"Config", &TRozhraniCtecky::Config, 3, 0},
    {"InputConfig", &TRozhraniCtecky::InputConfig, 10, 3},
};

// The bitrate takes bytes 19 and 20, the order 32 to 63, the password 64 to 79 and the name 80 to
// 95, which ends exactly at the 96-byte image.
constexpr size_t kBitrateAt = 19, kRozhraniUsporadaniAt = 32, kRozhraniHesloAt = 64,
                 kRozhraniPopisAt = 80;
constexpr uint8_t kErased = 255;
constexpr const char* kDefaultPopis = "Rozhrani ctecky";

// Encoder and decoder both walk the fields through here, so their offsets cannot drift apart.
// Bitrate has offset 0 and is skipped: its value needs two bytes.
template <class F>
void ForEachByteField(F f) {
  for (const RozhraniField& p : kRozhraniFields)
    if (p.at) f(p);
  for (const RozhraniField& p : kBitFields) f(p);
}

}  // namespace

std::string& DefaultInterfacePassword() {
  // Set up at the first call; the returned reference lets callers replace the value for everyone.
  static std::string password = kShippedDefaultInterfacePassword;
  return password;
}

void LoadDefaultInterfacePassword(const std::string& iniPath) {
  const IniFile ini(iniPath);
  DefaultInterfacePassword() =
      ini.ReadString("Konfigurace", "VychoziHesloRozhrani", kShippedDefaultInterfacePassword);
}

// Built on the project defaults, so a change in the tables reaches both. A new entry differs in
// target 0 instead of 7, LED code 2 (Zelená) instead of 4 (Modrá), and the empty password.
TRozhraniCtecky RozhraniCteckyDefaults() {
  TRozhraniCtecky r = RozhraniCteckyProjectDefaults();
  r.TargetID = 0;
  r.DefaultLED = 2;
  r.Heslo.clear();
  return r;
}

TRozhraniCtecky RozhraniCteckyProjectDefaults() {
  TRozhraniCtecky r;
  for (const RozhraniField& p : kRozhraniFields) r.*p.field = p.projectDefault;
  for (const RozhraniField& p : kBitFields) r.*p.field = p.projectDefault;
  // Positions count from 1, so byte 0 gets 1 and byte 31 gets 32: the order is unchanged.
  for (size_t i = 0; i < r.Usporadani.size(); ++i) r.Usporadani[i] = uint8_t(i + 1);
  r.Heslo = DefaultInterfacePassword();
  r.Popis = kDefaultPopis;
  r.DeviceCodeTable = kDefaultCodeTable;
  return r;
}

TDevMemory EncodeRozhraniCtecky(const TRozhraniCtecky& r, int32_t id) {
  TDevMemory m;
  std::vector<uint8_t>& ee = m.Eeprom;
  // Zeroed first, so the bytes without a field, 24 to 31, go out as 0.
  ee.assign(size_t(kRozhraniEepromSize), 0);
  ee[0] = uint8_t(id);
  // Only the low byte is kept, so a field must lie in 0 to 255 to survive a round trip: 136 does,
  // 300 would come back as 44.
  ForEachByteField([&](const RozhraniField& p) { ee[p.at] = uint8_t(r.*p.field); });
  // Stored in hundreds, low byte first: 57600 gives 576, so byte 19 is 64 and byte 20 is 2. A
  // remainder below 100 is lost.
  const int32_t hundreds = r.Bitrate / 100;
  ee[kBitrateAt] = uint8_t(hundreds);
  ee[kBitrateAt + 1] = uint8_t(hundreds >> 8);
  std::copy(r.Usporadani.begin(), r.Usporadani.end(), &ee[kRozhraniUsporadaniAt]);
  PutImageText(&ee[kRozhraniHesloAt], kRozhraniTextSize, r.Heslo);
  PutImageText(&ee[kRozhraniPopisAt], kRozhraniTextSize, r.Popis);
  m.Flash.assign(r.DeviceCodeTable.begin(), r.DeviceCodeTable.end());
  return m;
}

// Byte 0, the id, is not taken over, as the record has no field for it.
void DecodeRozhraniCtecky(TRozhraniCtecky& r, const TDevMemory& image, std::string& popis) {
  popis.clear();
  const std::vector<uint8_t>& ee = image.Eeprom;
  if (ee.size() >= size_t(kRozhraniEepromSize)) {
    ForEachByteField([&](const RozhraniField& p) { r.*p.field = ee[p.at]; });
    // The bytes 64 and 2 give (2 * 256 + 64) * 100 = 57600.
    r.Bitrate = (int32_t(ee[kBitrateAt + 1]) * 256 + ee[kBitrateAt]) * 100;
    std::copy_n(&ee[kRozhraniUsporadaniAt], kUsporadaniSize, r.Usporadani.begin());
    r.Heslo = ee[kRozhraniHesloAt] == kErased
                  ? std::string()
                  : GetImageText(&ee[kRozhraniHesloAt], kRozhraniTextSize);
    r.Popis = GetImageText(&ee[kRozhraniPopisAt], kRozhraniTextSize);
    popis = r.Popis;
  }
  if (image.Flash.size() >= size_t(kCodeTableSize))
    std::copy_n(image.Flash.begin(), kCodeTableSize, r.DeviceCodeTable.begin());
}

void SaveRozhraniCteckyProject(const TZarizeni& entry, IniFile& ini, const std::string& s) {
  const TRozhraniCtecky* r = entry.Record<TRozhraniCtecky>();
  if (!r) return;
  for (const RozhraniField& p : kRozhraniFields) ini.WriteInteger(s, p.key, r->*p.field);
  WriteIniHexBytes(ini, s, "Usporadani", r->Usporadani.data(), kUsporadaniSize);
  ini.WriteString(s, "Heslo", r->Heslo);
  ini.WriteString(s, "Popis", r->Popis);
  for (const RozhraniField& p : kBitFields) ini.WriteInteger(s, p.key, r->*p.field);
  WriteIniHexBytes(ini, s, "CodeTable", r->DeviceCodeTable.data(), kCodeTableSize);
}

void LoadRozhraniCteckyProject(TZarizeni& entry, const IniFile& ini, const std::string& s) {
  TRozhraniCtecky* r = entry.Record<TRozhraniCtecky>();
  if (!r) return;
  // Supplies the defaults of the parts outside the tables; the integers take theirs straight from
  // the rows.
  const TRozhraniCtecky d = RozhraniCteckyProjectDefaults();
  for (const RozhraniField& p : kRozhraniFields)
    r->*p.field = ini.ReadInteger(s, p.key, p.projectDefault);
  for (const RozhraniField& p : kBitFields)
    r->*p.field = ini.ReadInteger(s, p.key, p.projectDefault);
  // Missing blocks keep a new entry's order and the built-in table.
  r->Usporadani = d.Usporadani;
  if (ini.ValueExists(s, "Usporadani"))
    ReadIniHexBytes(ini, s, "Usporadani", r->Usporadani.data(), kUsporadaniSize, "");
  r->Heslo = ini.ReadString(s, "Heslo", d.Heslo);
  r->Popis = ReadProjectText(ini, s, "Popis", d.Popis, "Popis", size_t(kRozhraniTextSize));
  r->DeviceCodeTable = d.DeviceCodeTable;
  if (ini.ValueExists(s, "CodeTable"))
    ReadIniHexBytes(ini, s, "CodeTable", r->DeviceCodeTable.data(), kCodeTableSize, "");
}

bool AuthenticateRozhrani(int32_t id, const std::string& password, bool showErrors,
                          const WindowEnabler& window) {
  // The exchange reports its own faults; a verdict that grants nothing is
  // this device's refusal.
  bool reported = false;
  // Passes the call on and notes it: once the exchange has used the enabler, it counts as having
  // reported the fault, and the refusal message below is left out.
  const WindowEnabler noting = [&](bool on) {
    reported = true;
    if (window) window(on);
  };
  std::string used;
  TSessionKey key{};
  // Every level but alRefused counts as success; the password used and the session key are dropped
  // here.
  if (AuthenticateDevice(id, password, showErrors, noting, used, key) != alRefused) return true;
  if (showErrors && !reported) {
    if (window) window(true);
    Progress().Hide();
    Ui().MessageBox(MsgKind::Error, kAccessDeniedText, mbAbort);
  }
  return false;
}

bool ReadRozhraniMemory(int32_t id, TDevMemory& image, std::string& failure) {
  // The reads fill raw pointers, so both parts need their full size beforehand. They keep it after
  // a failure too, so only the return value tells whether the data is complete.
  image.Eeprom.assign(size_t(kRozhraniEepromSize), 0);
  image.Flash.assign(size_t(kRozhraniFlashSize), 0);
  if (ReadDeviceEeprom(id, 0, kRozhraniEepromSize, kRozhraniEepromBlock, image.Eeprom.data()) !=
      kRozhraniEepromSize) {
    failure = kRozhraniEepromReadText;
    return false;
  }
  if (!ReadDeviceFlash(255, id, kRozhraniFlashSize, 0, kRozhraniFlashBlock, image.Flash.data())) {
    failure = kRozhraniFlashReadText;
    return false;
  }
  return true;
}

// The image should be encoded with newId, because its byte 0 carries the id and the FLASH part is
// already addressed to newId. Both parts must have their full sizes, 96 and 256 bytes, as they are
// passed as raw pointers.
std::string WriteRozhraniMemory(int32_t id, int32_t newId, const TDevMemory& image) {
  constexpr int32_t kDone = 7;
  const int32_t ee = WriteDeviceEeprom(id, newId, 0, kRozhraniEepromSize, kRozhraniEepromBlock,
                                       image.Eeprom.data());
  if (ee != kRozhraniEepromSize) return kEepromWriteText + std::to_string(ee);
  int32_t flash = WriteDeviceFlash(newId, kRozhraniFlashSize, 0, 0, kRozhraniFlashSize,
                                   kRozhraniFlashBlock, kDone, image.Flash.data());
  // A failed commit after a full transfer must not pass as success. Lowering the count to 255
  // sends it through the same error return as a short write.
  if (flash == kRozhraniFlashSize && !FinishDeviceFlashWrite(255, newId, newId, kDone, 0))
    flash = kRozhraniFlashSize - 1;
  if (flash != kRozhraniFlashSize) return kFlashWriteText + std::to_string(flash);
  return {};
}

int32_t NahradaCode(int item) {
  // Runs parallel to the first 15 names of kRozhraniNahradaItems, so an insertion has to be made
  // in both. Items 0 to 8 are their own codes; then item 9 is 10, item 10 is 32 and item 14 is 64.
  static constexpr int32_t kCodes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 32, 33, 34, 35, 64};
  if (item == kNahradaUnknownItem) return kNahradaUnknownCode;
  if (item < 0 || item >= int(std::size(kCodes))) return -1;
  return kCodes[item];
}

// Searches through NahradaCode itself, so the two directions always agree: 32 gives item 10, 255
// gives item 15, and 9 gives -1.
int NahradaItem(int32_t code) {
  for (int i = 0; i <= kNahradaUnknownItem; ++i)
    if (NahradaCode(i) == code) return i;
  return -1;
}

// Code 4 gives item 3 and code 8 item 4; a value between the codes, such as 3, gives -1.
int LedItem(int32_t code) {
  for (int i = 0; i < int(std::size(kRozhraniLedCodes)); ++i)
    if (kRozhraniLedCodes[i] == code) return i;
  return -1;
}

// The first pin is the one the verdict is about; the second appears only in the texts of codes 3
// and 4.
std::string HardwareTestText(int code, int pin1, int pin2) {
  const std::string a = std::to_string(pin1), b = std::to_string(pin2);
  switch (code) {
    case 0:
      return "Výsledek testu OK";
    case 1:
      return "Vývod " + a + " má zkrat na zem";
    case 2:
      return "Vývod " + a + " má zkrat na VCC";
    case 3:
      return "Vývod " + a + " má zkrat na vývod " + b;
    case 4:
      return "Při testování vývodu " + a + " není napětí na vývodu " + b;
    case 5:
      return "Při testování vývodu " + a + " zjištěna chyba";
    case 6:
      return "Vývod " + a + " má svod na zem přes rezistor";
    default:
      return {};
  }
}

// The caption becomes the page name unchanged, pin numbers included, so rewording a verdict in
// HardwareTestText also changes the page that is asked for.
std::string ServisResultHelpPage(const std::string& caption) {
  return "RozhraniCtecky/Servis/" + caption + ".html";
}

}  // namespace vemo
