/*
 * Converts a TNerdaRK14 record to and from the phone's memory images and project keys, and moves
 * those images over the bus. Two tables tie each number to its key, member and default, so
 * defaults, FLASH coding and project storage walk the same rows, while lists and texts are handled
 * beside them at fixed offsets. A read fetches EEPROM, then FLASH, into a TDevMemory that
 * DecodeNerdaRK14 can unpack. A write encodes the record, puts the new ID into FLASH byte 0, then
 * sends EEPROM, FLASH and the commit in that order.
 */
#include "devices/phones/NerdaRK14.h"

#include <iterator>

#include "buslink/Ports.h"
#include "devices/common/DeviceFormCommands.h"
#include "mainwindow/BusMessages.h"
#include "mainwindow/ProjectTexts.h"
#include "platform/IniFile.h"
#include "platform/Utf8.h"

namespace vemo {

namespace {

// The FLASH numbers in record, image and project-key order: the image holds
// them from byte 1 on, one after the other, low byte first.
struct NerdaNumberField {
  const char* key;
  // Pointer to member, so one row can read or write its number in whichever record is at hand, as
  // r.*f.field.
  int32_t TNerdaRK14::*field;
  int32_t value;  // a new entry
  // Width in the FLASH image. The EEPROM rows don't use it: their two bytes are moved by hand in
  // the decoder and encoder.
  int bytes = 1;
};

// HesloAlarmu takes the default alarm password.
constexpr int32_t kNerdaAlarmDefault = -1;

using N = TNerdaRK14;
// Row order is the byte layout. The widths add up to 59, so the numbers fill bytes 1 to 59 and
// stop right before kNerdaSeznamAt (60); an inserted or widened row shifts all later ones and runs
// into the list. Konfigurace takes bytes 56 to 59: 0x1FDD is stored as DD 1F 00 00 and sets bits
// 0, 2, 3, 4 and 6 to 12.
const NerdaNumberField kFlashFields[] = {
    {"Jazyk", &N::Jazyk, 0},
    {"DobaVyzvaneni", &N::DobaVyzvaneni, 30},
    {"DobaHovoru", &N::DobaHovoru, 60},
    {"DobaVarovani", &N::DobaVarovani, 5},
    {"CisloPresmerovani", &N::CisloPresmerovani, 0},
    {"PocetPresmerovani", &N::PocetPresmerovani, 5},
    {"SoucasneVolani", &N::SoucasneVolani, 0},
    {"Skupina", &N::Skupina, 0},
    {"PridelenyVchod", &N::PridelenyVchod, 0},
    {"VirtualniCislo", &N::VirtualniCislo, 0, 2},
    {"MelodieGensa", &N::MelodieGensa, 1},
    {"MelodieTelefonu", &N::MelodieTelefonu, 0},
    {"MelodieZvonku", &N::MelodieZvonku, 15},
    {"MelodieID", &N::MelodieID, 14},
    {"IDMelodie", &N::IDMelodie, 0},
    {"HlasitostHovoru", &N::HlasitostHovoru, 100},
    {"HlasitostVyzvaneni", &N::HlasitostVyzvaneni, 160},
    {"HlasitostInfo", &N::HlasitostInfo, 110},
    {"HlasitostSlabehoVyzvaneni", &N::HlasitostSlabehoVyzvaneni, 90},
    {"CitlivostMikrofonu", &N::CitlivostMikrofonu, 128},
    {"Jas", &N::Jas, 128},
    {"Kontrast", &N::Kontrast, 128},
    {"Sytost", &N::Sytost, 128},
    {"AktivaceAlarmu", &N::AktivaceAlarmu, 30},
    {"HlasitostES", &N::HlasitostES, 150},
    {"HesloAlarmu", &N::HesloAlarmu, kNerdaAlarmDefault},
    {"CasSireny", &N::CasSireny, 20},
    {"AlarmID1", &N::AlarmID1, 0},
    {"AlarmID2", &N::AlarmID2, 0},
    {"AlarmID3", &N::AlarmID3, 0},
    {"AlarmID4", &N::AlarmID4, 0},
    {"PocetAlarmu", &N::PocetAlarmu, 5},
    {"ZapomenoutSirenu", &N::ZapomenoutSirenu, 10},
    {"Priorita", &N::Priorita, 9},
    {"PrioritaA", &N::PrioritaA, 200},
    {"CisloPriorityA", &N::CisloPriorityA, 0},
    {"VirtualniCisloPriorityA", &N::VirtualniCisloPriorityA, 0, 2},
    {"PrioritaB", &N::PrioritaB, 0},
    {"MinCisloPriorityB", &N::MinCisloPriorityB, 255},
    {"MaxCisloPriorityB", &N::MaxCisloPriorityB, 0},
    {"UserLevel", &N::UserLevel, 10},
    {"MinDevice", &N::MinDevice, 1},
    {"MaxDevice", &N::MaxDevice, 255},
    {"FirstInstall", &N::FirstInstall, 255},
    {"RizeniHlasitosti", &N::RizeniHlasitosti, 4},
    {"CasRizeniHlasitosti", &N::CasRizeniHlasitosti, 30},
    {"HlasitostAEC", &N::HlasitostAEC, 100},
    {"MaxBlizkyPreslech", &N::MaxBlizkyPreslech, 75},
    {"MaxVzdalenyPreslech", &N::MaxVzdalenyPreslech, 75},
    {"TouchTouchedValue", &N::TouchTouchedValue, 50},
    {"PodsvetleniTlacitek", &N::PodsvetleniTlacitek, 25},
    {"MaxTeplota", &N::MaxTeplota, 60},
    {"SkupinaHavarie", &N::SkupinaHavarie, 1},
    {"Konfigurace", &N::Konfigurace, 0x1FDD, 4},
};
// The EEPROM numbers, bytes 0 and 1.
const NerdaNumberField kEepromFields[] = {
    {"ModTelefonu", &N::ModTelefonu, 0},
    {"StavAlarmu", &N::StavAlarmu, 0},
};

constexpr const char* kNerdaDefaultHeslo = "------";
constexpr const char* kNerdaDefaultPopis = "Nerda RK14";
constexpr const char* kDefaultTextPozaru = "Požár";

// The areas adjoin: two lists of 128 bytes, the 8 bytes of Heslo, then three texts of 16, ending
// at byte 371, the last of the image. Moving one offset means moving its neighbours.
constexpr size_t kNerdaSeznamAt = 60, kNerdaKameryAt = 188;
constexpr size_t kNerdaHesloAt = 316, kNerdaHesloBytes = 8, kNerdaHesloShown = 6;
constexpr size_t kHesloCfgAt = 324, kNerdaPopisAt = 340, kTextPozaruAt = 356, kTextBytes = 16;
constexpr uint8_t kErased = 0xFF;

constexpr int32_t kFlashBlock = 32, kPc = 255;

bool Fail(bool showProgress, const WindowEnabler& window, const std::string& text) {
  return FailFormTransfer(showProgress, window, text);
}

// Swaps the marker -1 for the password at the moment the defaults are set, not when the table is
// built. No FLASH row can therefore have a literal -1 as its default.
int32_t NerdaValue(int32_t v) {
  return v == kNerdaAlarmDefault ? DefaultAlarmPassword() : v;
}

}  // namespace

void NerdaRK14SetDefaults(TNerdaRK14& r) {
  for (const NerdaNumberField& f : kFlashFields) r.*f.field = NerdaValue(f.value);
  for (const NerdaNumberField& f : kEepromFields) r.*f.field = f.value;
  r.Seznam = {};
  r.Kamery = {};
  r.Heslo = kNerdaDefaultHeslo;
  r.HesloCfg.clear();
  r.Popis = kNerdaDefaultPopis;
  r.TextPozaru = kDefaultTextPozaru;
}

// The two memories are unpacked independently, so an empty image changes nothing and the Popis
// already in the record is returned.
std::string DecodeNerdaRK14(TNerdaRK14& r, const TDevMemory& image) {
  // Two bytes are enough here, since the rest of the EEPROM image has no fields.
  if (image.Eeprom.size() >= std::size(kEepromFields)) {
    r.ModTelefonu = image.Eeprom[0];
    r.StavAlarmu = image.Eeprom[1];
  }
  if (image.Flash.size() >= size_t(kNerdaRK14FlashSize)) {
    const uint8_t* img = image.Flash.data();
    // Byte 0 is the device ID, which the record does not hold.
    size_t at = 1;
    for (const NerdaNumberField& f : kFlashFields) {
      uint32_t v = 0;
      // Low byte first: for a two-byte row, 2C 01 gives 0x2C | 0x01 << 8 = 300.
      for (int b = 0; b < f.bytes; ++b) v |= uint32_t(img[at++]) << (8 * b);
      r.*f.field = int32_t(v);
    }
    GetSeznam(img + kNerdaSeznamAt, r.Seznam);
    GetSeznam(img + kNerdaKameryAt, r.Kamery);
    r.Heslo = GetSlot(img + kNerdaHesloAt, kNerdaHesloShown);
    // A first byte of 0xFF marks an erased slot, which must not be read as text.
    r.HesloCfg = img[kHesloCfgAt] == kErased ? "" : GetSlot(img + kHesloCfgAt, kTextBytes);
    // Popis alone is kept in the display's coding; this has to stay the counterpart of
    // TextToDisplayBytes in the encoder.
    r.Popis = DisplayBytesToText(GetSlot(img + kNerdaPopisAt, kTextBytes));
    r.TextPozaru = GetSlot(img + kTextPozaruAt, kTextBytes);
  }
  return r.Popis;
}

TDevMemory EncodeNerdaRK14(const TNerdaRK14& r) {
  TDevMemory m;
  m.Eeprom.assign(kNerdaRK14EepromSize, 0);
  m.Eeprom[0] = uint8_t(r.ModTelefonu & 0xFF);
  m.Eeprom[1] = uint8_t(r.StavAlarmu & 0xFF);
  m.Flash.assign(kNerdaRK14FlashSize, 0);
  uint8_t* img = m.Flash.data();
  size_t at = 1;
  for (const NerdaNumberField& f : kFlashFields) {
    const uint32_t v = uint32_t(r.*f.field);
    // Only the low f.bytes bytes survive: 300 in a one-byte row is stored as 44, in a two-byte row
    // as 2C 01.
    for (int b = 0; b < f.bytes; ++b) img[at++] = uint8_t((v >> (8 * b)) & 0xFF);
  }
  PutSeznam(img + kNerdaSeznamAt, r.Seznam);
  PutSeznam(img + kNerdaKameryAt, r.Kamery);
  // Text limits count bytes, not characters: "Požár" takes seven bytes in UTF-8, as ž and á need
  // two each.
  PutSlot(img + kNerdaHesloAt, kNerdaHesloBytes, Utf8Prefix(r.Heslo, kNerdaHesloBytes));
  PutSlot(img + kHesloCfgAt, kTextBytes, Utf8Prefix(r.HesloCfg, kTextBytes));
  PutSlot(img + kNerdaPopisAt, kTextBytes, TextToDisplayBytes(r.Popis, kTextBytes));
  PutSlot(img + kTextPozaruAt, kTextBytes, Utf8Prefix(r.TextPozaru, kTextBytes));
  return m;
}

void SaveNerdaRK14Project(const TNerdaRK14& r, IniFile& ini, const std::string& s) {
  // Project numbers are written in full, without the cut to the image's byte width.
  for (const NerdaNumberField& f : kFlashFields) ini.WriteInteger(s, f.key, r.*f.field);
  for (const NerdaNumberField& f : kEepromFields) ini.WriteInteger(s, f.key, r.*f.field);
  SaveSeznamKeys(ini, s, "SeznamID", "SeznamPopis", r.Seznam);
  SaveSeznamKeys(ini, s, "KameryID", "KameryPopis", r.Kamery);
  ini.WriteString(s, "Heslo", r.Heslo);
  ini.WriteString(s, "HesloCfg", r.HesloCfg);
  ini.WriteString(s, "Popis", r.Popis);
  ini.WriteString(s, "TextPozaru", r.TextPozaru);
}

void LoadNerdaRK14Project(TNerdaRK14& r, const IniFile& ini, const std::string& s) {
  // Must come first: the current value of each field is the fallback for its key, so a section
  // without "Priorita" yields 9.
  NerdaRK14SetDefaults(r);
  for (const NerdaNumberField& f : kFlashFields) r.*f.field = ini.ReadInteger(s, f.key, r.*f.field);
  for (const NerdaNumberField& f : kEepromFields)
    r.*f.field = ini.ReadInteger(s, f.key, r.*f.field);
  LoadSeznamKeys(ini, s, "SeznamID", "SeznamPopis", r.Seznam);
  LoadSeznamKeys(ini, s, "KameryID", "KameryPopis", r.Kamery);
  r.Heslo = ini.ReadString(s, "Heslo", r.Heslo);
  // The phone keeps only what fits its field, and that is what opens it.
  r.HesloCfg =
      ReadProjectText(ini, s, "HesloCfg", r.HesloCfg, "Konfigurační heslo", size_t(kTextBytes));
  // The 16-byte limit on Popis is applied in the display coding, the form in which the encoder
  // stores it.
  r.Popis = ReadProjectText(ini, s, "Popis", r.Popis, "Popis", kTextBytes, kDisplayCoding);
  r.TextPozaru = ReadProjectText(ini, s, "TextPozaru", r.TextPozaru, "Text požáru", kTextBytes);
}

bool ReadNerdaRK14Memory(int32_t id, bool showProgress, const WindowEnabler& window,
                         TDevMemory& image) {
  if (showProgress) Progress().SetTitle("Čtu konfiguraci");
  image.Eeprom.assign(kNerdaRK14EepromSize, 0);
  // The result is compared as a byte count, so a partial read fails like no read at all.
  if (ReadDeviceEeprom(id, 0, kNerdaRK14EepromSize, kDeviceEepromBlock, image.Eeprom.data()) <
      kNerdaRK14EepromSize) {
    image = {};
    return Fail(showProgress, window, kRK14EepromReadText);
  }
  image.Flash.assign(kNerdaRK14FlashSize, 0);
  if (!ReadDeviceFlash(kPc, id, kNerdaRK14FlashSize, 0, kFlashBlock, image.Flash.data())) {
    // Drops the EEPROM bytes already read as well; a caller that decodes the empty image leaves
    // its record unchanged.
    image = {};
    return Fail(showProgress, window, kRK14FlashReadText);
  }
  return true;
}

bool WriteNerdaRK14Memory(int32_t id, int32_t newId, bool showProgress, const WindowEnabler& window,
                          const TNerdaRK14& r) {
  Progress().SetTitle("Zapisuji konfiguraci");
  TDevMemory m = EncodeNerdaRK14(r);
  // The encoder leaves this byte zero, so the ID has to be set before the FLASH transfer starts.
  m.Flash[0] = uint8_t(newId);
  // Sends two of the eight encoded bytes; the zeros the encoder puts in bytes 2 to 7 never
  // overwrite the device's own.
  const int32_t e =
      WriteDeviceEeprom(id, id, 0, kNerdaRK14EepromWritten, kDeviceEepromBlock, m.Eeprom.data());
  if (e < kNerdaRK14EepromWritten)
    return Fail(showProgress, window, kRK14EepromWriteText + std::to_string(e));
  // Reached only after a complete EEPROM write. On a short transfer the returned number is shown
  // as the failing address.
  const int32_t f = WriteDeviceFlash(id, kNerdaRK14FlashSize, 0, 0, kNerdaRK14FlashSize,
                                     kFlashBlock, caFlashDone, m.Flash.data());
  if (f < kNerdaRK14FlashSize)
    return Fail(showProgress, window, kRK14FlashWriteText + std::to_string(f));
  // The commit comes last, and only once all 372 bytes are reported written.
  if (!FinishDeviceFlashWrite(kPc, id, newId, caFlashDone, 0))
    return Fail(showProgress, window, kRK14CommitText);
  return true;
}

}  // namespace vemo
