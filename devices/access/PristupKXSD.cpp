/*
 * Keeps an access list as rows of text and moves it between an editor grid and several file
 * formats. The stored code sits in the hidden ksHwKod column; FormatCardTypeCode derives the shown
 * ksKod from it for the current mode, and checks and exports read the stored one. CSV import
 * switches layout at title lines, while the tab-separated formats go line by line through
 * CodesLineToRow, which takes both field orders. The imports replace the rows and do not test code
 * lengths or number ranges, so Check has to run before the list is used.
 */
#include "devices/access/PristupKXSD.h"

#include "buslink/Hardware.h"
#include "devices/access/ImportReport.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

// Searched in both directions by the two lookups below, so each role and each letter may occur
// only once.
struct RoleLetter {
  const char* role;
  const char* letter;
};
constexpr std::array<RoleLetter, 4> kRoleLetters = {
    {{"Uživatel", "U"}, {"Master", "M"}, {"Delete", "D"}, {"Jmenovka", "J"}}};

constexpr const char* kUser = "Uživatel";
constexpr const char* kNewParam = "0010";
constexpr const char* kRfid = "RFID 125 kHz";
// ImportCsv compares whole lines with these three titles, so they must match character for
// character. A line that differs but still has "Typ" as its first field is skipped as a heading
// and leaves the layout as it was.
constexpr const char* kOlderCsvTitle = "Typ;Kód;Info;ID brány;Parametr;Jméno;Zvuk";
constexpr const char* kCardListTitle = "Typ;ID;Jméno majitele";
constexpr const char* kExternalTitle = "Typ;ID;Jméno majitele;Od;Do;Dny";

bool CodeFits(const KXSDRow& r) {
  const int32_t type = NameToCardType(r[ksTyp]);
  const int32_t length = CodeLengthForType(type);
  // Type code 37 takes decimal digits, the other types hex. The role Jmenovka has one digit less
  // than the type prescribes, so a length of 6 would become 5.
  if (type == 37)
    return IsDecimalCode(r[ksHwKod], r[ksPristup] == "Jmenovka" ? length - 1 : length);
  return IsHexCode(r[ksHwKod], length);
}

// The older editors' entry types as code type and role.
struct OlderType {
  const char* name;
  const char* type;
  const char* role;
};
// Splits the single older type into the two columns used here: "Master heslo" becomes the type
// kPassword with the role Master.
constexpr std::array<OlderType, 6> kOlderTypes = {{{"Karta", kRfid, "Uživatel"},
                                                   {"Master karta", kRfid, "Master"},
                                                   {"Delete karta", kRfid, "Delete"},
                                                   {"Heslo", kPassword, "Uživatel"},
                                                   {"Master heslo", kPassword, "Master"},
                                                   {"Jmenovka", kPassword, "Jmenovka"}}};

// The external program's type texts; the last one found in the field decides.
struct ExternalType {
  const char* text;
  const char* type;
};
// The order matters, because the search takes the last text found. "MiFare 1k7" also contains
// "MiFare 1k", so the longer text must stand after the shorter one; the same holds for "MiFare
// ProX" and "MiFare Pro".
constexpr std::array<ExternalType, 15> kExternalTypes = {{{"MiFare 1k", "MiFare 1k"},
                                                          {"MiFare Pro", "MiFare Pro"},
                                                          {"MiFare UL", "MiFare UL"},
                                                          {"MiFare 4k", "MiFare 4k"},
                                                          {"MiFare ProX", "MiFare ProX"},
                                                          {"Desfire", "DesFire"},
                                                          {"MiFare 1k7", "MiFare 1k7"},
                                                          {"MiFare 4k7", "MiFare 4k7"},
                                                          {"Jiná MiFare", "Jiná MiFare"},
                                                          {"karta", kRfid},
                                                          {"iButton", "iButton"},
                                                          {"Bluetooth", "Bluetooth"},
                                                          {"Wiegand26", "Wiegand26"},
                                                          {"Wiegand34", "Wiegand34"},
                                                          {"WiegandRaw", "WiegandRaw"}}};

// Tests only the start of the text, including the space: "Master karta" gives Master, while
// "karta" or a bare "Master" gives the user role.
std::string RoleOfPrefix(const std::string& text) {
  if (text.rfind("Master ", 0) == 0) return "Master";
  if (text.rfind("Delete ", 0) == 0) return "Delete";
  return kUser;
}

}  // namespace

const KXSDRow kKXSDTitles = {"Typ",      "Přístup", "Kód",   "Info", "ID brány",
                             "Parametr", "Skupina", "Jméno", "Zvuk", ""};

const std::array<const char*, 16> kKXSDTypeNames = {
    "Bluetooth",    "DesFire",   "Heslo",      "iButton",    "Jiná MiFare", "MiFare 1k",
    "MiFare 1k7",   "MiFare 4k", "MiFare 4k7", "MiFare Pro", "MiFare ProX", "MiFare UL",
    "RFID 125 kHz", "Wiegand26", "Wiegand34",  "WiegandRaw"};

std::string FormatCardTypeCode(const std::string& typeName, const std::string& code,
                               CodeDisplay mode) {
  return IsCardTypeName(typeName) ? ConvertCardCode(code, mode) : code;
}

std::string AccessRoleToLetter(const std::string& role) {
  for (const RoleLetter& r : kRoleLetters)
    if (role == r.role) return r.letter;
  return "?";
}

std::string LetterToAccessRole(const std::string& letter) {
  for (const RoleLetter& r : kRoleLetters)
    if (letter == r.letter) return r.role;
  return "?";
}

std::string RowToCodesLine(const KXSDRow& r) {
  // The title row is known by its address or its content. Without this branch its texts would be
  // looked up as a type and a role.
  if (&r == &kKXSDTitles || r == kKXSDTitles)
    return JoinFields({r.begin(), r.begin() + ksHwKod}, '\t');
  return JoinFields(
      {IntToHex(NameToCardType(r[ksTyp]), 2), AccessRoleToLetter(r[ksPristup]), r[ksHwKod],
       r[ksInfo], r[ksBrana], r[ksParam], r[ksSkupina], r[ksJmeno], r[ksZvuk]},
      '\t');
}

// Code and role letter stand in the opposite order to RowToCodesLine; CodesLineToRow tells the two
// layouts apart by where the role letter is found.
std::string RowToCardCodesLine(const KXSDRow& r) {
  return JoinFields(
      {IntToHex(NameToCardType(r[ksTyp]), 2), r[ksHwKod], AccessRoleToLetter(r[ksPristup]),
       r[ksInfo], r[ksBrana], r[ksParam], r[ksSkupina], r[ksJmeno], r[ksZvuk]},
      '\t');
}

// On false nothing has been appended, so the caller may go on with the next line.
bool CodesLineToRow(const std::string& line, std::vector<KXSDRow>& rows, CodeDisplay mode) {
  const std::vector<std::string> f = SplitAllFields(line, '\t');
  int32_t typeCode = 0;
  // The type is hex without a prefix: "25" is read as "$25", which is 37.
  if (f[0].empty() || !TryStrToInt("$" + f[0], typeCode)) return false;
  const std::string type = CardTypeToName(typeCode);
  if (type.empty()) return false;
  // No code is a single role letter: a card code has two digits per byte and
  // a typed code at least four digits.
  bool cardLayout = false;
  std::string role = LetterToAccessRole(FieldAt(f, 1));
  // For the fields 25, M, 1234 the letter is found at index 1 and the code is taken from index 2.
  // For 25, 1234, M the first lookup gives "?", the second finds M, and the code comes from index
  // 1.
  if (role == "?") {
    role = LetterToAccessRole(FieldAt(f, 2));
    cardLayout = true;
  }
  if (role == "?") return false;
  const std::string code = FieldAt(f, cardLayout ? 1 : 2);
  // The values must follow the order of KXSDColumn. The unconverted code goes last, into ksHwKod,
  // and its converted copy into ksKod.
  rows.push_back({type, role, FormatCardTypeCode(type, code, mode), FieldAt(f, 3), FieldAt(f, 4),
                  FieldAt(f, 5), FieldAt(f, 6), FieldAt(f, 7), FieldAt(f, 8), code});
  return true;
}

// Starts from the stored code, not the shown one, so changing the mode repeatedly cannot distort a
// code.
void KXSDAccessGrid::Redisplay() {
  for (KXSDRow& r : rows) r[ksKod] = FormatCardTypeCode(r[ksTyp], r[ksHwKod], mode);
}

void KXSDAccessGrid::EditDone(int row) {
  if (row < 0 || row >= Count()) return;
  KXSDRow& r = rows[size_t(row)];
  // A converted card code is display only, so the typed text is discarded and the shown code
  // rebuilt. Otherwise the typed text is the code itself and becomes the stored one.
  if (IsCardTypeName(r[ksTyp]) && mode != CodeDisplay::HardwareId)
    r[ksKod] = FormatCardTypeCode(r[ksTyp], r[ksHwKod], mode);
  else
    r[ksHwKod] = r[ksKod];
}

// Appends without looking for a duplicate or a limit, unlike AddCard, which looks for the code
// first.
void KXSDAccessGrid::AddPassword(const std::string& code, int32_t idZarizeni) {
  rows.push_back({kPassword, kUser, FormatCardTypeCode(kPassword, code, mode), "0",
                  std::to_string(idZarizeni), kNewParam, "0", "", "", code});
}

// The search covers the stored codes of all rows, whatever their type, so a code already listed
// under another type is also returned as existing.
int KXSDAccessGrid::AddCard(int32_t typKodu, const std::string& code, int32_t idZarizeni) {
  if (const int existing = FindCode(code); existing >= 0) return existing;
  const std::string type = CardTypeToName(typKodu);
  rows.push_back({type, kUser, FormatCardTypeCode(type, code, mode), "0",
                  std::to_string(idZarizeni), kNewParam, "0", "", "", code});
  return -1;
}

// Type and role are not judged here, as Check tests them itself; a row outside the list counts as
// not faulty.
bool KXSDAccessGrid::CellFaulty(int row, int column) const {
  if (row < 0 || row >= Count()) return false;
  const KXSDRow& r = rows[size_t(row)];
  switch (column) {
    case ksKod:
      // Judges the stored code, so the result does not depend on the display mode.
      return !CodeFits(r);
    case ksInfo:
    case ksBrana:
    case ksSkupina:
      return !DecimalTextIn(r[size_t(column)], 255);
    case ksParam:
      return !HexTextIn(r[ksParam], 0xFFFF);
    default:
      return false;
  }
}

std::optional<AccessFault> KXSDAccessGrid::Check() const {
  static const std::array<std::pair<int, const char*>, 5> kChecks = {{
      {ksKod, "Chybný kód"},
      {ksInfo, "Chybné Info (0-255)"},
      {ksBrana, "Chybné ID brány (0-255)"},
      {ksParam, "Chybný parametr (0-FFFF)"},
      {ksSkupina, "Chybná skupina (0-255)"},
  }};
  for (int i = 0; i < Count(); ++i) {
    const KXSDRow& r = rows[size_t(i)];
    // Type and role come before the cells because CodeFits needs a known type to find the code's
    // length. The remaining columns follow in the order of kChecks, and the first fault ends the
    // search.
    if (NameToCardType(r[ksTyp]) < 0) return AccessFault{i, ksTyp, "Neznámý typ kódu"};
    if (NameToAccessRole(r[ksPristup]) < 0) return AccessFault{i, ksPristup, "Neznámý přístup"};
    for (const auto& [column, message] : kChecks)
      if (CellFaulty(i, column)) return AccessFault{i, column, message};
  }
  return std::nullopt;
}

// The title line starts with "Typ", so ImportCsv skips it and reads the rows in its default Own
// layout.
std::string KXSDAccessGrid::ExportCsv() const {
  std::string out = JoinFields({kKXSDTitles.begin(), kKXSDTitles.begin() + ksHwKod}, ';') + kCrLf;
  for (const KXSDRow& r : rows)
    out += JoinFields({r[ksTyp], r[ksPristup], r[ksHwKod], r[ksInfo], r[ksBrana], r[ksParam],
                       r[ksSkupina], r[ksJmeno], r[ksZvuk]},
                      ';') +
           kCrLf;
  return out;
}

std::string KXSDAccessGrid::ExportOneFile() const {
  std::string out = RowToCodesLine(kKXSDTitles) + kCrLf;
  for (const KXSDRow& r : rows) out += RowToCodesLine(r) + kCrLf;
  return out;
}

// Spreads the rows over one file for passwords and up to 256 files for cards, keeping the list
// order within each file. Files that would be empty are not made.
std::vector<CardFile> KXSDAccessGrid::ExportFolder(std::vector<int>* leftOut) const {
  std::array<std::string, 256> perByte;
  std::string main;
  for (int i = 0; i < Count(); ++i) {
    const KXSDRow& r = rows[size_t(i)];
    std::string* target = nullptr;
    if (r[ksTyp] == kPassword) {
      target = &main;
    } else if (IsCardTypeName(r[ksTyp])) {
      // The code's last byte picks the file: a code ending in 1F goes to number 31. A negative
      // result means no such byte, and the row is left out.
      const int byte = CodeEndByte(r[ksHwKod]);
      if (byte >= 0) target = &perByte[size_t(byte)];
    }
    // Meant for the card: the panel's own layout and line ends.
    if (target)
      *target += RowToCardCodesLine(r) + '\n';
    else if (leftOut)
      leftOut->push_back(i);
  }
  std::vector<CardFile> files;
  if (!main.empty()) files.push_back({"Codes.txt", main});
  for (int n = 0; n < 256; ++n)
    if (!perByte[size_t(n)].empty())
      files.push_back({PerByteFileName(n, ".txt"), perByte[size_t(n)]});
  return files;
}

std::string KXSDAccessGrid::ExportJQ() const {
  std::string out = std::string("[Seznam karet]") + kCrLf + kCardListTitle + kCrLf;
  for (const KXSDRow& r : rows) {
    // This format holds cards only, so password rows are dropped without notice.
    if (!IsCardTypeName(r[ksTyp])) continue;
    std::string prefix;
    // The role travels as a prefix of the type text, the form RoleOfPrefix reads; other roles get
    // no prefix.
    if (r[ksPristup] == "Master" || r[ksPristup] == "Delete") prefix = r[ksPristup] + " ";
    const std::string type = r[ksTyp] == kRfid ? "karta" : r[ksTyp];
    out += prefix + type + ";" + r[ksHwKod] + ";" + r[ksJmeno] + kCrLf;
  }
  return out;
}

// Starts in the Own layout and keeps a layout until another known title line appears, so one file
// may hold several lists. Rows with an unknown type are kept for Check to judge.
void KXSDAccessGrid::ImportCsv(std::string_view data, ImportReport& report) {
  enum class Layout { Own, Older, CardList, External };
  rows.clear();
  Layout layout = Layout::Own;
  for (const std::string& line : ReadImportLines(data, report)) {
    if (line.empty()) continue;
    if (line == kOlderCsvTitle) {
      layout = Layout::Older;
      continue;
    }
    if (line == kCardListTitle) {
      layout = Layout::CardList;
      continue;
    }
    if (line == kExternalTitle) {
      layout = Layout::External;
      continue;
    }
    if (line[0] == '#' || line[0] == '[') continue;
    const std::vector<std::string> f = SplitAllFields(line, ';');
    if (f[0] == "Typ") continue;
    const std::string code = FieldAt(f, 1);
    // Asked only after blank lines, comments, sections and titles are passed, so the list is
    // reported full only when a real row is refused.
    if (!report.Room(rows.size())) break;
    switch (layout) {
      case Layout::Own: {
        const std::string own = FieldAt(f, 2);
        rows.push_back({f[0], FieldAt(f, 1), FormatCardTypeCode(f[0], own, mode), FieldAt(f, 3),
                        FieldAt(f, 4), FieldAt(f, 5), FieldAt(f, 6), FieldAt(f, 7), FieldAt(f, 8),
                        own});
        break;
      }
      case Layout::Older: {
        // Both stay empty when no older name matches, and the row is still added.
        std::string type, role;
        for (const OlderType& t : kOlderTypes)
          if (SameTextAscii(f[0], t.name)) {
            type = t.type;
            role = t.role;
          }
        rows.push_back({type, role, FormatCardTypeCode(type, code, mode), FieldAt(f, 2),
                        FieldAt(f, 3), FieldAt(f, 4), "0", FieldAt(f, 5), FieldAt(f, 6), code});
        break;
      }
      case Layout::CardList:
      case Layout::External: {
        std::string type = kRfid;
        // Only the External layout reads the type from the text, with "?" when nothing matches;
        // under the CardList title every row becomes kRfid.
        if (layout == Layout::External) {
          type = "?";
          for (const ExternalType& t : kExternalTypes)
            if (f[0].find(t.text) != std::string::npos) type = t.type;
        }
        rows.push_back({type, RoleOfPrefix(f[0]), FormatCardTypeCode(type, code, mode), "0", "0",
                        kNewParam, "0", FieldAt(f, 2), "", code});
        break;
      }
    }
  }
}

// Appends to the rows already present, which lets ImportFolder join many files; callers clear the
// rows first.
void KXSDAccessGrid::AppendCodesLines(std::string_view data, ImportReport& report) {
  const std::vector<std::string> lines = ReadImportLines(data, report);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (!report.Room(rows.size())) break;
    if (CodesLineToRow(line, rows, mode)) continue;
    // Comments and title lines are meant to be skipped; anything else is told.
    if (line.empty() || line[0] == '#' || SplitAllFields(line, '\t')[0] == "Typ") continue;
    // The index counts from 0, the report from 1. In a folder import the numbers start again with
    // each file.
    report.Skipped(int(i) + 1);
  }
}

void KXSDAccessGrid::ImportOneFile(std::string_view data, ImportReport& report) {
  rows.clear();
  AppendCodesLines(data, report);
}

// Clears once, before the loop, so the row limit applies to all files together.
void KXSDAccessGrid::ImportFolder(const std::vector<std::string>& files, ImportReport& report) {
  rows.clear();
  for (const std::string& f : files) AppendCodesLines(f, report);
}

}  // namespace vemo
