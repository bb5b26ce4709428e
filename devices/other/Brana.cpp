/*
 * Carries a gate record between its forms: the struct, the 24-byte device image, the form's texts,
 * the settings file and the project file. Form input passes through ValidateBranaFields, which
 * builds a fresh record and hands it over only when every check has passed. The image functions
 * copy fields by fixed offset and check no ranges. The settings file keeps the form's texts as
 * they stand, while the project file keeps the record's numbers, so the same key can hold
 * different units in the two.
 */
#include "devices/other/Brana.h"

#include "devices/common/DeviceFormCommands.h"
#include "devices/other/RecordBytes.h"
#include "mainwindow/Devices.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

constexpr const char* kBranaSection = "Brana";
// In seconds. The record counts tenths, so 25.5 becomes 255, the largest value the image's single
// byte can hold.
constexpr double kBranaMaxCasRele = 25.5;

// Key numbers start at 1 while places start at 0: place 0 is stored under "PovoleneID1".
std::string PovoleneKey(size_t place) {
  return "PovoleneID" + std::to_string(place + 1);
}

}  // namespace

// The position in this table is the value stored in the record and the image, so reordering the
// items would change what existing gates mean. The array size is fixed: an item too many does not
// compile, one too few leaves a null pointer at the end.
const std::array<const char*, kBranaLEDPatterns> kBranaLEDItems = {
    "Vypnuto",
    "Svítí červená",
    "Svítí zelená",
    "Svítí červená a zelená",
    "Bliká červená",
    "Bliká zelená",
    "Bliká červená - zelená",
    "Bliká červená + zelená",
    "Svítí červená, bliká zelená",
    "Bliká červená, svítí zelená",
    "Červená, červená+zelená, zelená, vypnuto"};

// LoadBranaProject's fallbacks and the form's first fill repeat these numbers, so change them
// together. A CasRele of 5 means 0.5 s. Fields not set here stay 0.
TBrana BranaDefaults() {
  TBrana r;
  r.CasZakmitu = 50;
  r.CasRele = 5;
  r.CasLED = 60;
  r.LEDOtevreno = 2;
  r.LEDZavreno = 1;
  r.LEDZmena = 4;
  RandomGateCode(r.Heslo);
  return r;
}

// Bytes 1-7 hold single numbers, 8-13 the code digits, 14 and 15 two more numbers and 16-23 the
// allowed IDs. Each number gets one byte, so a value outside 0-255 does not survive the trip.
// DecodeBrana reads the same offsets and has to change along with this.
void EncodeBranaInto(const TBrana& r, uint8_t* b) {
  b[1] = Lo(r.CasZakmitu);
  b[2] = Lo(r.CasRele);
  b[3] = Lo(r.CasLED);
  b[4] = Lo(r.LEDOtevreno);
  b[5] = Lo(r.LEDZavreno);
  b[6] = Lo(r.LEDZmena);
  b[7] = Lo(r.Group);
  for (size_t i = 0; i < kGateCodeDigits; ++i) b[8 + i] = r.Heslo[i];
  b[14] = Lo(r.PevneDvere);
  b[15] = Lo(r.Oznameni);
  for (size_t i = 0; i < kAllowedIdPlaces; ++i) b[16 + i] = r.PovoleneID[i];
}

// Byte 0 is the ID, which is not part of the record and so comes as its own argument.
BranaImage EncodeBrana(const TBrana& r, int32_t id) {
  BranaImage img{};
  img[0] = Lo(id);
  EncodeBranaInto(r, img.data());
  return img;
}

// Takes the bytes as they are. An LED byte above 10 enters the record unchanged, although no item
// in the table matches it.
TBrana DecodeBrana(const uint8_t* b) {
  TBrana r;
  r.CasZakmitu = b[1];
  r.CasRele = b[2];
  r.CasLED = b[3];
  r.LEDOtevreno = b[4];
  r.LEDZavreno = b[5];
  r.LEDZmena = b[6];
  r.Group = b[7];
  for (size_t i = 0; i < kGateCodeDigits; ++i) r.Heslo[i] = b[8 + i];
  r.PevneDvere = b[14];
  r.Oznameni = b[15];
  for (size_t i = 0; i < kAllowedIdPlaces; ++i) r.PovoleneID[i] = b[16 + i];
  return r;
}

BranaFields BranaToFields(const TBrana& r, int32_t id) {
  BranaFields f;
  f.ID = std::to_string(id);
  f.CasZakmitu = std::to_string(r.CasZakmitu);
  f.CasRele = ScaledText(r.CasRele, 10);
  f.CasLED = std::to_string(r.CasLED);
  f.LEDOtevreno = r.LEDOtevreno;
  f.LEDZavreno = r.LEDZavreno;
  f.LEDZmena = r.LEDZmena;
  f.Group = std::to_string(r.Group);
  f.PevneDvere = std::to_string(r.PevneDvere);
  f.Oznameni = std::to_string(r.Oznameni);
  f.Heslo = GateCodeText(r.Heslo);
  f.PovolenaID = AllowedIdsText(r.PovoleneID);
  return f;
}

// Checks the fields one by one and stops at the first that fails, so the user sees one complaint
// at a time. The values gather in a local record, and `out` and `newId` are untouched unless the
// result is true.
bool ValidateBranaFields(const BranaFields& f, int32_t index, TBrana& out, int32_t& newId,
                         BranaField* failed) {
  using F = BranaField;
  // Names the failing field without a message of its own. It serves the readers that are given
  // their error text as an argument; refuse below shows the text first.
  auto stop = [&](F field) {
    if (failed) *failed = field;
    return false;
  };
  auto refuse = [&](F field, const char* text) {
    Ui().MessageBox(MsgKind::Error, text, mbOK);
    return stop(field);
  };
  if (failed) *failed = F::None;
  TBrana r;
  int32_t id = 0;
  if (!ReadFormId(f.ID, index, id)) return stop(F::ID);
  if (!ReadFormInteger(f.CasZakmitu, 0, 255, "Chybně zadaný čas zákmitů (0-255)", r.CasZakmitu))
    return stop(F::CasZakmitu);
  // The typed value is checked, not the rounded one: 25.54 is too long.
  double rele = 0;
  if (!TryStrToFloat(f.CasRele, rele) || rele < 0 || rele > kBranaMaxCasRele)
    return refuse(F::CasRele, "Chybně zadaný čas relé (0-25.5)");
  // Reads the same text again as a whole number of tenths: 2.5 becomes 25. The range check above
  // has to come first, as it keeps the result within one byte.
  TryStrToScaled32(f.CasRele, 1, r.CasRele);
  if (!ReadFormInteger(f.CasLED, 0, 255, "Chybně zadaný čas svitu LED (0-255)", r.CasLED))
    return stop(F::CasLED);
  // An index of -1, a combo with nothing chosen, fails here as well as one past the table's end.
  auto pattern = [](int item) { return item >= 0 && item < kBranaLEDPatterns; };
  if (!pattern(f.LEDOtevreno)) return refuse(F::LEDOtevreno, "Vyberte svit LED pro otevřeno");
  if (!pattern(f.LEDZavreno)) return refuse(F::LEDZavreno, "Vyberte svit LED pro zavřeno");
  if (!pattern(f.LEDZmena)) return refuse(F::LEDZmena, "Vyberte svit LED pro změnu");
  r.LEDOtevreno = f.LEDOtevreno;
  r.LEDZavreno = f.LEDZavreno;
  r.LEDZmena = f.LEDZmena;
  if (!ReadFormInteger(f.Group, 0, 255, "Chybně zadaná skupina (0-255)", r.Group))
    return stop(F::Group);
  if (!ReadFormInteger(f.PevneDvere, 0, 255, "Chybně zadané pevné dveře (0-255)", r.PevneDvere))
    return stop(F::PevneDvere);
  if (!ReadFormInteger(f.Oznameni, 0, 255, "Chybně zadané oznámení (0-255)", r.Oznameni))
    return stop(F::Oznameni);
  if (!ParseAllowedIds(f.PovolenaID, r.PovoleneID))
    return refuse(F::PovolenaID, "Chybně zadaný seznam povolených ID pro volání");
  // The only check the user may override. The question appears only when the code does not parse,
  // and after a yes the record keeps whatever ParseGateCode left in r.Heslo.
  if (!ParseGateCode(f.Heslo, r.Heslo) &&
      !AskYesNo(MsgKind::Confirmation, "Chcete povolit neplatné heslo?"))
    return stop(F::Heslo);
  out = r;
  newId = id;
  return true;
}

// Writes the texts without validating them. CasRele is in seconds here, while SaveBranaProject
// writes tenths under the same key name.
void SaveBranaSettings(IniFile& ini, const BranaFields& f) {
  ini.WriteString(kBranaSection, "ID", f.ID);
  ini.WriteString(kBranaSection, "CasZakmitu", f.CasZakmitu);
  ini.WriteString(kBranaSection, "Heslo", f.Heslo);
  ini.WriteString(kBranaSection, "CasRele", f.CasRele);
  ini.WriteString(kBranaSection, "CasLED", f.CasLED);
  ini.WriteString(kBranaSection, "Group", f.Group);
  ini.WriteString(kBranaSection, "PevneDvere", f.PevneDvere);
  ini.WriteString(kBranaSection, "Oznameni", f.Oznameni);
  ini.WriteInteger(kBranaSection, "LEDOtevreno", f.LEDOtevreno);
  ini.WriteInteger(kBranaSection, "LEDZavreno", f.LEDZavreno);
  ini.WriteInteger(kBranaSection, "LEDZmena", f.LEDZmena);
  ini.WriteString(kBranaSection, "PovolenaID", f.PovolenaID);
}

// Each current value is passed as its own fallback, which is how a missing key leaves the field
// alone. Nothing is checked here; that waits for ValidateBranaFields.
void LoadBranaSettings(const IniFile& ini, BranaFields& f) {
  f.CasZakmitu = ini.ReadString(kBranaSection, "CasZakmitu", f.CasZakmitu);
  f.Heslo = ini.ReadString(kBranaSection, "Heslo", f.Heslo);
  f.CasRele = ini.ReadString(kBranaSection, "CasRele", f.CasRele);
  f.CasLED = ini.ReadString(kBranaSection, "CasLED", f.CasLED);
  f.Group = ini.ReadString(kBranaSection, "Group", f.Group);
  f.PevneDvere = ini.ReadString(kBranaSection, "PevneDvere", f.PevneDvere);
  f.Oznameni = ini.ReadString(kBranaSection, "Oznameni", f.Oznameni);
  f.LEDOtevreno = ini.ReadInteger(kBranaSection, "LEDOtevreno", f.LEDOtevreno);
  f.LEDZavreno = ini.ReadInteger(kBranaSection, "LEDZavreno", f.LEDZavreno);
  f.LEDZmena = ini.ReadInteger(kBranaSection, "LEDZmena", f.LEDZmena);
  f.PovolenaID = ini.ReadString(kBranaSection, "PovolenaID", f.PovolenaID);
}

// An entry that yields no TBrana record writes nothing. CasRele goes out as the raw count of
// tenths.
void SaveBranaProject(const TZarizeni& entry, IniFile& ini, const std::string& s) {
  const TBrana* r = entry.Record<TBrana>();
  if (!r) return;
  ini.WriteInteger(s, "CasZakmitu", r->CasZakmitu);
  ini.WriteString(s, "Heslo", GateCodeText(r->Heslo));
  ini.WriteInteger(s, "CasRele", r->CasRele);
  ini.WriteInteger(s, "CasLED", r->CasLED);
  ini.WriteInteger(s, "Group", r->Group);
  ini.WriteInteger(s, "PevneDvere", r->PevneDvere);
  ini.WriteInteger(s, "Oznameni", r->Oznameni);
  ini.WriteInteger(s, "LEDOtevreno", r->LEDOtevreno);
  ini.WriteInteger(s, "LEDZavreno", r->LEDZavreno);
  ini.WriteInteger(s, "LEDZmena", r->LEDZmena);
  for (size_t i = 0; i < kAllowedIdPlaces; ++i)
    ini.WriteInteger(s, PovoleneKey(i), r->PovoleneID[i]);
}

// Missing keys take fixed fallbacks, not the values the record held before.
void LoadBranaProject(TZarizeni& entry, const IniFile& ini, const std::string& s) {
  TBrana* r = entry.Record<TBrana>();
  if (!r) return;
  r->CasZakmitu = ini.ReadInteger(s, "CasZakmitu", 50);
  GateCodeFromProject(ini.ReadString(s, "Heslo", ""), r->Heslo);
  r->CasRele = ini.ReadInteger(s, "CasRele", 5);
  r->CasLED = ini.ReadInteger(s, "CasLED", 60);
  r->Group = ini.ReadInteger(s, "Group", 0);
  r->PevneDvere = ini.ReadInteger(s, "PevneDvere", 0);
  r->Oznameni = ini.ReadInteger(s, "Oznameni", 0);
  r->LEDOtevreno = ini.ReadInteger(s, "LEDOtevreno", 2);
  r->LEDZavreno = ini.ReadInteger(s, "LEDZavreno", 1);
  r->LEDZmena = ini.ReadInteger(s, "LEDZmena", 4);
  // Only the low byte of each number is kept: 300 would load as 44.
  for (size_t i = 0; i < kAllowedIdPlaces; ++i)
    r->PovoleneID[i] = uint8_t(ini.ReadInteger(s, PovoleneKey(i), 0) & 0xFF);
}

}  // namespace vemo
