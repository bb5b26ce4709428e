/*
 * Moves the settings of the door unit, Gensa 6P and Gensa 7Y between a TDvere record, the texts of
 * a form and an ini file, driven by one table of fields filtered by device type. PanelToFields
 * turns a record into texts and ValidatePanelFields turns them back, taking codes, key map and
 * actions from the tables in DoorPanels(), which loading a settings file also fills. Those tables
 * must therefore belong to the edited entry before validating or saving. The memo functions
 * translate code lists to text lines and back, and DoorUnitExistuje asks a device on the bus for
 * its type.
 */
#include "devices/panels/PanelForms.h"

#include <cctype>

#include "buslink/Hardware.h"
#include "devices/common/DeviceFormCommands.h"
#include "devices/panels/PanelCommon.h"
#include "mainwindow/ConfigModeEntry.h"
#include "mainwindow/Project.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

constexpr unsigned kAll = kPanelDoorUnit | kPanel6P | kPanel7Y;
constexpr unsigned kPanels = kPanel6P | kPanel7Y;

// The order of the rows is part of the checks: ValidatePanelFields needs the I2C address before
// the module count, and CasPriblizeni and PriblizeniOn before PriblizeniOff. A new row goes after
// the ones its check depends on.
const std::vector<PanelField>& AllFields() {
  static const std::vector<PanelField> fields = {
      {"IDEdit", "ID", "ID/Číslo (1-250)", nullptr, 1, 254, kBadFormIdText, kAll},
      {"ZamekEdit", "DobaZamku", "Doba otevření zámku [s]", &TDvere::DobaZamku, 1, 255,
       "Chybně zadaná doba otevření zámku (1-255)", kAll},
      {"SvetloEdit", "DobaSvetla", "Doba světla [s]", &TDvere::DobaSvetla, 1, 255,
       "Chybně zadaná doba světla (1-255)", kPanelDoorUnit | kPanel6P},
      {"VolbaEdit", "DobaVolba", "Čas do volby [s]", &TDvere::DobaVolba, 1, 255,
       "Chybně zadaný čas do volby (1-255)", kAll},
      {"ZakmitEdit", "CasZakmitu", "Čas zákmitů [ms]", &TDvere::CasZakmitu, 1, 255,
       "Chybně zadaný čas zákmitů (1-255)", kAll},
      {"HovorEdit", "DelkaHovoru", "Max. délka hovoru [s]", &TDvere::DelkaHovoru, 1, 255,
       "Chybně zadaná maximální délka hovoru (1-255)", kAll},
      {"VarovaniEdit", "DobaVarovani", "Doba varování [s]", &TDvere::DobaVarovani, 1, 255,
       "Chybně zadaná doba varování (1-255)", kAll},
      {"KonecHeslaEdit", "CasHesla", "Čas konce hesla [s]", &TDvere::CasHesla, 1, 255,
       "Chybně zadaný konec hesla (1-255)", kAll},
      {"GlobalniEdit", "GlobalniTlacitko", "Tlačítko globálního volání", &TDvere::GlobalniTlacitko,
       0, 255, "Chybně zadané tlačítko globálního volání (0-255)", kAll},
      {"VyzvaneniEdit", "DobaVyzvaneni", "Doba vyzvánění [s]", &TDvere::DobaVyzvaneni, 1, 255,
       "Chybně zadaná doba vyzvánění (1-255)", kAll},
      {"PresmerovaniEdit", "", "Počet přesměrování", &TDvere::PocetPresmerovani, 0, 255,
       "Chybně zadaný počet přesměrování (0-255)", kAll},
      {"CasPriblizeniEdit", "CasPriblizeni", "Čas měření přiblížení [ms]", &TDvere::CasPriblizeni,
       1, 255, "Chybně zadaný čas měření přiblížení (1-255)", kPanels},
      {"PriblizeniOnEdit", "PriblizeniOn", "Čas zapnutí přiblížení", &TDvere::PriblizeniOn, 1, 255,
       "Chybně zadaný čas zapnutí přiblížení (1-255)", kPanels},
      {"PriblizeniOffEdit", "PriblizeniOff", "Čas vypnutí přiblížení", &TDvere::PriblizeniOff, 0,
       255, "Chybně zadaný čas vypnutí přiblížení (0-255)", kPanels},
      {"DobaPodsvetleniEdit", "DobaPodsvetleni", "Doba podsvětlení [s]", &TDvere::CasPodsvetleni, 1,
       255, "Chybně zadaná doba podsvětlení (1-255)", kPanels},
      {"AdresaTlacitekEdit", "AdresaI2CTlacitek", "Počát. adresa I2C", &TDvere::AdresaI2CTlacitek,
       2, 254, kI2CAddressText, kPanels, true},
      {"PocetTlacitekEdit", "PocetI2CTlacitek", "Počet I2C DPS", &TDvere::PocetI2CTlacitek, 0, 128,
       kI2CCountText, kPanels},
      {"KameraEdit", "Kamera", "Kamera", &TDvere::Kamera, 0, 255,
       "Chybně zadaná adresa kamery (0-255)", kPanels},
      {"GroupEdit", "Group", "Skupina", &TDvere::Group, 0, 255, "Chybně zadaná skupina (0-255)",
       kPanels},
      {"VemoPCEdit", "VemoPC", "Řídící PC Vemo", &TDvere::VemoPC, 0, 255,
       "Chybně zadané PC Vemo (0-255), 0 = nepoužito", kPanels},
      {"MaxJasEdit", "MaxJas", "Maximální jas", &TDvere::MaxJas, 1, 24,
       "Chybně zadaný maximální jas (1-24)", kPanel7Y},
      {"VolaniDoSkupinyMinEdit", "VolaniDoSkupinyMin", "Volání do skupiny min",
       &TDvere::VolaniDoSkupinyMin, 0, 255, "Chybně zadané volání do skupiny min (0-255)",
       kPanel7Y},
      {"VolaniDoSkupinyMaxEdit", "VolaniDoSkupinyMax", "Volání do skupiny max",
       &TDvere::VolaniDoSkupinyMax, 0, 255, "Chybně zadané volání do skupiny max (0-255)",
       kPanel7Y},
      {"MinNumberEdit", "MinNumber", "Minimální číslo", &TDvere::MinNumber, 0, 255,
       "Chybně zadané minimální číslo Vemo (0-255)", kPanel6P},
      {"MaxNumberEdit", "MaxNumber", "Maximální číslo", &TDvere::MaxNumber, 0, 255,
       "Chybně zadané maximální číslo Vemo (0-255)", kPanel6P},
  };
  return fields;
}

int HexValue(char c) {
  c = char(std::toupper(static_cast<unsigned char>(c)));
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two hexadecimal digits at `at`; -1 when they are not.
int HexPairAt(const std::string& s, size_t at) {
  // A single digit at the end of the text is no pair and is refused like a bad digit.
  if (at + 1 >= s.size()) return -1;
  const int hi = HexValue(s[at]), lo = HexValue(s[at + 1]);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// The whole text as a hexadecimal number (no prefix).
bool HexText(const std::string& s, int32_t& v) {
  // Seven digits give at most FFFFFFFh, which fits int32_t; an eighth could overflow the sum
  // below.
  if (s.empty() || s.size() > 7) return false;
  v = 0;
  for (char c : s) {
    const int d = HexValue(c);
    if (d < 0) return false;
    v = v * 16 + d;
  }
  return true;
}

// Accepts even numbers only: "20" gives 32, while "1F" (31) is refused with the message. `value`
// is written on success alone, so the caller keeps its old number after a failure.
bool ReadHexField(const std::string& text, int32_t min, int32_t max, const char* message,
                  int32_t& value) {
  int32_t v = 0;
  if (!HexText(text, v) || v < min || v > max || v % 2 != 0) {
    Ui().MessageBox(MsgKind::Error, message, mbOK);
    return false;
  }
  value = v;
  return true;
}

// Fills up with "0" to the next full multiple: 15 characters with multiple 14 become (15 + 13) /
// 14 * 14 = 28. An empty text stays empty.
std::string PadRight(std::string s, size_t multiple) {
  s.resize((s.size() + multiple - 1) / multiple * multiple, '0');
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// The door number before the separator: 1-255 (0 would end the list in the
// panel's memory and lose every code after it).
bool DoorNumber(const std::string& text, uint8_t& door) {
  int32_t v = 0;
  if (!TryStrToInt(Trim(text), v) || v < 1 || v > 255) return false;
  door = uint8_t(v);
  return true;
}

}  // namespace

unsigned PanelFormBit(int32_t typ) {
  // Any type other than the first two is treated as a Gensa 7Y.
  return typ == kDvereType ? kPanelDoorUnit : typ == kGensa6PType ? kPanel6P : kPanel7Y;
}

std::vector<PanelField> PanelFieldsOf(int32_t typ) {
  const unsigned bit = PanelFormBit(typ);
  std::vector<PanelField> out;
  for (const PanelField& f : AllFields())
    if (f.forms & bit) out.push_back(f);
  return out;
}

// The index of a row is its bit in BitConfig1 and its place in PanelFields::bits, so a row moved
// or inserted in the middle changes the meaning of stored records.
const std::array<PanelCheck, 4>& PanelChecks() {
  static const std::array<PanelCheck, 4> checks = {{
      {"AutoHangCB", "ZrusitHovorTelefonu", "Zrušit hovor telefonů", kPanels},
      {"SystemOrlaCB", "SystemOrla", "Systém Orla", kPanels},
      {"VemoControlCB", "RizeniVemo", "Řízení Vemo", kPanel6P},
      {"VemoInfoCB", "InformaceVemo", "Informace Vemo", kPanel6P},
  }};
  return checks;
}

std::string PanelFields::Get(const std::string& edit) const {
  // Looks up with find because operator[] would insert an empty entry, and the comparison of two
  // PanelFields would then see a difference.
  const auto it = text.find(edit);
  return it == text.end() ? std::string() : it->second;
}

PanelFields PanelToFields(int32_t typ, const TDvere& r, int32_t id) {
  PanelFields f;
  for (const PanelField& p : PanelFieldsOf(typ)) {
    const int32_t v = p.field ? r.*p.field : id;
    f[p.edit] = p.hex ? IntToHex(v, 2) : std::to_string(v);
  }
  const unsigned bit = PanelFormBit(typ);
  // Bits of boxes the form lacks are masked out: BitConfig1 = 5 ticks boxes 0 and 2 on the 6P, but
  // only box 0 on the 7Y.
  for (size_t b = 0; b < f.bits.size(); ++b)
    f.bits[b] = (PanelChecks()[b].forms & bit) && (r.BitConfig1 >> b & 1);
  return f;
}

PanelFields PanelImageToFields(int32_t typ, const uint8_t* eeprom, int32_t id) {
  // Starts from a fresh record, so whatever the decoding leaves alone shows the defaults of TDvere
  // and not values of the edited entry.
  TDvere r;
  DecodeDvere(typ, eeprom, r, false);
  return PanelToFields(typ, r, id);
}

bool ValidatePanelFields(int32_t typ, const PanelFields& f, int32_t index, TDvere& r,
                         int32_t& newId, std::string* failed) {
  // The checks work on a copy, so `r` is untouched when any of them fails. The ID row comes first,
  // so newId may already be written when a later row is refused.
  TDvere out = r;
  for (const PanelField& p : PanelFieldsOf(typ)) {
    const std::string text = f.Get(p.edit);
    // Set before the check, so every failing return below leaves the right edit named; it is
    // cleared once all rows have passed.
    if (failed) *failed = p.edit;
    if (!p.field) {
      if (!ReadFormId(text, index, newId)) return false;
      continue;
    }
    int32_t v = 0;
    bool ok;
    if (p.hex)
      ok = ReadHexField(text, p.min, p.max, p.message, v);
    else
      ok = ReadFormInteger(text, p.min, p.max, p.message, v);
    // The upper limit depends on the address, which an earlier row has already put into `out`.
    // Address 20h (32) leaves 254 - 32 = 222, so 112 modules (224) are refused although the row's
    // own range allows 128. A count of 0 fits any address.
    if (ok && p.field == &TDvere::PocetI2CTlacitek && v > 0 &&
        v * 2 > 254 - out.AdresaI2CTlacitek) {
      Ui().MessageBox(MsgKind::Error, p.message, mbOK);
      ok = false;
    }
    if (!ok) return false;
    out.*p.field = v;
    // The three proximity times are compared once the last of them is in `out`. With CasPriblizeni
    // 100 and PriblizeniOn 50, PriblizeniOff 49 passes and 50 is refused. The door unit has no
    // such row and skips this; on the panels both failures name PriblizeniOffEdit.
    if (p.field == &TDvere::PriblizeniOff) {
      if (out.CasPriblizeni < out.PriblizeniOn) {
        Ui().MessageBox(MsgKind::Error, kProximityOnText, mbOK);
        return false;
      }
      if (out.PriblizeniOff >= out.PriblizeniOn) {
        Ui().MessageBox(MsgKind::Error, kProximityOffText, mbOK);
        return false;
      }
    }
  }
  if (failed) failed->clear();
  DoorPanelState& tables = DoorPanels();
  if (typ == kDvereType) {
    out.Kody.clear();
    // Takes each code by value: the kind byte is cleared in the record's copy, while iButtonList
    // keeps it.
    for (TID k : tables.iButtonList) {
      k[1] = 0;
      out.Kody.push_back(k);
    }
  } else {
    const unsigned bit = PanelFormBit(typ);
    // Rebuilt from zero, so bits without a box on this form are dropped; on the 7Y bits 2 and 3
    // end up 0.
    out.BitConfig1 = 0;
    for (size_t b = 0; b < f.bits.size(); ++b)
      if ((PanelChecks()[b].forms & bit) && f.bits[b]) out.BitConfig1 |= 1 << b;
    // Only the 6P takes over the list here; a 7Y record keeps the codes it had.
    if (typ == kGensa6PType) out.Kody = tables.iButtonList;
    for (int n = 1; n < 256; ++n) out.Tlacitka[size_t(n)] = tables.KeyMap[size_t(n)];
    out.Akce = tables.Actions;
  }
  r = out;
  return true;
}

// Byte 1, the kind, is left out: door 5 with the code bytes 01 to 06 becomes "05010203040506".
std::string DoorCodesToHex(const std::vector<TID>& codes) {
  std::string out;
  for (const TID& c : codes) {
    PutHex(out, c[0]);
    for (size_t k = 2; k < 8; ++k) PutHex(out, c[k]);
  }
  return out;
}

std::vector<TID> DoorCodesFromHex(const std::string& text) {
  std::vector<TID> codes;
  const std::string t = PadRight(text, 14);
  for (size_t at = 0; at + 14 <= t.size(); at += 14) {
    TID c{};
    const int door = HexPairAt(t, at);
    // An unreadable pair counts as 0 instead of ending the loop, so one bad digit does not shift
    // the codes after it.
    c[0] = uint8_t(door < 0 ? 0 : door);
    for (size_t k = 0; k < 6; ++k) {
      const int v = HexPairAt(t, at + 2 + 2 * k);
      c[2 + k] = uint8_t(v < 0 ? 0 : v);
    }
    codes.push_back(c);
  }
  return codes;
}

void SavePanelSettings(int32_t typ, IniFile& ini, const PanelFields& f) {
  const char* s = kGensaSection;
  // The texts are written as they stand in the edits, without the checks of ValidatePanelFields.
  // The ID is stored too, though loading passes over it.
  for (const PanelField& p : PanelFieldsOf(typ))
    if (*p.key) ini.WriteString(s, p.key, f.Get(p.edit));
  const DoorPanelState& tables = DoorPanels();
  if (typ == kDvereType) {
    ini.WriteString(s, "iButton", DoorCodesToHex(tables.iButtonList));
    return;
  }
  const unsigned bit = PanelFormBit(typ);
  for (size_t b = 0; b < f.bits.size(); ++b)
    if (PanelChecks()[b].forms & bit) ini.WriteBool(s, PanelChecks()[b].key, f.bits[b]);
  if (typ == kGensa6PType) ini.WriteString(s, "Hesla", CodesToHex(tables.iButtonList));
  std::string map;
  // Entry n takes the two digits at 2 * (n - 1), 510 in all; LoadPanelSettings relies on the same
  // layout.
  for (int n = 1; n < 256; ++n) PutHex(map, tables.KeyMap[size_t(n)]);
  ini.WriteString(s, "Tlacitka", map);
  for (size_t k = 0; k < tables.Actions.size(); ++k) {
    const TActionRow& a = tables.Actions[k];
    const std::string sec = "Akce" + std::to_string(k + 1);
    ini.WriteInteger(sec, "ID", a[kActionButton]);
    ini.WriteInteger(sec, "Action", a[kActionCommand]);
    std::string params;
    // Keeps only the low byte of a parameter: 300 (12Ch) is stored as "2C".
    for (int j = 0; j < 6; ++j) PutHex(params, uint8_t(a[size_t(kActionParam1 + j)] & 0xFF));
    ini.WriteString(sec, "Params", params);
  }
}

void LoadPanelSettings(int32_t typ, const IniFile& ini, PanelFields& f) {
  const char* s = kGensaSection;
  for (const PanelField& p : PanelFieldsOf(typ)) {
    if (!*p.key || !p.field) continue;
    // Stays empty for rows not named below, so a missing key blanks the edit instead of keeping
    // its text. Rows belonging to the 7Y alone fall back to what the form shows, and "20" is
    // hexadecimal, address 32.
    std::string def;
    const std::string edit = p.edit;
    if (edit == "AdresaTlacitekEdit")
      def = "20";
    else if (edit == "KameraEdit" || edit == "GroupEdit" || edit == "VemoPCEdit" ||
             edit == "MinNumberEdit" || edit == "MaxNumberEdit")
      def = "0";
    else if (p.forms == kPanel7Y)
      def = f.Get(edit);
    f[edit] = ini.ReadString(s, p.key, def);
  }
  DoorPanelState& tables = DoorPanels();
  if (typ == kDvereType) {
    tables.iButtonList = DoorCodesFromHex(ini.ReadString(s, "iButton", ""));
    return;
  }
  const unsigned bit = PanelFormBit(typ);
  // With its key missing, box 0 comes up ticked and the others cleared.
  for (size_t b = 0; b < f.bits.size(); ++b)
    if (PanelChecks()[b].forms & bit) f.bits[b] = ini.ReadBool(s, PanelChecks()[b].key, b == 0);
  if (typ == kGensa6PType) tables.iButtonList = CodesFromHex(ini.ReadString(s, "Hesla", ""));
  // The cut to 510 digits keeps the index below at 255 or less.
  const std::string map = ini.ReadString(s, "Tlacitka", "").substr(0, 510);
  for (size_t n = 1; 2 * n <= map.size(); ++n) {
    const int v = HexPairAt(map, 2 * (n - 1));
    // The first unreadable pair ends the map. Entries from there on, or all of them when the key
    // is missing, keep what KeyMap held before.
    if (v < 0) break;
    tables.KeyMap[n] = uint8_t(v);
  }
  for (size_t k = 0; k < tables.Actions.size(); ++k) {
    TActionRow& a = tables.Actions[k];
    const std::string sec = "Akce" + std::to_string(k + 1);
    // Unlike the key map, the actions are not kept: a missing section sets its whole row to 0.
    a[kActionButton] = ini.ReadInteger(sec, "ID", 0);
    a[kActionCommand] = ini.ReadInteger(sec, "Action", 0);
    std::string params = ini.ReadString(sec, "Params", "");
    // Padding makes a lone last digit the high half of its byte: "5" is read as 50h.
    if (params.size() < 12) params.resize(12, '0');
    for (int j = 0; j < 6; ++j) {
      const int v = HexPairAt(params, size_t(2 * j));
      a[size_t(kActionParam1 + j)] = v < 0 ? 0 : v;
    }
  }
}

// ParseIButtonMemo can read these lines back, as in "5:010203040506".
std::vector<std::string> DoorUnitMemoLines(const std::vector<TID>& codes) {
  std::vector<std::string> lines;
  for (const TID& c : codes) {
    std::string l = std::to_string(c[0]) + ":";
    for (size_t k = 2; k < 8; ++k) PutHex(l, c[k]);
    lines.push_back(l);
  }
  return lines;
}

std::vector<std::string> PanelMemoLines(const std::vector<TID>& codes) {
  std::vector<std::string> lines;
  for (const TID& c : codes) {
    std::string l = std::to_string(c[0]);
    l.insert(0, l.size() < 3 ? 3 - l.size() : 0, ' ');
    if (c[1] == kCodeKindIButton) {
      l += ":";
      for (size_t k = 2; k < 8; ++k) {
        l += ' ';
        PutHex(l, c[k]);
      }
    } else if (c[1] == kCodeKindPassword) {
      l += "# ";
      // The remainder keeps each byte to one character, so a password always shows six digits.
      for (size_t k = 2; k < 8; ++k) l += char('0' + c[k] % 10);
    } else {
      // Skipped codes make line numbers differ from list indexes, and they are lost when the memo
      // is read back as the new list.
      continue;
    }
    lines.push_back(l);
  }
  return lines;
}

std::string CapturedKeyLine(const uint8_t* key) {
  std::string l = "??:";
  for (int k = 0; k < 6; ++k) {
    l += ' ';
    PutHex(l, key[k]);
  }
  return l;
}

// Every line must hold a code, so even a blank one is refused. `codes` is replaced only after the
// last line has passed; repeated codes are not looked for.
bool ParseIButtonMemo(const std::vector<std::string>& lines, std::vector<TID>& codes, int& badLine,
                      std::string& message) {
  std::vector<TID> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    badLine = int(i);
    TID c{};
    const size_t colon = line.find(':');
    const size_t hash = line.find('#');
    // The colon is looked at first, so a line with both signs is taken as a key and then fails on
    // the "#".
    if (colon != std::string::npos) {
      if (!DoorNumber(line.substr(0, colon), c[0])) {
        message = kBadDoorText;
        return false;
      }
      c[1] = kCodeKindIButton;
      std::string digits;
      for (size_t k = colon + 1; k < line.size(); ++k) {
        const char ch = char(std::toupper(static_cast<unsigned char>(line[k])));
        // Spaces may stand anywhere between the digits, so both the "01 02 03" style of
        // PanelMemoLines and unbroken digits are read; lower case is accepted as well.
        if (ch == ' ') continue;
        if (HexValue(ch) < 0) {
          message = "Špatná hodnota iButton 0-9,A-F";
          return false;
        }
        digits += ch;
      }
      if (digits.size() != 12) {
        message = "Kód iButton musí mít 12 znaků (6 hex čísel)";
        return false;
      }
      // The digits were checked above, so HexPairAt cannot give -1 here.
      for (size_t k = 0; k < 6; ++k) c[2 + k] = uint8_t(HexPairAt(digits, 2 * k));
    } else if (hash != std::string::npos) {
      if (!DoorNumber(line.substr(0, hash), c[0])) {
        message = kBadDoorText;
        return false;
      }
      c[1] = kCodeKindPassword;
      std::string digits;
      for (size_t k = hash + 1; k < line.size(); ++k)
        if (line[k] != ' ') digits += line[k];
      // Other characters are still counted at this point; "12a456" passes the length and is
      // refused by the range check below.
      if (digits.size() != 6) {
        message = "Heslo musí mít 6 čísel";
        return false;
      }
      for (size_t k = 0; k < 6; ++k) {
        if (digits[k] < '0' || digits[k] > '9') {
          message = "Heslo musí mít 6 čísel v rozsahu 0 - 9";
          return false;
        }
        // Stored as the value 0-9, not as the character; PanelMemoLines adds '0' again for
        // display.
        c[2 + k] = uint8_t(digits[k] - '0');
      }
    } else {
      message = "Chybný příznak \":\" pro iButton, \"#\" pro heslo";
      return false;
    }
    // Tested before adding, so a list of exactly kMaxCodeListRecords passes and the first line
    // beyond it is the one reported.
    if (out.size() >= size_t(kMaxCodeListRecords)) {
      message = kTooManyCodesText;
      return false;
    }
    out.push_back(c);
  }
  codes = std::move(out);
  return true;
}

void DoorUnitExistuje(int32_t id) {
  auto error = [](const std::string& text) { Ui().MessageBox(MsgKind::Error, text, mbAbort); };
  if (!CheckBusID(id) || !CheckHardwareKind(hkConfigurator)) return;
  if (!IsUsbConnected()) {
    error(kLinkLostText);
    return;
  }
  PurgeUsb();
  // The configurator must answer and hold address 255 before the question goes out, since the
  // frame names 255 in byte 6.
  if (PingConfigurator() != stOk || SetConfiguratorAddress(255) != stOk) {
    error(kConfiguratorSilentText);
    return;
  }
  TBuf frame{};
  frame[4] = ftConfig;
  frame[5] = uint8_t(id);
  frame[6] = 255;
  frame[8] = 0;
  frame[9] = ccDeviceType;
  BuildBusFrame(frame.data(), 7, 7);
  SendConfiguratorFrame(frame.data());
  TBuf answer{};
  if (!WaitBusFrame(ftConfigAnswer, id, 200, answer.data())) {
    error("Zařízení s číslem " + std::to_string(id) + " neodpovídá");
    return;
  }
  // The type arrives low byte first: 34h in byte 6 and 12h in byte 7 give 1234h. A device of
  // another type does answer, but is reported as an error with its type number.
  const int32_t type = answer[6] | answer[7] << 8;
  if (type == kDvereType)
    Ui().MessageBox(MsgKind::Information, "Zařízení typu dveře", mbOK);
  else
    error("Zařízení není typ Rediredi-dvere. DType=" + IntToHex(type, 4));
}

}  // namespace vemo
