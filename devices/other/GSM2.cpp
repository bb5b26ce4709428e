/*
 * Translates a TGSM2 record to and from the EEPROM image with its flash list, and to and from a
 * project section. As with the older gateway, tables of member pointers drive the loops, while the
 * tune, DataAkce and the list are copied separately. Saving follows a key list of its own, because
 * the file order differs from the order of the tables. Two helpers pick the EEPROM size from the
 * firmware date, and FindItemUsingID names the alternative IDs of an entry.
 */
#include "devices/other/GSM2.h"

#include <algorithm>

#include "buslink/CodeTable.h"
#include "buslink/Hardware.h"
#include "buslink/IniHex.h"
#include "mainwindow/Devices.h"
#include "mainwindow/Project.h"
#include "mainwindow/ProjectTexts.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

// A numeric field: one byte (two for Config and VirtualNum, little-endian).
struct Gsm2IntField {
  // Used for the project file and as the search key of FindInt, so it must match the spelling in
  // kProjectOrder.
  const char* key;
  // A pointer to member lets one row serve the defaults, the image and the project file, with no
  // code per field.
  int32_t TGSM2::*member;
  // Byte position in the EEPROM image. A two-byte field also takes the next position, so
  // VirtualNum at 9 fills 9 and 10, and Provolba follows at 11.
  int32_t offset;
  int32_t width;
  int32_t fresh;  // a new entry
  int32_t load;   // a project section without the key
};

// Fresh and load values differ on purpose-built rows such as DobaVyzvaneni (30 and 60), Priorita
// (10 and 0), PINAttempts (2 and 1) and ParamAkce (255 and 0), so the columns can't be merged.
// Config's 124 is 0x007C, bits 2 to 6, stored as 0x7C at byte 2 and 0 at byte 3.
constexpr Gsm2IntField kGsm2IntFields[] = {
    {"TargetID", &TGSM2::TargetID, 1, 1, 0, 0},
    {"Config", &TGSM2::Config, 2, 2, 124, 124},
    {"HovorZGSM", &TGSM2::HovorZGSM, 4, 1, 0, 0},
    {"Rizeni", &TGSM2::Rizeni, 5, 1, 0, 0},
    {"Sirena", &TGSM2::Sirena, 6, 1, 0, 0},
    {"TimeTarget", &TGSM2::TimeTarget, 7, 1, 0, 0},
    {"Group", &TGSM2::Group, 8, 1, 0, 0},
    {"VirtualNum", &TGSM2::VirtualNum, 9, 2, 0, 0},
    {"Provolba", &TGSM2::Provolba, 11, 1, 30, 30},
    {"DobaZvuku", &TGSM2::DobaZvuku, 12, 1, 10, 10},
    {"CasProvolby", &TGSM2::CasProvolby, 13, 1, 30, 30},
    {"DobaVyzvaneni", &TGSM2::DobaVyzvaneni, 14, 1, 30, 60},
    {"MinimalniCislo", &TGSM2::MinimalniCislo, 15, 1, 1, 1},
    {"MaximalniCislo", &TGSM2::MaximalniCislo, 16, 1, 255, 255},
    {"DTMF1", &TGSM2::DTMF1, 17, 1, 0, 0},
    {"DTMF2", &TGSM2::DTMF2, 18, 1, 0, 0},
    {"VstupA", &TGSM2::VstupA, 19, 1, 0, 0},
    {"VstupB", &TGSM2::VstupB, 20, 1, 0, 0},
    {"CasRele", &TGSM2::CasRele, 21, 1, 10, 10},
    {"Hlidam", &TGSM2::Hlidam, 22, 1, 0, 0},
    {"Priorita", &TGSM2::Priorita, 23, 1, 10, 0},
    {"AltID1", &TGSM2::AltID1, 24, 1, 0, 0},
    {"AltID2", &TGSM2::AltID2, 25, 1, 0, 0},
    {"VystupA", &TGSM2::VystupA, 26, 1, 0, 0},
    {"VystupB", &TGSM2::VystupB, 27, 1, 0, 0},
    {"PocetPresmerovani", &TGSM2::PocetPresmerovani, 28, 1, 5, 5},
    {"PINAttempts", &TGSM2::PINAttempts, 29, 1, 2, 1},
    {"ProvolbaPV", &TGSM2::ProvolbaPV, 30, 1, 0, 0},
    {"UkladatRele", &TGSM2::UkladatRele, 31, 1, 0, 0},
    {"PouzitCA", &TGSM2::PouzitCA, 63, 1, 0, 0},
    {"TypAkce", &TGSM2::TypAkce, 472, 1, 255, 255},
    {"ParamAkce", &TGSM2::ParamAkce, 473, 1, 255, 0},
    {"DTMFAkce", &TGSM2::DTMFAkce, 496, 1, 255, 255},
    {"DTMFOpen", &TGSM2::DTMFOpen, 497, 1, 54, 54},
    {"VypnutiVystupu", &TGSM2::VypnutiVystupu, 498, 1, 0, 0},
};

// A text field: padded with spaces to its length in the image. PIN and
// HesloCfg take their defaults from the settings (below).
struct Gsm2TextField {
  const char* key;
  std::string TGSM2::*member;
  int32_t offset;
  // Neighbouring areas touch, so a larger value would make this text overwrite the field behind
  // it.
  int32_t length;
  const char* fresh;
  const char* load;
  const char* caption;  // the form's label
};

// CisloAlarmu has 15 bytes, not 16, because byte 63 right behind it belongs to PouzitCA.
// ZapnoutPresmerovani and VypnoutPresmerovani have a text only for new entries, and VypnutiModulu
// only for project sections that lack the key.
constexpr Gsm2TextField kGsm2TextFields[] = {
    {"VirtualniCislo", &TGSM2::VirtualniCislo, 32, 16, "", "", "GSM číslo pro VC"},
    {"CisloAlarmu", &TGSM2::CisloAlarmu, 48, 15, "", "", "GSM číslo pro alarm"},
    {"CisloTronvik", &TGSM2::CisloTronvik, 64, 16, "", "", "GSM brána Tronvik"},
    {"AlarmText", &TGSM2::AlarmText, 80, 32, "Alarm info:", "Alarm info:", "SMS pro Alarm"},
    {"PIN", &TGSM2::PIN, 112, 8, "", "", "PIN SIM karty"},
    {"ReleAOnMsg", &TGSM2::ReleAOnMsg, 152, 16, "ReleA zap", "ReleA zap", "Zapnout relé A"},
    {"ReleBOnMsg", &TGSM2::ReleBOnMsg, 168, 16, "ReleB zap", "ReleB zap", "Zapnout relé B"},
    {"ReleAOffMsg", &TGSM2::ReleAOffMsg, 184, 16, "ReleA vyp", "ReleA vyp", "Vypnout relé A"},
    {"ReleBOffMsg", &TGSM2::ReleBOffMsg, 200, 16, "ReleB vyp", "ReleB vyp", "Vypnout relé B"},
    {"ReleAPulsMsg", &TGSM2::ReleAPulsMsg, 216, 16, "ReleA puls", "ReleA puls", "Relé A puls"},
    {"ReleBPulsMsg", &TGSM2::ReleBPulsMsg, 232, 16, "ReleB puls", "ReleB puls", "Relé B puls"},
    {"InputA0Text", &TGSM2::InputA0Text, 248, 16, "Vstup A vypnut", "Vstup A vypnut",
     "Změna A do 0"},
    {"InputB0Text", &TGSM2::InputB0Text, 264, 16, "Vstup B vypnut", "Vstup B vypnut",
     "Změna B do 0"},
    {"InputA1Text", &TGSM2::InputA1Text, 280, 16, "Vstup A zapnut", "Vstup A zapnut",
     "Změna A do 1"},
    {"InputB1Text", &TGSM2::InputB1Text, 296, 16, "Vstup B zapnut", "Vstup B zapnut",
     "Změna B do 1"},
    {"StavMsg", &TGSM2::StavMsg, 312, 8, "Stav?", "Stav?", "Požadavek na stav"},
    {"HlidejMsg", &TGSM2::HlidejMsg, 320, 8, "Hlidej", "Hlidej", "Hlídání vstupů"},
    {"NazevVstupuA", &TGSM2::NazevVstupuA, 328, 8, "vstup A", "vstup A", "Název vstupu A"},
    {"NazevVstupuB", &TGSM2::NazevVstupuB, 336, 8, "vstup B", "vstup B", "Název vstupu B"},
    {"ZabezpTel", &TGSM2::ZabezpTel, 344, 16, "Zabezpeceni zap", "Zabezpeceni zap",
     "Zabezpečit telefon"},
    {"OdbezpTel", &TGSM2::OdbezpTel, 360, 16, "Zabezpeceni vyp", "Zabezpeceni vyp",
     "Zrušit zabezpečení"},
    {"AlarmTel", &TGSM2::AlarmTel, 376, 16, "Alarm", "Alarm", "Aktivace alarmu"},
    {"Popis", &TGSM2::Popis, 392, 16, "", "", "Popis / vlastní číslo"},
    {"PowerNormText", &TGSM2::PowerNormText, 408, 16, "Napajeni ze site", "Napajeni ze site",
     "Napájení ze sítě"},
    {"PowerAkuText", &TGSM2::PowerAkuText, 424, 16, "Napajeni z aku", "Napajeni z aku",
     "Záložní napájení"},
    {"ZapnoutPresmerovani", &TGSM2::ZapnoutPresmerovani, 440, 16, "Presmerovani ZAP", "",
     "Zapnout přesměrování"},
    {"VypnoutPresmerovani", &TGSM2::VypnoutPresmerovani, 456, 16, "Presmerovani VYP", "",
     "Vypnout přesměrování"},
    {"VypnutiModulu", &TGSM2::VypnutiModulu, 504, 16, "", "Vypinam modul", "Vypnutí modulu"},
    {"HesloCfg", &TGSM2::HesloCfg, 520, 16, "", "", "Konfigurační heslo"},
};

// The tune fills bytes 120 to 151, between the PIN (112-119) and ReleAOnMsg (from 152).
constexpr int32_t kGsm2TuneAt = 120;
// DataAkce fills bytes 474 to 495, between ParamAkce (473) and DTMFAkce (496).
constexpr int32_t kDataAkceAt = 474;

// The project's keys in file order after "ID"; the list entries follow.
constexpr const char* kProjectOrder[] = {"TargetID",
                                         "Config",
                                         "HovorZGSM",
                                         "Rizeni",
                                         "Sirena",
                                         "TimeTarget",
                                         "Group",
                                         "VirtualNum",
                                         "Provolba",
                                         "DobaZvuku",
                                         "CasProvolby",
                                         "DobaVyzvaneni",
                                         "MinimalniCislo",
                                         "MaximalniCislo",
                                         "DTMF1",
                                         "DTMF2",
                                         "VstupA",
                                         "VstupB",
                                         "VystupA",
                                         "VystupB",
                                         "CasRele",
                                         "Hlidam",
                                         "PocetPresmerovani",
                                         "VirtualniCislo",
                                         "CisloAlarmu",
                                         "PouzitCA",
                                         "AltID1",
                                         "AltID2",
                                         "Priorita",
                                         "PINAttempts",
                                         "ProvolbaPV",
                                         "UkladatRele",
                                         "TypAkce",
                                         "ParamAkce",
                                         "DTMFAkce",
                                         "DTMFOpen",
                                         "VypnutiVystupu",
                                         "DataAkce",
                                         "CisloTronvik",
                                         "AlarmText",
                                         "PIN",
                                         "ReleAOnMsg",
                                         "ReleBOnMsg",
                                         "ReleAOffMsg",
                                         "ReleBOffMsg",
                                         "ReleAPulsMsg",
                                         "ReleBPulsMsg",
                                         "InputA0Text",
                                         "InputB0Text",
                                         "InputA1Text",
                                         "InputB1Text",
                                         "StavMsg",
                                         "HlidejMsg",
                                         "NazevVstupuA",
                                         "NazevVstupuB",
                                         "ZabezpTel",
                                         "OdbezpTel",
                                         "AlarmTel",
                                         "Popis",
                                         "PowerNormText",
                                         "PowerAkuText",
                                         "ZapnoutPresmerovani",
                                         "VypnoutPresmerovani",
                                         "VypnutiModulu",
                                         "HesloCfg",
                                         "MelodieProvolby"};

// Returns a pointer into the constant table, or null when the key is no numeric field;
// SaveGSM2Project relies on the null to go on to the next kind. The string_view makes the
// comparison one of contents, not of pointers.
const Gsm2IntField* FindInt(std::string_view key) {
  for (const Gsm2IntField& f : kGsm2IntFields)
    if (key == f.key) return &f;
  return nullptr;
}

// The text counterpart of FindInt. DecodeMemory uses the result for HesloCfg without a null check,
// so that row has to stay in the table under this name.
const Gsm2TextField* FindText(std::string_view key) {
  for (const Gsm2TextField& f : kGsm2TextFields)
    if (key == f.key) return &f;
  return nullptr;
}

}  // namespace

// The table loops come first and the settings' values replace what they left: PIN and HesloCfg are
// empty strings in the table. The number list isn't touched and stays as TGSM2 constructs it.
TGSM2 GSM2NewDefaults() {
  TGSM2 r;
  for (const Gsm2IntField& f : kGsm2IntFields) r.*f.member = f.fresh;
  for (const Gsm2TextField& f : kGsm2TextFields) r.*f.member = f.fresh;
  r.PIN = DefaultPIN();
  r.HesloCfg = Cipher().DefaultPassword;
  r.MelodieProvolby = DefaultGsmTune();
  // Together with the 255 defaults of TypAkce, ParamAkce and DTMFAkce this makes bytes 472 to 496
  // of a new entry's image all 0xFF.
  r.DataAkce.fill(0xFF);
  return r;
}

// Turns a date into one number that grows with the calendar. A month weighs 32, more than its
// days, and a year 384, so 31 December gives 415 and the following 1 January 384 + 33 = 417. The
// limit is 775566 for 14 August 2019: that day gets kGSM2EepromSize, and 13 August with 775565
// still gets kGSM2OldEepromSize.
int32_t GSM2SizeByDate(int32_t day, int32_t month, int32_t year) {
  return day + 32 * month + 384 * year >= 14 + 32 * 8 + 384 * 2019 ? kGSM2EepromSize
                                                                   : kGSM2OldEepromSize;
}

// Asks the device for its firmware date over the bus. When that fails, the zeros in the date
// variables are not evaluated, since they would select the old size; the current size is returned
// instead.
int32_t GetSizeByVersion(int32_t id) {
  int32_t day = 0, month = 0, year = 0;
  if (ReadFirmwareDate(id, day, month, year) != stOk) return kGSM2EepromSize;
  return GSM2SizeByDate(day, month, year);
}

// Builds the image in the current size whatever the firmware date of the device; the size choice
// is not made here.
GSM2Memory EncodeMemory(const TGSM2& r) {
  GSM2Memory m;
  // Bytes without a field, such as 0 and 499 to 503, stay zero.
  m.Eeprom.assign(kGSM2EepromSize, 0);
  uint8_t* p = m.Eeprom.data();
  for (const Gsm2IntField& f : kGsm2IntFields) {
    const int32_t v = r.*f.member;
    p[f.offset] = uint8_t(v);
    // The high byte goes second: 1000 (0x03E8) in VirtualNum gives 0xE8 at byte 9 and 0x03 at byte
    // 10.
    if (f.width == 2) p[f.offset + 1] = uint8_t(v >> 8);
  }
  for (const Gsm2TextField& f : kGsm2TextFields) PutGsmText(r.*f.member, p + f.offset, f.length);
  std::copy(r.MelodieProvolby.begin(), r.MelodieProvolby.end(), p + kGsm2TuneAt);
  std::copy(r.DataAkce.begin(), r.DataAkce.end(), p + kDataAkceAt);
  m.Flash = EncodeGSM2List(r.Seznam);
  return m;
}

// Overwrites the table's fields, the tune, DataAkce and the list, then hands the description back
// through popis. HesloCfg is first read like the other texts and emptied afterwards if its area
// starts with 0xFF, so that check has to stay behind the text loop.
void DecodeMemory(TGSM2& r, const std::vector<uint8_t>& eeprom, const std::vector<uint8_t>& flash,
                  std::string& popis) {
  // Works on a copy because the caller's vector is const and may be shorter than the offsets need,
  // as with an image of the old size. The missing tail counts as zeros.
  std::vector<uint8_t> image(eeprom);
  if (image.size() < size_t(kGSM2EepromSize)) image.resize(kGSM2EepromSize, 0);
  const uint8_t* p = image.data();
  for (const Gsm2IntField& f : kGsm2IntFields)
    r.*f.member = f.width == 2 ? p[f.offset] | p[f.offset + 1] << 8 : p[f.offset];
  for (const Gsm2TextField& f : kGsm2TextFields) r.*f.member = GetGsmText(p + f.offset, f.length);
  // An erased password area holds no password.
  if (p[FindText("HesloCfg")->offset] == 0xFF) r.HesloCfg.clear();
  std::copy(p + kGsm2TuneAt, p + kGsm2TuneAt + 32, r.MelodieProvolby.begin());
  // 22 is the length of the DataAkce area; one byte more would take in DTMFAkce at 496.
  std::copy(p + kDataAkceAt, p + kDataAkceAt + 22, r.DataAkce.begin());
  r.Seznam = DecodeGSM2List(flash);
  popis = r.Popis;
}

// Names the role an ID plays inside the entry at index. BeginKontrola runs first and receives text
// as well; this function replaces the text only when the entry is of this type and the ID equals
// one of its alternative IDs.
void FindItemUsingID(std::string& text, int32_t id, int32_t index) {
  const TZarizeni* e = BeginKontrola(text, id, index);
  const TGSM2* r = e && e->Typ == kGSM2Type ? e->Record<TGSM2>() : nullptr;
  // An alternative ID of 0 is not set.
  if (!r || id <= 0) return;
  // If both alternative IDs hold the same number, the first one gives the text.
  if (id == r->AltID1)
    text = "Alternativní ID/Číslo 1";
  else if (id == r->AltID2)
    text = "Alternativní ID/Číslo 2";
}

void SaveGSM2Project(const TZarizeni& entry, IniFile& ini, const std::string& s) {
  const TGSM2* r = entry.Record<TGSM2>();
  if (!r) return;
  // Walks the key list and looks up the kind of each key, so a new field needs a row in its table
  // and a name in kProjectOrder; with the row alone it would be loaded but not saved.
  for (const char* key : kProjectOrder) {
    if (const Gsm2IntField* f = FindInt(key)) {
      ini.WriteInteger(s, key, r->*f->member);
    } else if (const Gsm2TextField* t = FindText(key)) {
      ini.WriteString(s, key, r->*t->member);
    } else if (std::string_view(key) == "DataAkce") {
      WriteIniHexBytes(ini, s, key, r->DataAkce.data(), int32_t(r->DataAkce.size()));
    } else {
      // The last branch takes whatever key is left, which is MelodieProvolby at present. Another
      // key that is in neither table needs a branch of its own above, or the tune would be written
      // under its name.
      WriteIniHexBytes(ini, s, key, r->MelodieProvolby.data(), int32_t(r->MelodieProvolby.size()));
    }
  }
  // The last argument must agree with the one LoadGSM2Project passes to LoadGsmProjectList; the
  // older gateway uses false in both places.
  SaveGsmProjectList(ini, s, r->Seznam, true);
}

void LoadGSM2Project(TZarizeni& entry, const IniFile& ini, const std::string& s) {
  TGSM2* r = entry.Record<TGSM2>();
  if (!r) return;
  // Values are found by key, so the order of the table does not have to follow the order in the
  // file.
  for (const Gsm2IntField& f : kGsm2IntFields) r->*f.member = ini.ReadInteger(s, f.key, f.load);
  // The PIN's fallback comes from the settings at run time, which the constant table can't hold.
  // HesloCfg falls back to the table's empty string here, unlike in GSM2NewDefaults.
  for (const Gsm2TextField& f : kGsm2TextFields)
    r->*f.member =
        ReadProjectText(ini, s, f.key, std::string_view(f.key) == "PIN" ? DefaultPIN() : f.load,
                        f.caption, size_t(f.length), kGsmCoding);
  ReadIniHexBytes(ini, s, "DataAkce", r->DataAkce.data(), int32_t(r->DataAkce.size()), "");
  ReadIniHexBytes(ini, s, "MelodieProvolby", r->MelodieProvolby.data(),
                  int32_t(r->MelodieProvolby.size()), "");
  r->Seznam = LoadGsmProjectList(ini, s, true);
  // The entry holds a password field of its own beside the record's, and it is set here once the
  // record has been loaded.
  entry.HesloCfg = r->HesloCfg;
}

}  // namespace vemo
