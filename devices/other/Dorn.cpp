/*
 * Converts a TDorn record to and from the device's EEPROM and Flash images and the project file,
 * and handles the chips and the measured level that belong to it. Two tables describe the numbers
 * and texts, and encoding, decoding, saving and loading all loop over them, so a field added there
 * is covered by all four. The code table and the chip list live in Flash and are handled
 * separately. The remaining functions turn chip types and IDs into text and back, extract a
 * distance from a received frame and compute the geometry of the level gauge.
 */
#include "devices/other/Dorn.h"

#include <algorithm>
#include <cstring>

#include "buslink/IniHex.h"
#include "devices/access/AccessCodes.h"
#include "devices/access/CardProtocol.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ProjectTexts.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

// The numbers in the record's order: project key, EEPROM address and width
// (16-bit values little-endian), the project file's default.
struct NumberPlace {
  const char* key;
  // A pointer to member, so one loop can reach a different field of the record for each row.
  int32_t TDorn::*field;
  int32_t address;
  int32_t width;
  int32_t projectDefault;
};
// Addresses and widths must not overlap each other or the texts. The five two-byte values fill
// 24-33: a VyskaDornu of 600 is 0x0258, stored as 0x58 at 24 and 0x02 at 25.
constexpr NumberPlace kNumbers[] = {
    {"TargetID", &TDorn::TargetID, 1, 1, 96},
    {"CasRele", &TDorn::CasRele, 2, 1, 30},
    {"CasMereni", &TDorn::CasMereni, 3, 1, 5},
    {"OpakovaniMereni", &TDorn::OpakovaniMereni, 4, 1, 5},
    {"OdeslatMereni", &TDorn::OdeslatMereni, 5, 1, 31},
    {"Sifrovani", &TDorn::Sifrovani, 6, 1, 0},
    {"BitConfig", &TDorn::BitConfig, 7, 1, 63},
    {"VyskaDornu", &TDorn::VyskaDornu, 24, 2, 600},
    {"PocatekMereni", &TDorn::PocatekMereni, 26, 2, 230},
    {"HladinaPrumer", &TDorn::HladinaPrumer, 28, 2, 350},
    {"HladinaVysoka", &TDorn::HladinaVysoka, 30, 2, 400},
    {"HladinaKriticka", &TDorn::HladinaKriticka, 32, 2, 550},
    {"HlidaniOtevreni", &TDorn::HlidaniOtevreni, 34, 1, 120},
    {"DobaSireny", &TDorn::DobaSireny, 35, 1, 150},
    {"Group", &TDorn::Group, 36, 1, 0},
};

// The texts: project key, address, size, the defaults of a new entry and of
// the project file (null: the default device password).
struct TextPlace {
  const char* key;
  std::string TDorn::*field;
  int32_t address;
  int32_t size;
  const char* newDefault;
  const char* projectDefault;
};
// Heslo fills bytes 8-23 between the numbers, and the other texts run without a gap from 40 to
// 295. Enlarging one would therefore overwrite its neighbour unless all later addresses move too.
constexpr TextPlace kTexts[] = {
    {"Heslo", &TDorn::Heslo, 8, 16, "", nullptr},
    {"Popis", &TDorn::Popis, 40, 16, "Dorn", "Dorn"},
    {"HladinaSMS", &TDorn::HladinaSMS, 56, 16, "Hladina", "Hladina"},
    {"KritickaSMS", &TDorn::KritickaSMS, 72, 16, "Kriticka vyska", "kriticka"},
    {"NaplnenoSMS", &TDorn::NaplnenoSMS, 88, 16, "Naplneno", "naplneno"},
    {"PrumerSMS", &TDorn::PrumerSMS, 104, 16, "Prumer", "prumer"},
    {"NizkaSMS", &TDorn::NizkaSMS, 120, 16, "Nizka", "nizka"},
    {"ChybaSMS", &TDorn::ChybaSMS, 136, 16, "Porucha", "Chyba"},
    {"PristupSMS", &TDorn::PristupSMS, 152, 16, "Pristup", "Pristup"},
    {"OtevritSMS", &TDorn::OtevritSMS, 168, 16, "Otevrit", "Otevrit"},
    {"StavSMS", &TDorn::StavSMS, 184, 16, "Hladina?", "Stav?"},
    {"PosledniSMS", &TDorn::PosledniSMS, 200, 16, "Posledni?", "Posledni?"},
    {"NezavrenoSMS", &TDorn::NezavrenoSMS, 216, 24, "Dvere nezavreny", "Nezavreno"},
    {"NasilneVniknuti", &TDorn::NasilneVniknuti, 240, 24, "Nasilne vniknuti", "Nasilne vniknuti"},
    {"Otevreno", &TDorn::Otevreno, 264, 16, "Otevreno", "Otevreno"},
    {"Zavreno", &TDorn::Zavreno, 280, 16, "Zavreno", "Zavreno"},
};

constexpr int32_t kPasswordCode = 37;  // a keypad password: no chip of the monitor
constexpr int32_t kNameCode = 36;
// Both ends belong to the range.
constexpr int32_t kWiegandRawFirst = 48, kWiegandRawLast = 56;

// Gives 0-15 for a digit in either case and -1 for anything else, which ParseDornChip uses to
// reject the text.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// These values differ in places from the project file's fallbacks: VyskaDornu starts at 800 here,
// but a project without that key loads 600. Sifrovani and Group are not set and keep the struct's
// own initial values.
TDorn DornDefaults() {
  TDorn r;
  r.TargetID = 96;
  r.CasRele = 30;
  r.CasMereni = 5;
  r.OpakovaniMereni = 5;
  r.OdeslatMereni = 31;
  r.BitConfig = 63;
  r.VyskaDornu = 800;
  r.PocatekMereni = 220;
  r.HladinaPrumer = 600;
  r.HladinaVysoka = 700;
  r.HladinaKriticka = 750;
  r.HlidaniOtevreni = 120;
  r.DobaSireny = 50;
  for (const TextPlace& t : kTexts) r.*t.field = t.newDefault;
  r.CodeTable = kDefaultCodeTable;
  return r;
}

// One object shared by all callers, created on the first call.
ModuleAccess& DornAccess() {
  static ModuleAccess access;
  return access;
}

// Builds both memories from scratch, so nothing of an earlier image carries over. EEPROM bytes
// that no table row covers stay 0.
TDevMemory EncodeDorn(const TDorn& r, int32_t id) {
  TDevMemory m;
  std::vector<uint8_t>& ee = m.Eeprom;
  ee.assign(kDornEepromSize, 0);
  ee[0] = uint8_t(id);
  for (const NumberPlace& f : kNumbers) {
    const int32_t v = r.*f.field;
    // Only as many low bytes as the width allows are kept; a one-byte field holding 300 would be
    // written as 44.
    ee[size_t(f.address)] = uint8_t(v);
    if (f.width == 2) ee[size_t(f.address) + 1] = uint8_t(v >> 8);
  }
  for (const TextPlace& t : kTexts)
    PutImageText(&ee[size_t(t.address)], size_t(t.size), r.*t.field);
  // The 0xFF fill also ends the chip list: DecodeDorn stops at the first slot whose type byte is
  // 255.
  m.Flash.assign(kDornFlashSize, 0xFF);
  std::copy(r.CodeTable.begin(), r.CodeTable.end(), m.Flash.begin());
  // Never more chips than the slots the reader takes.
  const size_t chips = std::min(r.Cipy.size(), size_t(kDornMaxChips));
  for (size_t i = 0; i < chips; ++i)
    std::copy(r.Cipy[i].Bytes.begin(), r.Cipy[i].Bytes.end(),
              m.Flash.begin() + kChipListStart + long(i) * kChipRecord);
  return m;
}

// The two memories are decoded independently. An EEPROM that is too short leaves the numbers,
// texts and `popis` as they were, and a Flash too short for the code table leaves the table and
// chips alone.
void DecodeDorn(TDorn& r, const TDevMemory& image, std::string& popis) {
  const std::vector<uint8_t>& ee = image.Eeprom;
  if (ee.size() >= size_t(kDornEepromSize)) {
    for (const NumberPlace& f : kNumbers) {
      int32_t v = ee[size_t(f.address)];
      if (f.width == 2) v |= int32_t(ee[size_t(f.address) + 1]) << 8;
      r.*f.field = v;
    }
    for (const TextPlace& t : kTexts)
      r.*t.field = GetImageText(&ee[size_t(t.address)], size_t(t.size));
    popis = r.Popis;
  }
  const std::vector<uint8_t>& fl = image.Flash;
  if (fl.size() < size_t(kCodeTableSize)) return;
  std::copy_n(fl.begin(), kCodeTableSize, r.CodeTable.begin());
  r.Cipy.clear();
  for (int32_t slot = 0; slot < kDornMaxChips; ++slot) {
    const size_t at = size_t(kChipListStart + slot * kChipRecord);
    // The size test comes first so that a truncated Flash ends the list instead of being read past
    // its end.
    if (at + kChipRecord > fl.size() || fl[at] == 255) break;
    // A type byte of 0 marks an empty slot in the middle of the list, which is skipped without
    // ending it. Chips in slots 0 and 2 become Cipy[0] and Cipy[1], so encoding the record again
    // writes them side by side.
    if (fl[at] == 0) continue;
    TCipDorn c;
    std::copy_n(fl.begin() + long(at), kChipRecord, c.Bytes.begin());
    r.Cipy.push_back(c);
  }
}

void SaveDornProject(const TZarizeni& entry, IniFile& ini, const std::string& s) {
  const TDorn* r = entry.Record<TDorn>();
  if (!r) return;
  for (const NumberPlace& f : kNumbers) ini.WriteInteger(s, f.key, r->*f.field);
  for (const TextPlace& t : kTexts) ini.WriteString(s, t.key, r->*t.field);
  WriteIniHexBytes(ini, s, "CodeTable", r->CodeTable.data(), kCodeTableSize);
  // The same cap as in EncodeDorn; chips beyond it are not saved. Keys are numbered from "Cip0"
  // without gaps, as the loader relies on.
  const size_t chips = std::min(r->Cipy.size(), size_t(kDornMaxChips));
  for (size_t i = 0; i < chips; ++i)
    WriteIniHexBytes(ini, s, "Cip" + std::to_string(i), r->Cipy[i].Bytes.data(), kChipRecord);
}

void LoadDornProject(TZarizeni& entry, const IniFile& ini, const std::string& s) {
  TDorn* r = entry.Record<TDorn>();
  if (!r) return;
  for (const NumberPlace& f : kNumbers) r->*f.field = ini.ReadInteger(s, f.key, f.projectDefault);
  for (const TextPlace& t : kTexts)
    r->*t.field = ReadProjectText(ini, s, t.key,
                                  t.projectDefault ? t.projectDefault : Cipher().DefaultPassword,
                                  t.key, size_t(t.size));
  // Without a table of its own the entry takes the built-in one.
  r->CodeTable = kDefaultCodeTable;
  if (ini.ValueExists(s, "CodeTable"))
    ReadIniHexBytes(ini, s, "CodeTable", r->CodeTable.data(), kCodeTableSize, "");
  // The old list is dropped, so a project without chip keys leaves the entry with none.
  r->Cipy.clear();
  for (int32_t n = 0; n < kDornMaxChips; ++n) {
    const std::string key = "Cip" + std::to_string(n);
    // The first missing number ends the list: with Cip0, Cip1 and Cip3 present, only two chips
    // load.
    if (!ini.ValueExists(s, key)) break;
    TCipDorn c;
    ReadIniHexBytes(ini, s, key, c.Bytes.data(), kChipRecord, "");
    r->Cipy.push_back(c);
  }
}

const std::vector<std::string>& DornChipOffer() {
  static const std::vector<std::string> kOffer = {
      "MiFare 1k",  "MiFare Pro", "MiFare UL",   "MiFare 4k",    "MiFare ProX", "DesFire",
      "MiFare 1k7", "MiFare 4k7", "Jiná MiFare", "RFID 125 kHz", "iButton"};
  return kOffer;
}

// The name entry and the raw Wiegand range are handled before the general lookup. Nine codes share
// the name "WiegandRaw", so that name alone does not tell which code it came from.
std::string DornChipName(int32_t code) {
  if (code == kNameCode) return "- Jméno";
  if (code >= kWiegandRawFirst && code <= kWiegandRawLast) return "WiegandRaw";
  return ChipTypeText(code);
}

// The password code is turned into -1, so ParseDornChip answers BadType for it just as for any
// negative code.
int32_t DornChipCode(const std::string& name) {
  const int32_t code = NameToCardType(name);
  return code == kPasswordCode ? -1 : code;
}

// Builds the chip in a local copy; `chip` changes only when the result is Ok. Only spaces are
// dropped from the ID, so any other separator makes it BadId.
DornChipCheck ParseDornChip(const std::string& typeName, const std::string& idText,
                            TCipDorn& chip) {
  const int32_t code = DornChipCode(typeName);
  if (code < 0) return DornChipCheck::BadType;
  std::string digits;
  for (char c : idText)
    if (c != ' ') digits += c;
  const size_t n = ChipIdLength(code);
  // Two hex digits make one byte, so a four-byte ID needs exactly eight digits. This also keeps
  // the index 2 * i + 1 below within the text.
  if (digits.size() != 2 * n) return DornChipCheck::BadId;
  TCipDorn c;
  // Byte 0 is the type and the ID starts at byte 1. Whatever the ID does not reach stays 0xFF, the
  // same value as unwritten Flash.
  c.Bytes.fill(0xFF);
  c.Bytes[0] = uint8_t(code);
  for (size_t i = 0; i < n; ++i) {
    // The high digit comes first: "A2" gives 10 * 16 + 2 = 162.
    const int hi = HexValue(digits[2 * i]), lo = HexValue(digits[2 * i + 1]);
    if (hi < 0 || lo < 0) return DornChipCheck::BadId;
    c.Bytes[i + 1] = uint8_t(hi * 16 + lo);
  }
  chip = c;
  return DornChipCheck::Ok;
}

std::string DornChipIdText(const TCipDorn& chip) {
  return FormatChipId(chip.Bytes.data(), chip.Bytes.size());
}

DornPresentedChip PresentedDornChip(const ChipReport& report) {
  DornPresentedChip out;
  // Reports of this kind give back an untouched result, without type or ID.
  if (report.kind == 136) return out;
  out.type = report.type;
  // For this kind the type byte is put in front, giving the same layout as a stored chip record,
  // so the ID text can match that of DornChipIdText. Other kinds pass their bytes on as received.
  if (report.kind == 153) {
    // The report's bytes follow its type byte.
    std::vector<uint8_t> data{report.type};
    data.insert(data.end(), report.bytes.begin(), report.bytes.end());
    out.id = FormatChipId(data.data(), data.size());
  } else {
    out.id = FormatChipId(report.bytes.data(), report.bytes.size());
  }
  return out;
}

bool DornDistance(const uint8_t* frame, size_t size, uint32_t& distance) {
  // The size is tested before any byte is read, since the last one needed is frame[9]. On false
  // `distance` keeps its old value.
  if (size < 10 || frame[0] != ftLong || frame[5] != 9 || frame[3] < 11) return false;
  // Lowest byte first: 0x2C, 0x01, 0, 0 gives 300.
  distance = uint32_t(frame[6]) | uint32_t(frame[7]) << 8 | uint32_t(frame[8]) << 16 |
             uint32_t(frame[9]) << 24;
  return true;
}

DornGauge DornLevelGauge(const DornGaugeInput& in) {
  DornGauge g;
  // The sensor measures downwards from the total height, so the level is what remains: 800 + 220 -
  // 500 = 520. The 64-bit arithmetic lets a distance beyond the total give a negative level
  // instead of wrapping round.
  const int64_t total = int64_t(in.vyskaDornu) + in.pocatekMereni;
  g.level = total - int64_t(in.distance);
  // The first limit above the level decides, so the limits are expected in rising order. A level
  // equal to a limit falls in the next band: with prumer 600, a level of 600 gives dmVysoka.
  if (g.level < in.prumer)
    g.colourOf = dmPrumer;
  else if (g.level < in.vysoka)
    g.colourOf = dmVysoka;
  else if (g.level < in.kriticka)
    g.colourOf = dmKriticka;
  else
    g.colourOf = dmVyska;
  // Scaling divides by the total, so without a positive one the function ends here with the level
  // and colour set but no geometry.
  if (total <= 0) return g;
  g.draw = true;
  const int usable = in.outlineHeight - 2 * in.penWidth - in.sensorHeight;
  const int bottom = in.outlineTop + in.outlineHeight - in.penWidth + 1;
  // Maps a height to pixels in proportion to the total: with 300 usable pixels and a total of
  // 1020, a value of 510 gives 150.
  auto scaled = [&](int64_t value) {
    return RoundHalfEven(double(usable) * double(value) / double(total));
  };
  // A negative level draws no bar and one above the total fills the usable height. The inner max
  // keeps the upper bound from dropping below 0, which std::clamp does not allow.
  g.barHeight = int(std::clamp<int64_t>(scaled(g.level), 0, std::max(usable, 0)));
  g.barTop = bottom - g.barHeight;
  // The order fixes which markerHeight and markerTop entry belongs to which value. Half the
  // marker's own height is subtracted to centre it on its level, and unlike the bar the markers
  // are not clamped.
  const int32_t values[4] = {in.vyskaDornu, in.kriticka, in.vysoka, in.prumer};
  for (int i = 0; i < 4; ++i)
    g.markerTop[i] = bottom - int(scaled(values[i])) - in.markerHeight[i] / 2;
  return g;
}

}  // namespace vemo
