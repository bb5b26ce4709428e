/*
 * Moves a TGSM record between the device's memory, the project file and the program. Two constant
 * tables describe the numeric and text fields once, and the defaults, encoder, decoder, saver and
 * loader loop over them; Konfigurace, the tune and the number list are handled beside those loops.
 * Reading a device runs ReadGSMMemory and then DecodeMemory, while WriteGSMMemory encodes the
 * record itself before sending it. GSMFamily wraps these functions in the callbacks that the
 * device registry takes.
 */
#include "devices/other/GSM.h"

#include <algorithm>
#include <cctype>

#include "buslink/IniHex.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ProjectTexts.h"
#include "platform/IniFile.h"

namespace vemo {

namespace {

// A numeric field: one byte (two for VirtualniCislo, little-endian).
struct Gsm1IntField {
  const char* key;
  int32_t TGSM::*member;
  int32_t offset;
  // Only 2 selects the two-byte path in PutInt and GetInt; other values mean one byte.
  int32_t width;
  int32_t fresh;  // a new entry
  int32_t load;   // a project section without the key
};

// In the project's key order; Konfigurace comes after the texts there.
constexpr Gsm1IntField kGsmIntFields[] = {
    {"NeznameHovory", &TGSM::NeznameHovory, 1, 1, 0, 0},
    {"ZnameHovory", &TGSM::ZnameHovory, 3, 1, 0, 0},
    {"Rizeni", &TGSM::Rizeni, 4, 1, 0, 0},
    {"Sirena", &TGSM::Sirena, 5, 1, 0, 0},
    {"SynchronizaceCasu", &TGSM::SynchronizaceCasu, 6, 1, 0, 0},
    {"Skupina", &TGSM::Skupina, 7, 1, 0, 0},
    {"VirtualniCislo", &TGSM::VirtualniCislo, 8, 2, 0, 0},
    {"Provolba", &TGSM::Provolba, 10, 1, 30, 30},
    {"DobaZvuku", &TGSM::DobaZvuku, 11, 1, 10, 30},
    {"CasProvolby", &TGSM::CasProvolby, 12, 1, 30, 30},
    {"DobaVyzvaneni", &TGSM::DobaVyzvaneni, 13, 1, 30, 30},
    {"MinimalniCislo", &TGSM::MinimalniCislo, 14, 1, 1, 0},
    {"MaximalniCislo", &TGSM::MaximalniCislo, 15, 1, 255, 255},
};
// Stands outside the table because of its place in the project file, so each function that loops
// over kGsmIntFields needs a separate line for it. The default 12 is binary 0001100, that is
// option bits 2 and 3 set.
constexpr Gsm1IntField kKonfigurace = {"Konfigurace", &TGSM::Konfigurace, 2, 1, 12, 12};

// A text field, padded with spaces in the image. The PIN of a new entry is
// the setting's.
struct Gsm1TextField {
  const char* key;
  std::string TGSM::*member;
  int32_t offset;
  // Serves both as the padded width in the image and as the size handed to ReadProjectText.
  int32_t length;
  const char* fresh;
  const char* load;
  const char* caption;  // the form's label
};

// The areas adjoin without gaps: 16-31, 32-47, 48-79 for TextAlarmu and 80-87 for the PIN. Rows
// follow the project's key order, not the offsets.
constexpr Gsm1TextField kGsmTextFields[] = {
    {"CisloHovoru", &TGSM::CisloHovoru, 16, 16, "", "", "GSM číslo hovoru"},
    {"CisloAlarmu", &TGSM::CisloAlarmu, 32, 16, "", "", "GSM číslo pro alarm"},
    {"PIN", &TGSM::PIN, 80, 8, "", "", "PIN SIM karty"},
    {"TextAlarmu", &TGSM::TextAlarmu, 48, 32, "Spusten alarm:", "Spusten alarm:", "SMS pro Alarm"},
};

// The 32 tune bytes start right after the PIN area and end at byte 119, the last one of the image.
constexpr int32_t kGsmTuneAt = 88;
constexpr const char* kTuneKey = "MelodieProvolby";
constexpr GsmListArea kGsmListArea{kGSMFlashSize, kGSM1RecordSize, 0};

// Keeps only the bits that fit. 300 (0x012C) in VirtualniCislo is stored as 0x2C at byte 8 and
// 0x01 at byte 9; a one-byte field would keep just 44.
void PutInt(const Gsm1IntField& f, const TGSM& r, uint8_t* p) {
  const int32_t v = r.*f.member;
  p[f.offset] = uint8_t(v);
  if (f.width == 2) p[f.offset + 1] = uint8_t(v >> 8);
}

void GetInt(const Gsm1IntField& f, TGSM& r, const uint8_t* p) {
  r.*f.member = f.width == 2 ? p[f.offset] | p[f.offset + 1] << 8 : p[f.offset];
}

// Writes one entry of the device list under its present ID, hence e.ID as both the old and the new
// one. A bad index or an entry without a TGSM record gives false before the bus is used; after a
// failed write, WriterFailed decides the result.
bool WriteGSMDevice(int32_t index) {
  if (index < 0 || index >= int32_t(Devices().size())) return false;
  const TZarizeni& e = Devices()[size_t(index)];
  const TGSM* r = e.Record<TGSM>();
  if (!r) return false;
  const std::string failed = WriteGSMMemory(e.ID, e.ID, *r);
  return failed.empty() || WriterFailed(failed, true);
}

}  // namespace

TGSM GSMNewDefaults() {
  TGSM r;
  for (const Gsm1IntField& f : kGsmIntFields) r.*f.member = f.fresh;
  r.*kKonfigurace.member = kKonfigurace.fresh;
  for (const Gsm1TextField& f : kGsmTextFields) r.*f.member = f.fresh;
  // Must follow the text loop, which sets PIN to the table's empty string.
  r.PIN = DefaultPIN();
  r.MelodieProvolby = DefaultGsmTune();
  return r;
}

GSMMemory EncodeMemory(const TGSM& r) {
  GSMMemory m;
  // Zero filling matters for byte 0, which no table row covers.
  m.Eeprom.assign(kGSMEepromSize, 0);
  uint8_t* p = m.Eeprom.data();
  for (const Gsm1IntField& f : kGsmIntFields) PutInt(f, r, p);
  PutInt(kKonfigurace, r, p);
  for (const Gsm1TextField& f : kGsmTextFields) PutGsmText(r.*f.member, p + f.offset, f.length);
  std::copy(r.MelodieProvolby.begin(), r.MelodieProvolby.end(), p + kGsmTuneAt);
  m.Flash = EncodeGSM1List(r.Seznam);
  return m;
}

void DecodeMemory(TGSM& r, const std::vector<uint8_t>& eeprom, const std::vector<uint8_t>& flash) {
  std::vector<uint8_t> image(eeprom);
  // A short read is padded so that the fixed offsets below stay inside the buffer; fields beyond
  // the data then decode from zeros.
  if (image.size() < size_t(kGSMEepromSize)) image.resize(kGSMEepromSize, 0);
  const uint8_t* p = image.data();
  for (const Gsm1IntField& f : kGsmIntFields) GetInt(f, r, p);
  GetInt(kKonfigurace, r, p);
  for (const Gsm1TextField& f : kGsmTextFields) r.*f.member = GetGsmText(p + f.offset, f.length);
  std::copy(p + kGsmTuneAt, p + kGsmTuneAt + 32, r.MelodieProvolby.begin());
  r.Seznam = DecodeGSM1List(flash);
}

std::string ReadGSMMemory(int32_t id, std::vector<uint8_t>& eeprom, std::vector<uint8_t>& flash) {
  return ReadGsmMemory(id, kGSMEepromSize, kGSMEepromSize, kGsmListArea, eeprom, flash);
}

std::string WriteGSMMemory(int32_t oldId, int32_t newId, const TGSM& r) {
  GSMMemory m = EncodeMemory(r);
  return WriteGsmMemory(oldId, newId, std::move(m.Eeprom), kGSMEepromSize, m.Flash, kGSMEepromSize);
}

void SaveGSMProject(const TZarizeni& entry, IniFile& ini, const std::string& s) {
  const TGSM* r = entry.Record<TGSM>();
  if (!r) return;
  for (const Gsm1IntField& f : kGsmIntFields) ini.WriteInteger(s, f.key, r->*f.member);
  for (const Gsm1TextField& f : kGsmTextFields) ini.WriteString(s, f.key, r->*f.member);
  ini.WriteInteger(s, kKonfigurace.key, r->Konfigurace);
  WriteIniHexBytes(ini, s, kTuneKey, r->MelodieProvolby.data(), int32_t(r->MelodieProvolby.size()));
  SaveGsmProjectList(ini, s, r->Seznam, false);
}

void LoadGSMProject(TZarizeni& entry, const IniFile& ini, const std::string& s) {
  TGSM* r = entry.Record<TGSM>();
  if (!r) return;
  for (const Gsm1IntField& f : kGsmIntFields) r->*f.member = ini.ReadInteger(s, f.key, f.load);
  r->Konfigurace = ini.ReadInteger(s, kKonfigurace.key, kKonfigurace.load);
  for (const Gsm1TextField& f : kGsmTextFields)
    r->*f.member = ReadProjectText(ini, s, f.key, f.load, f.caption, size_t(f.length), kGsmCoding);
  // Without the key the record keeps the tune it came with.
  if (ini.ValueExists(s, kTuneKey))
    ReadIniHexBytes(ini, s, kTuneKey, r->MelodieProvolby.data(), int32_t(r->MelodieProvolby.size()),
                    "");
  r->Seznam = LoadGsmProjectList(ini, s, false);
}

std::string CheckGsm1PIN(const std::string& pin) {
  if (pin.size() != 4) return "PIN může být dlouhý jen 4 znaky";
  // The length test counts bytes, so a multi-byte character can pass it but fails here. The cast
  // keeps such bytes non-negative, as isdigit requires.
  for (char c : pin)
    if (!std::isdigit(uint8_t(c))) return "PIN smí obsahovat jen číslice (0-9)";
  return {};
}

DeviceFamily GSMFamily() {
  DeviceFamily f;
  f.name = "TGSM";
  f.typeCodes = {kGSMType};
  f.newRecord = [](int32_t) { return MakeRecord(GSMNewDefaults()); };
  f.emptyRecord = [](int32_t) { return MakeRecord<TGSM>(); };
  // The callback reports only success or failure: an empty message becomes true, and the text of
  // an error is dropped.
  f.read = [](int32_t, int32_t id, int32_t, DeviceReadData& data) {
    return ReadGSMMemory(id, data.Image.Eeprom, data.Image.Flash).empty();
  };
  // Works on the bytes the read callback left in data.Image. The description argument stays
  // untouched because TGSM has no such field.
  f.decode = [](TZarizeni& e, int32_t, const DeviceReadData& data, std::string&) {
    if (TGSM* r = e.Record<TGSM>()) DecodeMemory(*r, data.Image.Eeprom, data.Image.Flash);
  };
  f.write = [](int32_t index) { return WriteGSMDevice(index); };
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    SaveGSMProject(e, ini, s);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    LoadGSMProject(e, ini, s);
  };
  f.helpPages = {kSeznamHelpPage};
  return f;
}

void RegisterGSMFamily() {
  RegisterDeviceFamily(GSMFamily());
}

}  // namespace vemo
