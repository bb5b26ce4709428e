/*
 * Converts the phone's record between three forms: a new entry's defaults, the EEPROM image and
 * the keys of a project section. One table of numeric fields drives the loops of all five
 * functions, so the conversions agree on fields, order and keys. Texts and the two lists are
 * handled after the numbers, at fixed offsets in the image and under their own keys in the
 * project. The functions share only constant data, and the alarm password default is looked up
 * when it is needed.
 */
#include "devices/phones/LorvinFarel.h"

#include <algorithm>

#include "mainwindow/Project.h"
#include "mainwindow/ProjectTexts.h"
#include "platform/IniFile.h"

namespace vemo {

namespace {

// The byte fields and the two 16-bit ones, in record, image and project-key
// order: the image holds them from byte 1 on, one after the other.
struct NumberField {
  // Saved projects depend on this name: after a rename the old value is no longer found, and
  // loadDefault takes its place.
  const char* key;
  int32_t TLorvinFarel::*field;
  int32_t newValue;     // a new entry
  int32_t loadDefault;  // a project section without the key
  bool wide = false;    // 16 bits, low byte first
};

// HesloAlarmu takes the default alarm password in both columns.
constexpr int32_t kFarelAlarmDefault = -1;

using L = TLorvinFarel;
// Row order is the image layout. The 51 rows, two of them wide, fill bytes 1 to 53, so inserting
// or moving a row shifts the ones after it; CitlivostMikrofonu must stay at byte 50, which the
// service window writes alone. Where the two columns differ, as with HlasitostHovoru (160 and
// 120), a project lacking the key loads another value than a new entry gets.
const NumberField kNumberFields[] = {
    {"CasZakmitu", &L::CasZakmitu, 50, 50},
    {"DobaVyzvaneni", &L::DobaVyzvaneni, 30, 60},
    {"DobaHovoru", &L::DobaHovoru, 60, 60},
    {"DobaVarovani", &L::DobaVarovani, 3, 3},
    {"CisloPresmerovani", &L::CisloPresmerovani, 0, 0},
    {"PocetPresmerovani", &L::PocetPresmerovani, 5, 5},
    {"SoucasneVolani", &L::SoucasneVolani, 0, 0},
    {"Skupina", &L::Skupina, 0, 0},
    {"PridelenyVchod", &L::PridelenyVchod, 0, 0},
    {"VirtualniCislo", &L::VirtualniCislo, 0, 0, true},
    {"MelodieDveri", &L::MelodieDveri, 1, 1},
    {"MelodieTelefonu", &L::MelodieTelefonu, 0, 0},
    {"MelodieZvonku", &L::MelodieZvonku, 15, 15},
    {"MelodieID", &L::MelodieID, 14, 14},
    {"IDMelodie", &L::IDMelodie, 200, 200},
    {"HlasitostHovoru", &L::HlasitostHovoru, 160, 120},
    {"HlasitostVyzvaneni", &L::HlasitostVyzvaneni, 250, 250},
    {"HlasitostInfo", &L::HlasitostInfo, 100, 100},
    {"Jas", &L::Jas, 128, 128},
    {"Kontrast", &L::Kontrast, 128, 128},
    {"Sytost", &L::Sytost, 128, 128},
    {"Podsvetleni", &L::Podsvetleni, 255, 255},
    {"AktivaceAlarmu", &L::AktivaceAlarmu, 30, 30},
    {"HlasitostES", &L::HlasitostES, 180, 150},
    {"HesloAlarmu", &L::HesloAlarmu, kFarelAlarmDefault, kFarelAlarmDefault},
    {"CasSireny", &L::CasSireny, 30, 30},
    {"IDSireny1", &L::IDSireny1, 55, 55},
    {"IDSireny2", &L::IDSireny2, 0, 0},
    {"PocetAlarmu", &L::PocetAlarmu, 5, 5},
    {"ZapomenoutSirenu", &L::ZapomenoutSirenu, 10, 10},
    {"Priorita", &L::Priorita, 9, 9},
    {"PrioritaA", &L::PrioritaA, 200, 200},
    {"CisloPA", &L::CisloPA, 0, 0},
    {"VirtualPA", &L::VirtualPA, 0, 0, true},
    {"PrioritaB", &L::PrioritaB, 0, 100},
    {"MinNumPB", &L::MinNumPB, 255, 255},
    {"MaxNumPB", &L::MaxNumPB, 0, 0},
    {"ModTelefonu", &L::ModTelefonu, 0, 0},
    {"Config1", &L::Config1, 185, 185},
    {"Config2", &L::Config2, 1, 1},
    {"UserLevel", &L::UserLevel, 0, 3},
    {"MinDevice", &L::MinDevice, 0, 0},
    {"MaxDevice", &L::MaxDevice, 255, 255},
    {"FirstInstall", &L::FirstInstall, kFirstInstallOff, kFirstInstallOff},
    {"RizeniHlasitosti", &L::RizeniHlasitosti, 0, 0},
    {"CasRizeniHlasitosti", &L::CasRizeniHlasitosti, 17, 17},
    {"Filtry", &L::Filtry, 3, 3},
    {"CitlivostMikrofonu", &L::CitlivostMikrofonu, 208, 208},
    {"HlasitostAEC", &L::HlasitostAEC, 125, 125},
    {"MaxBlizkyPreslech", &L::MaxBlizkyPreslech, 75, 150},
    {"MaxVzdalenyPreslech", &L::MaxVzdalenyPreslech, 75, 150},
};

constexpr const char* kDefaultPopis = "Lorvin Farel";
constexpr const char* kDefaultHeslo = "------";

// The slot is 8 bytes wide when written, but only its first 6 are read back.
constexpr size_t kHesloAt = 56, kHesloBytes = 8, kHesloShown = 6;
// The areas join without gaps: each list takes 128 bytes (64 to 191, 192 to 319), then 16 bytes of
// description and 8 of service password end at 344, the image size.
constexpr size_t kSeznamAt = 64, kKameryAt = 192;
constexpr size_t kFarelPopisAt = 320, kPopisBytes = kLorvinFarelPopisBytes;
constexpr size_t kHesloServisAt = 336, kHesloServisBytes = kLorvinFarelHesloServisBytes;

// Replaces the marker at the time of the call, so the current default password is used and not one
// fixed at program start. No field can have -1 as a real default.
int32_t Value(int32_t v) {
  return v == kFarelAlarmDefault ? DefaultAlarmPassword() : v;
}

}  // namespace

// HesloServis and both lists are not set here and keep the empty or zero values of the record's
// own initializers.
TLorvinFarel LorvinFarelDefaults() {
  TLorvinFarel r;
  for (const NumberField& f : kNumberFields) r.*f.field = Value(f.newValue);
  r.Heslo = kDefaultHeslo;
  r.Popis = kDefaultPopis;
  return r;
}

LorvinFarelImage EncodeLorvinFarel(const TLorvinFarel& r) {
  LorvinFarelImage img{};
  size_t at = 1;
  for (const NumberField& f : kNumberFields) {
    const int32_t v = r.*f.field;
    // Values are cut to their low byte, not clamped: 300 in a one-byte field is stored as 44. Only
    // wide fields keep the second byte, for example 300 as 44 then 1.
    img[at++] = uint8_t(v & 0xFF);
    if (f.wide) img[at++] = uint8_t((v >> 8) & 0xFF);
  }
  // Heslo goes in as it is, while the description and service password are first converted to the
  // display's letters; decoding mirrors this.
  PutSlot(img.data() + kHesloAt, kHesloBytes, r.Heslo);
  PutSeznam(img.data() + kSeznamAt, r.Seznam);
  PutSeznam(img.data() + kKameryAt, r.Kamery);
  PutSlot(img.data() + kFarelPopisAt, kPopisBytes, TextToDisplayBytes(r.Popis, kPopisBytes));
  PutSlot(img.data() + kHesloServisAt, kHesloServisBytes,
           TextToDisplayBytes(r.HesloServis, kHesloServisBytes));
  return img;
}

std::string DecodeLorvinFarel(const uint8_t* img, TLorvinFarel& r) {
  size_t at = 1;
  for (const NumberField& f : kNumberFields) {
    int32_t v = img[at++];
    // The position must advance exactly as in encoding; a missed second byte would misplace every
    // later number.
    if (f.wide) v |= img[at++] << 8;
    r.*f.field = v;
  }
  r.Heslo = GetSlot(img + kHesloAt, kHesloShown);
  GetSeznam(img + kSeznamAt, r.Seznam);
  GetSeznam(img + kKameryAt, r.Kamery);
  r.Popis = DisplayBytesToText(GetSlot(img + kFarelPopisAt, kPopisBytes));
  r.HesloServis = DisplayBytesToText(GetSlot(img + kHesloServisAt, kHesloServisBytes));
  return r.Popis;
}

void SaveLorvinFarelProject(const TLorvinFarel& r, IniFile& ini, const std::string& s) {
  for (const NumberField& f : kNumberFields) ini.WriteInteger(s, f.key, r.*f.field);
  ini.WriteString(s, "Heslo", r.Heslo);
  ini.WriteString(s, "Popis", r.Popis);
  ini.WriteString(s, "HesloServis", r.HesloServis);
  SaveSeznamKeys(ini, s, "SeznamID", "SeznamPopis", r.Seznam);
  SaveSeznamKeys(ini, s, "KameryID", "KameryPopis", r.Kamery);
}

void LoadLorvinFarelProject(TLorvinFarel& r, const IniFile& ini, const std::string& s) {
  for (const NumberField& f : kNumberFields)
    r.*f.field = ini.ReadInteger(s, f.key, Value(f.loadDefault));
  r.Heslo = ini.ReadString(s, "Heslo", kDefaultHeslo);
  // The byte limits passed here are the slot sizes of the image, in the same display coding, which
  // ties project texts to what the phone can hold.
  r.Popis = ReadProjectText(ini, s, "Popis", kDefaultPopis, "Popis", kPopisBytes, kDisplayCoding);
  r.HesloServis = ReadProjectText(ini, s, "HesloServis", "", "Servisní heslo", kHesloServisBytes,
                                  kDisplayCoding);
  LoadSeznamKeys(ini, s, "SeznamID", "SeznamPopis", r.Seznam);
  LoadSeznamKeys(ini, s, "KameryID", "KameryPopis", r.Kamery);
}

}  // namespace vemo
