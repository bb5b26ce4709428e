/*
 * Moves one panel record between memory image, project section and new-entry defaults. Two tables
 * of member pointers drive the integer fields, one by image offset and one by project key, so a
 * field held in both needs a row in each. Texts, key map, action table and access list are
 * converted by hand beside them. Decoding keeps the raw header in the record, and encoding lays it
 * down first, so header bytes that no field covers survive a read followed by a write.
 */
#include "devices/panels/GensaLorvin.h"

#include <algorithm>

#include "buslink/Codecs.h"
#include "buslink/Hardware.h"
#include "buslink/IniHex.h"
#include "devices/panels/PanelCommon.h"
#include "devices/panels/PanelShared.h"
#include "mainwindow/Devices.h"
#include "mainwindow/Project.h"
#include "mainwindow/ProjectTexts.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"
#include "platform/Utf8.h"

namespace vemo {

using R = TGensaLorvin;

// The rows cover bytes 1-50 without gap or overlap; byte 0 is the ID, and 51-55 travel only in
// Hlavicka. The array size must match the rows: a row too few still compiles but leaves a null
// member pointer, which the loops would dereference.
const std::array<GensaLorvinImageField, 48> kGensaLorvinImageFields = {{
    {&R::Zamek, 7, 1, 30},
    {&R::CasDoVolby, 5, 1, 30},
    {&R::CasZakmitu, 1, 1, 50},
    {&R::DelkaHovoru, 3, 1, 30},
    {&R::DobaVarovani, 6, 1, 3},
    {&R::DobaVyzvaneni, 2, 1, 30},
    {&R::MaxPresmer, 4, 1, 3},
    {&R::CasPriblizeni, 12, 1, 20},
    {&R::PriblizeniOn, 13, 1, 15},
    {&R::PriblizeniOff, 14, 1, 5},
    {&R::DobaPodsvetleni, 15, 1, 60},
    {&R::PocetI2CTlacitek, 10, 1, 1},
    {&R::AdresaI2CTlacitek, 11, 1, 32},
    {&R::Kamera, 16, 1, 230},
    {&R::Group, 8, 1, 0},
    {&R::SkupinaHavarie, 48, 1, 0},
    {&R::HlasitostInfo, 9, 1, 25},
    {&R::Volby1, 23, 1, 3},
    {&R::VyberZamku, 17, 1, 0},
    {&R::Brana1TL, 18, 1, 1},
    {&R::Brana2TL, 19, 1, 2},
    {&R::ZamekTL, 25, 1, 3},
    {&R::CasBrany, 20, 1, 30},
    {&R::UkladaniKaret, 21, 1, 1},
    {&R::ZruseniVolani, 22, 1, 30},
    {&R::CasHesla, 24, 1, 10},
    {&R::CasDispleje, 26, 1, 10},
    {&R::MinNumber, 27, 1, 0},
    {&R::MaxNumber, 28, 1, 255},
    {&R::MonitorID, 29, 1, 0},
    {&R::MinVirtualniCislo, 30, 2, 300},
    {&R::MaxVirtualniCislo, 32, 2, 0},
    {&R::VemoDevice, 34, 1, 1},
    {&R::Volby2, 35, 1, 0},
    {&R::MinVolaniJako, 36, 1, 0},
    {&R::MaxVolaniJako, 37, 1, 0},
    {&R::CisloVolaniJako, 38, 1, 0},
    {&R::VemoMin, 39, 1, 0},
    {&R::VemoMax, 40, 1, 0},
    {&R::MaxJas, 41, 1, 255},
    {&R::Priorita, 42, 1, 10},
    {&R::PrioritaZruseni, 43, 1, 10},
    {&R::B1ID, 44, 1, 0},
    {&R::B2ID, 45, 1, 0},
    {&R::OtevreniKartou, 46, 1, 3},
    {&R::ZmenaOtevirani, 47, 1, 0},
    {&R::AutoOpen, 49, 1, 0},
    {&R::AutoDoors, 50, 1, 0},
}};

namespace {

// Project keys in the order they are written, with the value a missing key
// loads (these differ from a new entry's).
constexpr ProjectIntKey<R> kLorvinProjectKeys[] = {
    {"DobaZamku", &R::Zamek, 3},
    {"DobaVolba", &R::CasDoVolby, 3},
    {"CasZakmitu", &R::CasZakmitu, 50},
    {"DelkaHovoru", &R::DelkaHovoru, 30},
    {"DobaVarovani", &R::DobaVarovani, 3},
    {"MaxPresmer", &R::MaxPresmer, 5},
    {"CasHesla", &R::CasHesla, 50},
    {"GlobalniTlacitko", &R::GlobalniTlacitko, 0},
    {"DobaVyzvaneni", &R::DobaVyzvaneni, 20},
    {"CasPriblizeni", &R::CasPriblizeni, 20},
    {"PriblizeniOn", &R::PriblizeniOn, 15},
    {"PriblizeniOff", &R::PriblizeniOff, 5},
    {"DobaPodsvetleni", &R::DobaPodsvetleni, 10},
    {"AdresaI2CTlacitek", &R::AdresaI2CTlacitek, 32},
    {"PocetI2CTlacitek", &R::PocetI2CTlacitek, 0},
    {"Kamera", &R::Kamera, 0},
    {"Group", &R::Group, 0},
    {"SkupinaHavarie", &R::SkupinaHavarie, 0},
    {"ZruseniVolani", &R::ZruseniVolani, 20},
    {"HlasitostInfo", &R::HlasitostInfo, 25},
    {"ConfigBits1", &R::Volby1, 3},
    {"ConfigBits2", &R::Volby2, 0},
    {"VyberZamku", &R::VyberZamku, 30},
    {"Brana1TL", &R::Brana1TL, 1},
    {"Brana2TL", &R::Brana2TL, 2},
    {"ZamekTL", &R::ZamekTL, 2},
    {"CasBrany", &R::CasBrany, 30},
    {"UkladaniPristupu", &R::UkladaniKaret, 1},
    {"CasZadavani", &R::CasZadavani, 30},
    {"CasDispleje", &R::CasDispleje, 20},
    {"MinNumber", &R::MinNumber, 0},
    {"MaxNumber", &R::MaxNumber, 255},
    {"MonitorID", &R::MonitorID, 255},
    {"MinVirtualniCislo", &R::MinVirtualniCislo, 300},
    {"MaxVirtualniCislo", &R::MaxVirtualniCislo, 0},
    {"VemoDevice", &R::VemoDevice, 1},
    {"MinCallAs", &R::MinVolaniJako, 0},
    {"MaxCallAs", &R::MaxVolaniJako, 0},
    {"CallAsDevice", &R::CisloVolaniJako, 0},
    {"VemoMin", &R::VemoMin, 0},
    {"VemoMax", &R::VemoMax, 0},
    {"MaxJas", &R::MaxJas, 255},
    {"Priorita", &R::Priorita, 10},
    {"PrioritaZruseni", &R::PrioritaZruseni, 10},
    {"B1ID", &R::B1ID, 0},
    {"B2ID", &R::B2ID, 0},
    {"OtevreniKartou", &R::OtevreniKartou, 136},
    {"ZmenaOtevirani", &R::ZmenaOtevirani, 0},
    {"AutoOpen", &R::AutoOpen, 0},
    {"AutoDoors", &R::AutoDoors, 0},
};
// Unlike the integers, the two texts share one default between a new entry and the project loader.
constexpr const char* kPopisKey = "Popis";
constexpr const char* kPopisDefault = "Gensa Lorvin";
constexpr const char* kHavarieKey = "Havarie";
constexpr const char* kHavarieDefault = "Havarie";

}  // namespace

// Hlavicka stays zero and the access list empty, so a new entry's header holds nothing but its
// fields until an image is decoded.
TGensaLorvin GensaLorvinDefaults(const std::string& password) {
  TGensaLorvin r;
  for (const GensaLorvinImageField& f : kGensaLorvinImageFields) r.*f.field = f.fresh;
  // These two fields have no image byte and so no table row; their starting values must be set
  // here.
  r.GlobalniTlacitko = 0;
  r.CasZadavani = 30;
  r.Popis = kPopisDefault;
  r.TextHavarie = kHavarieDefault;
  r.HesloCfg = password;
  IdentityKeyMap(r.Tlacitka);
  return r;
}

// GlobalniTlacitko and CasZadavani are not in the image and keep what `r` held before the call.
std::string DecodeMemory(TGensaLorvin& r, const GensaLorvinImage& image) {
  for (const GensaLorvinImageField& f : kGensaLorvinImageFields)
    r.*f.field = f.size == 2 ? GetU16LE(&image[f.offset]) : image[f.offset];
  // The text is built first and then dropped if the first password byte is 0xFF.
  r.HesloCfg = NonZeroBytesToString(&image[kGlHesloAt], kGlHesloBytes);
  // Erased memory: no password set.
  if (image[kGlHesloAt] == 0xFF) r.HesloCfg.clear();
  r.Popis = NonZeroBytesToString(&image[kGlPopisAt], kGlPopisBytes);
  r.TextHavarie = NonZeroBytesToString(&image[kGlHavarieAt], kGlHavarieBytes);
  // The map has the 256 bytes from 120 up to the access list at 376.
  std::copy_n(&image[kGlTlacitkaAt], r.Tlacitka.size(), r.Tlacitka.begin());
  // Eight bytes per row: action 2, value 3 is read from 56 + 16 + 3 = 75. The table ends where the
  // key map starts, at 120.
  for (size_t a = 0; a < r.Akce.size(); ++a)
    for (size_t v = 0; v < r.Akce[a].size(); ++v) r.Akce[a][v] = image[kGlAkceAt + 8 * a + v];
  // Cleared first, so decoding again into the same record does not append to the old list.
  r.Pristupy.clear();
  for (int32_t k = 0; k < kGensaLorvinMaxPristupy; ++k) {
    const uint8_t* p = &image[size_t(kGlPristupyAt + kGlPristupBytes * k)];
    // Type 0 marks the end of the list; slots behind it are not read. Slot 2, for example, starts
    // at 376 + 32 = 408 and has its type at 418.
    if (p[10] == 0) break;
    TPristupRD e;
    e.Typ = p[10];
    CodeToText(e.Kod, e.Typ, p);
    e.Info = p[11];
    e.Brana = p[12];
    e.Param = uint16_t(GetU16LE(p + 13));
    r.Pristupy.push_back(std::move(e));
  }
  // Kept raw for the next encode, including bytes 51-55, which no field reads.
  std::copy_n(image.begin(), r.Hlavicka.size(), r.Hlavicka.begin());
  return r.Popis;
}

void EncodeMemory(const TGensaLorvin& r, GensaLorvinImage& image) {
  // Must come before the fields: copied later, the old header would overwrite their new values.
  std::copy(r.Hlavicka.begin(), r.Hlavicka.end(), image.begin());
  for (const GensaLorvinImageField& f : kGensaLorvinImageFields) {
    // A one-byte field keeps only the low eight bits, so 300 would be stored as 44; in two bytes
    // it becomes 0x2C, 0x01.
    if (f.size == 2)
      PutU16LE(r.*f.field, &image[f.offset]);
    else
      image[f.offset] = uint8_t(r.*f.field);
  }
  StringToBytes(r.Popis, &image[kGlPopisAt], kGlPopisBytes);
  StringToBytes(r.TextHavarie, &image[kGlHavarieAt], kGlHavarieBytes);
  StringToBytes(r.HesloCfg, &image[kGlHesloAt], kGlHesloBytes);
  // Byte 696 directly follows the password's 16 bytes at 680-695, so even a full-length password
  // has a zero behind it.
  image[kGlEncodedEnd - 1] = 0;
  std::copy(r.Tlacitka.begin(), r.Tlacitka.end(), &image[kGlTlacitkaAt]);
  for (size_t a = 0; a < r.Akce.size(); ++a)
    for (size_t v = 0; v < r.Akce[a].size(); ++v)
      image[kGlAkceAt + 8 * a + v] = uint8_t(r.Akce[a][v]);
  // Entries beyond the sixteenth are not written.
  const size_t used = std::min<size_t>(r.Pristupy.size(), kGensaLorvinMaxPristupy);
  // Runs over all 16 slots, not just the used ones, so entries left in `image` by a longer list
  // are wiped and the decoder finds type 0 after the last one.
  for (size_t k = 0; k < size_t(kGensaLorvinMaxPristupy); ++k) {
    uint8_t* p = &image[kGlPristupyAt + kGlPristupBytes * k];
    std::fill(p, p + kGlPristupBytes, 0);
    if (k >= used) continue;
    const TPristupRD& e = r.Pristupy[k];
    TextToCode(e.Typ, e.Kod, p);
    p[10] = e.Typ;
    p[11] = e.Info;
    p[12] = e.Brana;
    PutU16LE(e.Param, p + 13);
  }
}

// Starting from a zeroed image gives the tail its zeros, since the encoder does not touch it.
GensaLorvinImage GensaLorvinWriteImage(const TGensaLorvin& r, int32_t id) {
  GensaLorvinImage image{};
  EncodeMemory(r, image);
  // Has to follow the encoding, which fills byte 0 from Hlavicka with the ID last read.
  image[0] = uint8_t(id);
  return image;
}

void GensaLorvinFindItemUsingID(std::string& text, int32_t id, int32_t index) {
  text.clear();
  // An index outside the device list leaves the text empty, meaning no conflict.
  if (index < 0 || size_t(index) >= Devices().size()) return;
  const TZarizeni& e = Devices()[size_t(index)];
  // The entry's own ID is tested first, so it wins when MonitorID has the same value.
  if (id == e.ID) {
    text = "ID";
    return;
  }
  // An entry of another type can match by its own ID only.
  const TGensaLorvin* r = e.Typ == kGensaLorvinType ? e.Record<TGensaLorvin>() : nullptr;
  if (r && r->MonitorID == id) text = kGensaLorvinMonitorIDCaption;
}

// Writes nothing when the entry holds no record of this type.
void SaveGensaLorvinProject(const TZarizeni& entry, IniFile& ini, const std::string& s) {
  const TGensaLorvin* r = entry.Record<TGensaLorvin>();
  if (!r) return;
  for (const auto& k : kLorvinProjectKeys) ini.WriteInteger(s, k.key, r->*k.field);
  ini.WriteString(s, kPopisKey, r->Popis);
  ini.WriteString(s, kHavarieKey, r->TextHavarie);
  ini.WriteString(s, kHesloKey, r->HesloCfg);
  SaveProjectAccessList(ini, s, r->Pristupy);
  // Element 0 is left out; the loader likewise fills from element 1.
  WriteIniHexBytes(ini, s, kTlacitkaKey, &r->Tlacitka[1], int32_t(r->Tlacitka.size()) - 1);
  ini.WriteString(s, kAkceKey, ActionsToHex(r->Akce));
}

void LoadGensaLorvinProject(TZarizeni& entry, const IniFile& ini, const std::string& s) {
  TGensaLorvin* r = entry.Record<TGensaLorvin>();
  if (!r) return;
  // A missing key sets its table default, so integers from an earlier load do not linger.
  for (const auto& k : kLorvinProjectKeys) r->*k.field = ini.ReadInteger(s, k.key, k.def);
  r->Popis = ReadProjectText(ini, s, kPopisKey, kPopisDefault, "Popis", size_t(kGlPopisBytes));
  r->TextHavarie = ReadProjectText(ini, s, kHavarieKey, kHavarieDefault, "Text havárie",
                                   size_t(kGlHavarieBytes));
  // The panel keeps only what fits its field, and that is what opens it.
  r->HesloCfg = ReadProjectText(ini, s, kHesloKey, DeviceList().DefaultPassword,
                                "Konfigurační heslo", size_t(kGlHesloBytes));
  // The entry carries its own copy of the password, which must equal the record's.
  entry.HesloCfg = r->HesloCfg;
  r->Pristupy = LoadProjectAccessList(ini, s);
  // Set before reading, so the map is valid even when the file has none, and element 0, which is
  // not stored, gets its value here.
  IdentityKeyMap(r->Tlacitka);
  // No default text: a missing or empty value keeps the identity map.
  if (!ini.ReadString(s, kTlacitkaKey, "").empty())
    ReadIniHexBytes(ini, s, kTlacitkaKey, &r->Tlacitka[1], int32_t(r->Tlacitka.size()) - 1, "");
  r->Akce = ActionsFromHex(ini.ReadString(s, kAkceKey, ""));
}

}  // namespace vemo
