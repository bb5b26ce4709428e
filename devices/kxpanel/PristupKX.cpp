/*
 * Keeps the panel's access list as rows of text and converts it to and from TPristupKX entries and
 * two CSV layouts. Fill or LoadCsv replaces the rows, editing works on them in place, and Check
 * must pass before ToList turns them back into numbers. The code exists twice in a row: kxHwKod is
 * what gets checked and saved, kxKod is what the user sees. A change of mode therefore needs
 * Redisplay, and a typed change needs EditDone to bring the two back together.
 */
#include "devices/kxpanel/PristupKX.h"

#include "buslink/Hardware.h"
#include "devices/access/AccessRows.h"
#include "devices/access/ImportReport.h"
#include "devices/access/PristupRD.h"
#include "platform/Random.h"
#include "platform/Rtl.h"

namespace vemo {

// In KXColumn order, since SaveCsv formats this row like any data row.
const KXRow kKXTitles = {"Přístup",  "Typ kódu", "Kód",     "Info",
                         "ID brány", "Parametr", "Skupina", "HWKod"};

const std::array<const char*, 4> kKXAccessNames = {"Uživatel", "Master", "Delete", "Jmenovka"};
const std::array<const char*, 16> kKXCodeTypeNames = {
    "Heslo",     "RFID 125 kHz", "MiFare 1k",  "DesFire",    "MiFare Pro",  "MiFare UL",
    "MiFare 4k", "MiFare ProX",  "MiFare 1k7", "MiFare 4k7", "Jiná MiFare", "iButton",
    "Bluetooth", "Wiegand26",    "Wiegand34",  "WiegandRaw"};

// The values are combined in the kxParam column, which is hexadecimal: "Dveře" with "Brána" is 16
// + 32 = 48, written 30.
const std::array<KXParamBit, 11> kKXParamBits = {{
    {"Definovaná 1", 1},
    {"Definovaná 2", 2},
    {"Definovaná 3", 4},
    {"Definovaná 4", 8},
    {"Dveře", 16},
    {"Brána", 32},
    {"Vnější", 64},
    {"Otevřít současně", 256},
    {"Čtečka otevírá gensa", 512},
    {"Gensa otevírá čtečku", 1024},
    {"Gensa otevírá definované", 2048},
}};

namespace {

// Hexadecimal like the rest of kxParam, so this is 16, the "Dveře" bit.
constexpr const char* kNewParam = "10";

bool DecimalIn(const std::string& text, int32_t max) {
  int32_t v = 0;
  return TryStrToInt(text, v) && v >= 0 && v <= max;
}

bool HexIn(const std::string& text, int32_t max) {
  int32_t v = 0;
  // The "$" makes TryStrToInt read hexadecimal: "1F" gives 31.
  return TryStrToInt("$" + text, v) && v >= 0 && v <= max;
}

// Tests the stored code, not the shown one, so the result does not depend on the display mode. A
// password must be decimal, one digit shorter for a "Jmenovka"; other types must be hexadecimal.
bool CodeFits(const KXRow& r) {
  const std::string& type = r[kxTyp];
  const int32_t length = CodeLengthForType(NameToCardType(type));
  if (type == kPassword)
    return IsDecimalCode(r[kxHwKod], r[kxPristup] == "Jmenovka" ? length - 1 : length);
  return IsHexCode(r[kxHwKod], length);
}

// Changes ASCII letters only; the bytes of accented UTF-8 letters stay as they are.
std::string AsciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// Replaces only text that is no number. A value out of range, such as 300, is kept for Check to
// report.
std::string NumberOr0(const std::string& text) {
  int32_t v = 0;
  return TryStrToInt(text, v) ? text : "0";
}

std::string HexOr0(const std::string& text) {
  int32_t v = 0;
  return TryStrToInt("$" + text, v) ? text : "0";
}

// The older list's entry types as kind and code type.
struct LorvinType {
  const char* oldName;
  const char* kind;
  const char* type;
};
constexpr std::array<LorvinType, 6> kLorvinTypes = {{
    {"Karta", "Uživatel", "Karta"},
    {"Master karta", "Master", "Karta"},
    {"Heslo", "Uživatel", "Heslo"},
    {"Master heslo", "Master", "Heslo"},
    {"Delete karta", "Delete", "Karta"},
    {"Jmenovka", "Jmenovka", "Heslo"},
}};

// Builds the names that kLorvinTypes lists: "Master" with "Karta" gives "Master karta", while
// "Uživatel" with "Heslo" gives just "Heslo".
std::string LorvinTypeText(const KXRow& r) {
  if (r[kxPristup] == "Master" || r[kxPristup] == "Delete")
    return r[kxPristup] + " " + AsciiLower(r[kxTyp]);
  if (r[kxPristup] == "Jmenovka" && r[kxTyp] == kPassword) return "Jmenovka";
  return r[kxTyp];
}

}  // namespace

std::string FormatKXCode(const std::string& typeName, const std::string& hwCode, CodeDisplay mode) {
  if (IsCardTypeName(typeName) || IsCardEntryName(typeName)) return ConvertCardCode(hwCode, mode);
  return hwCode;
}

void KXAccessGrid::Fill(const std::vector<TPristupKX>& list) {
  rows.clear();
  rows.reserve(list.size());
  for (const TPristupKX& e : list) {
    const std::string type = CardTypeToName(e.TypKodu);
    // The parameter becomes four hexadecimal digits, 16 turning into "0010", and the stored code
    // goes unconverted into the last column.
    rows.push_back({AccessRoleToName(e.TypPristupu), type, FormatKXCode(type, e.Kod, mode),
                    std::to_string(e.Info), std::to_string(e.Brana), IntToHex(e.Param, 4),
                    std::to_string(e.Skupina), e.Kod});
  }
}

KXRow KXAccessGrid::MakeRow(const std::string& kind, const std::string& type,
                            const std::string& code, const std::string& info, int32_t gate) const {
  return {kind, type, FormatKXCode(type, code, mode), info, std::to_string(gate), kNewParam,
          "0",  code};
}

void KXAccessGrid::Redisplay() {
  // Converts from the stored code each time, so switching modes back and forth loses nothing.
  for (KXRow& r : rows) r[kxKod] = FormatKXCode(r[kxTyp], r[kxHwKod], mode);
}

void KXAccessGrid::EditDone(int row) {
  if (row < 0 || row >= Count()) return;
  KXRow& r = rows[size_t(row)];
  // With an unknown type there is no telling how to treat the code, so both columns stay as they
  // are.
  if (NameToCardType(r[kxTyp]) < 0) return;
  if (r[kxTyp] == kPassword || mode == CodeDisplay::HardwareId) {
    r[kxHwKod] = r[kxKod];
  } else {
    // Text typed over a converted card code is discarded; the line also refreshes the shown code
    // after a change of type.
    r[kxKod] = FormatKXCode(r[kxTyp], r[kxHwKod], mode);
  }
}

bool KXAccessGrid::Add(int32_t maxPocet, int32_t idZarizeni, const std::string& code) {
  if (Count() >= maxPocet) return false;
  rows.push_back(MakeRow("Uživatel", kPassword, code, "0", idZarizeni));
  return true;
}

int KXAccessGrid::AddCard(const TPristupKX& card, int32_t idZarizeni) {
  const std::string type = CardTypeToName(card.TypKodu);
  for (int i = 0; i < Count(); ++i)
    if (rows[size_t(i)][kxTyp] == type && rows[size_t(i)][kxHwKod] == card.Kod) return i;
  rows.push_back(MakeRow("Uživatel", type, card.Kod, "0", idZarizeni));
  return -1;
}

KXAccessGrid::Generated KXAccessGrid::GeneratePasswords(const std::string& countText,
                                                        int32_t maxPocet, int32_t idZarizeni) {
  return GeneratePasswordRows(rows, countText, maxPocet,
                              [this, idZarizeni](int r, const std::string& code, const std::string& param) {
                                // Row 1 becomes the "Master" and every other row a "Uživatel";
                                // param ends up in the Info column.
                                return MakeRow(r == 1 ? "Master" : "Uživatel", kPassword, code,
                                               param, idZarizeni);
                              });
}

bool KXAccessGrid::MoveUp(int row) {
  return MoveRowUp(rows, row);
}

bool KXAccessGrid::MoveDown(int row) {
  return MoveRowDown(rows, row);
}

void KXAccessGrid::Remove(int row) {
  RemoveRow(rows, row);
}

void KXAccessGrid::SetColumn(int row, int column) {
  SetColumnFrom(rows, row, column);
}

void KXAccessGrid::Sort(int column) {
  if (column < 0 || column > kxParam) return;
  // Numbers are compared as text too, so "10" sorts before "9".
  SortRowsBy(rows, column, [](const std::string& a, const std::string& b) {
    return AsciiLower(a) < AsciiLower(b);
  });
}

std::optional<std::pair<int, int>> KXAccessGrid::Find(const std::string& text, int row,
                                                      int column) const {
  return FindInRows(rows, text, row, column, kxSkupina);
}

bool KXAccessGrid::CellFaulty(int row, int column) const {
  if (row < 0 || row >= Count()) return false;
  const KXRow& r = rows[size_t(row)];
  switch (column) {
    case kxKod:
      // The fault is shown on the visible code column although the hidden stored code is what was
      // tested.
      return !CodeFits(r);
    case kxInfo:
    case kxBrana:
    case kxSkupina:
      return !DecimalIn(r[size_t(column)], 255);
    case kxParam:
      return !HexIn(r[kxParam], 0xFFFF);
    default:
      return false;
  }
}

std::optional<KXFault> KXAccessGrid::Check(int32_t maxPocet) const {
  // The image holds no more: the rest would be dropped without a word.
  if (Count() > maxPocet) return KXFault{maxPocet, kxPristup, "Překročen maximální počet karet"};
  static const std::array<std::pair<int, const char*>, 5> kCells = {{
      {kxKod, "Chybný kód"},
      {kxInfo, "Chybné Info (0-255)"},
      {kxBrana, "Chybné ID brány (0-255)"},
      {kxParam, "Chybný parametr (0-FFFF)"},
      {kxSkupina, "Chybná skupina (0-255)"},
  }};
  for (int i = 0; i < Count(); ++i) {
    const KXRow& r = rows[size_t(i)];
    // The type comes before the cells because the code's expected length depends on it.
    if (NameToCardType(r[kxTyp]) < 0) return KXFault{i, kxTyp, "Neznámý typ kódu"};
    if (NameToAccessRole(r[kxPristup]) < 0) return KXFault{i, kxPristup, "Neznámý přístup"};
    for (const auto& [column, message] : kCells)
      if (CellFaulty(i, column)) return KXFault{i, column, message};
  }
  return std::nullopt;
}

std::vector<TPristupKX> KXAccessGrid::ToList() const {
  std::vector<TPristupKX> list;
  list.reserve(rows.size());
  for (const KXRow& r : rows) {
    TPristupKX e;
    e.TypPristupu = NameToAccessRole(r[kxPristup]);
    e.TypKodu = NameToCardType(r[kxTyp]);
    e.Kod = r[kxHwKod];
    // Unreadable text would silently become 0 here, which is why Check has to come first.
    e.Info = StrToIntDef(r[kxInfo], 0);
    e.Brana = StrToIntDef(r[kxBrana], 0);
    e.Param = StrToIntDef("$" + r[kxParam], 0);
    e.Skupina = StrToIntDef(r[kxSkupina], 0);
    list.push_back(std::move(e));
  }
  return list;
}

std::string KXAccessGrid::SaveCsv(KXCsvFormat format) const {
  auto line = [format](const KXRow& r) {
    if (format == KXCsvFormat::Lorvin)
      return LorvinTypeText(r) + ";" + r[kxHwKod] + ";" + r[kxInfo] + ";" + r[kxBrana] + ";" +
             r[kxParam] + "\r\n";
    return r[kxPristup] + ";" + r[kxTyp] + ";" + r[kxHwKod] + ";" + r[kxInfo] + ";" + r[kxBrana] +
           ";" + r[kxParam] + ";" + r[kxSkupina] + "\r\n";
  };
  // The title row passes through the same formatter; in the Lorvin layout it begins with "Typ
  // kódu", as that layout has a single type field and no group.
  std::string out = "[Seznam karet]\r\n" + line(kKXTitles);
  for (const KXRow& r : rows) out += line(r);
  return out;
}

void KXAccessGrid::LoadCsv(std::string_view data, KXCsvFormat format, ImportReport& report) {
  // The old rows go at once, so data without the list section leaves the grid empty.
  rows.clear();
  bool inList = false;
  for (const std::string& line : ReadImportLines(data, report)) {
    if (!line.empty() && line[0] == '[') {
      // Any other section header ends the list, and its lines are skipped.
      inList = line == "[Seznam karet]";
      continue;
    }
    if (!inList) continue;
    const std::vector<std::string> w = SplitListFields(line);
    std::string kind, type;
    size_t at = 2;  // the code's word
    if (format == KXCsvFormat::KX) {
      kind = ListField(w, 0);
      type = ListField(w, 1);
      if (NameToAccessRole(kind) < 0 || NameToCardType(type) < 0) continue;
    } else {
      const std::string old = ListField(w, 0);
      for (const LorvinType& t : kLorvinTypes)
        if (SameTextAscii(old, t.oldName)) {
          kind = t.kind;
          type = t.type;
        }
      // Drops lines whose type is not in kLorvinTypes, including the title row with its "Typ
      // kódu".
      if (kind.empty()) continue;
      // One type field instead of two moves everything after it: the code is word 1, then Info 2,
      // gate 3 and parameter 4, against 2 to 5 in the KX layout.
      at = 1;
    }
    const std::string code = ImportedCode(ListField(w, at));
    // When the report grants no more room the import stops, and the rows read so far remain.
    if (!report.Room(rows.size())) break;
    rows.push_back({kind, type, FormatKXCode(type, code, mode), NumberOr0(ListField(w, at + 1)),
                    NumberOr0(ListField(w, at + 2)), HexOr0(ListField(w, at + 3)),
                    format == KXCsvFormat::KX ? NumberOr0(ListField(w, at + 4)) : "0", code});
  }
}

}  // namespace vemo
