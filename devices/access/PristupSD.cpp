/*
 * Keeps the rows of a memory card access list as text, checks them and converts them to and from
 * four file formats. A row carries its code twice: sdHwKod is the stored one, and sdKod is what
 * FormatCode makes of it for the current display mode. Exports and the code check use the stored
 * one, so switching the mode does not affect them. The public imports clear the rows first, then
 * append until the report has no more room.
 */
#include "devices/access/PristupSD.h"

#include "devices/access/ImportReport.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

struct Letter {
  const char* type;
  const char* letter;
};
// Case tells the types apart: "c" is a plain card and "C" a master card, so these letters must be
// compared exactly.
constexpr std::array<Letter, 6> kLetters = {{{"Karta", "c"},
                                             {"Master karta", "C"},
                                             {"Delete karta", "D"},
                                             {"Heslo", "k"},
                                             {"Master heslo", "K"},
                                             {"Jmenovka", "J"}}};

constexpr const char* kCsvTitle = "Typ;Kód;Info;ID brány;Parametr;Jméno;Zvuk";
constexpr const char* kJQTitle = "Typ;ID;Jméno majitele";

// Unlike AccessTypeToLetter, an unknown type is passed through, so it survives being saved and
// loaded again.
std::string LetterOrText(const std::string& type) {
  for (const Letter& l : kLetters)
    if (type == l.type) return l.letter;
  return type;
}

}  // namespace

// The last title is empty because that column is hidden. SDTitleLine also depends on it.
const SDRow kSDTitles = {"Typ", "Kód", "Info", "ID brány", "Parametr", "Jméno", "Zvuk", ""};

std::string AccessTypeToLetter(const std::string& typeName) {
  if (typeName == "Typ") return typeName;
  for (const Letter& l : kLetters)
    if (typeName == l.type) return l.letter;
  return "?";
}

std::string LetterToAccessType(const std::string& letter) {
  for (const Letter& l : kLetters)
    if (letter == l.letter) return l.type;
  return letter;
}

std::string SDFileLine(const SDRow& r) {
  return JoinFields({LetterOrText(r[sdTyp]), r[sdHwKod], r[sdInfo], r[sdBrana], r[sdParam],
                     r[sdJmeno], r[sdZvuk]},
                    '\t');
}

std::string SDTitleLine() {
  // SDFileLine takes the code from sdHwKod, whose title is empty, so the line reads "Typ", an
  // empty field, "Info" and so on. "Typ" has no letter and stays, which lets AppendOneFile
  // recognise the line.
  return SDFileLine(kSDTitles);
}

SDRow SDAccessGrid::MakeRow(const std::string& type, const std::string& code, int32_t gate) const {
  return {type, FormatCode(type, code, mode), "0", std::to_string(gate), kNewRowParam, "", "",
          code};
}

void SDAccessGrid::Redisplay() {
  for (SDRow& r : rows) r[sdKod] = FormatCode(r[sdTyp], r[sdHwKod], mode);
}

void SDAccessGrid::EditDone(int row) {
  if (row < 0 || row >= Count()) return;
  SDRow& r = rows[size_t(row)];
  // For a password, or with hardware IDs shown, the visible text is the code itself. In the other
  // modes a card shows a converted number, which must not overwrite the stored code, so the cell
  // is rebuilt instead.
  if (!IsCardEntryName(r[sdTyp]) || mode == CodeDisplay::HardwareId)
    r[sdHwKod] = r[sdKod];
  else
    r[sdKod] = FormatCode(r[sdTyp], r[sdHwKod], mode);
}

void SDAccessGrid::AddPassword(const std::string& code, int32_t idZarizeni) {
  // No search for the same code, unlike AddCard: two calls add two rows.
  rows.push_back(MakeRow("Heslo", code, idZarizeni));
}

int SDAccessGrid::AddCard(const std::string& code, int32_t idZarizeni) {
  if (const int existing = FindCode(code); existing >= 0) return existing;
  rows.push_back(MakeRow("Karta", code, idZarizeni));
  return -1;
}

bool SDAccessGrid::CellFaulty(int row, int column) const {
  if (row < 0 || row >= Count()) return false;
  const SDRow& r = rows[size_t(row)];
  switch (column) {
    case sdKod:
      // Tests the stored code, as the shown one may be a converted number.
      return !EntryCodeFits(r[sdTyp], r[sdHwKod]);
    case sdInfo:
    case sdBrana:
      return !DecimalTextIn(r[size_t(column)], 255);
    case sdParam:
      // 0x3FF is all ten parameter bits set, 0x001 to 0x200.
      return !HexTextIn(r[sdParam], 0x3FF);
    default:
      return false;
  }
}

std::optional<AccessFault> SDAccessGrid::Check() const {
  static const std::array<std::pair<int, const char*>, 4> kChecks = {{
      {sdKod, "Chybný kód"},
      {sdInfo, "Chybné Info (0-255)"},
      {sdBrana, "Chybné ID brány (0-255)"},
      {sdParam, "Chybný parametr brány (0-3FF)"},
  }};
  for (int i = 0; i < Count(); ++i) {
    // Columns are tested from left to right and the search stops at the first fault, so the user
    // is led to one cell at a time.
    for (const auto& [column, message] : kChecks)
      if (CellFaulty(i, column)) return AccessFault{i, column, message};
    const SDRow& r = rows[size_t(i)];
    if (r[sdJmeno].size() > 32) return AccessFault{i, sdJmeno, "Jméno je delší než 32 znaků"};
    // The longest 8.3 name has 8 + 1 + 3 = 12 characters.
    if (r[sdZvuk].size() > 12) return AccessFault{i, sdZvuk, "Zvukový soubor není ve formátu 8.3"};
  }
  return std::nullopt;
}

std::string SDAccessGrid::ExportCsv() const {
  std::string out = std::string(kCsvTitle) + kCrLf;
  for (const SDRow& r : rows)
    out +=
        JoinFields({r[sdTyp], r[sdHwKod], r[sdInfo], r[sdBrana], r[sdParam], r[sdJmeno], r[sdZvuk]},
                   ';') +
        kCrLf;
  return out;
}

std::string SDAccessGrid::ExportOneFile() const {
  std::string out = SDTitleLine() + kCrLf;
  for (const SDRow& r : rows) out += SDFileLine(r) + kCrLf;
  return out;
}

// Splits the list by the last byte of the card codes. A card ending in A7 goes to group 167, while
// passwords and other non-card rows go to CODES.TXT. Groups without rows give no file, so an empty
// list gives an empty vector.
std::vector<CardFile> SDAccessGrid::ExportFolder() const {
  // Unlike the one SD file, the folder's files title the code column.
  const std::string title =
      JoinFields({kSDTitles.begin(), kSDTitles.begin() + sdHwKod}, '\t') + kCrLf;
  std::array<std::string, 256> perByte;
  std::string main;
  for (const SDRow& r : rows) {
    const int byte = IsCardEntryName(r[sdTyp]) ? CodeEndByte(r[sdHwKod]) : -1;
    // A card without a hex ending has no per-byte file: it stays in the
    // main file rather than being lost.
    std::string& target = byte >= 0 ? perByte[size_t(byte)] : main;
    target += SDFileLine(r) + kCrLf;
  }
  std::vector<CardFile> files;
  if (!main.empty()) files.push_back({"CODES.TXT", title + main});
  for (int n = 0; n < 256; ++n)
    if (!perByte[size_t(n)].empty())
      files.push_back({PerByteFileName(n, ".TXT"), title + perByte[size_t(n)]});
  return files;
}

// Info, gate and parameter are not written; ImportJQ fills them with defaults when such a file is
// read back.
std::string SDAccessGrid::ExportJQ() const {
  std::string out = std::string("[Seznam karet]") + kCrLf + kJQTitle + kCrLf;
  for (const SDRow& r : rows) out += JoinFields({r[sdTyp], r[sdHwKod], r[sdJmeno]}, ';') + kCrLf;
  return out;
}

void SDAccessGrid::ImportCsv(std::string_view data, ImportReport& report) {
  rows.clear();
  bool external = false;
  for (const std::string& line : ReadImportLines(data, report)) {
    if (line.empty()) continue;
    // Has to precede the title test below, which would skip this line as well and leave external
    // unset. From here on, the third field is the owner's name, not Info.
    if (line == kJQTitle) {
      external = true;
      continue;
    }
    const std::vector<std::string> f = SplitAllFields(line, ';');
    if (f[0] == "Typ" || line[0] == '[') continue;
    const std::string code = FieldAt(f, 1);
    // Asked before the row is added, with the number of rows held so far; a refusal ends the
    // import and keeps those rows.
    if (!report.Room(rows.size())) break;
    if (external) {
      rows.push_back({f[0], code, "0", "0", "0", FieldAt(f, 2), "", code});
    } else {
      rows.push_back({f[0], FormatCode(f[0], code, mode), FieldAt(f, 2), FieldAt(f, 3),
                      FieldAt(f, 4), FieldAt(f, 5), FieldAt(f, 6), code});
    }
  }
}

void SDAccessGrid::AppendOneFile(std::string_view data, ImportReport& report) {
  for (const std::string& line : ReadImportLines(data, report)) {
    if (line.empty()) continue;
    const std::vector<std::string> f = SplitAllFields(line, '\t');
    if (f[0] == "Typ") continue;
    // The letter is turned into a type name first, because FormatCode is given the type by name.
    const std::string type = LetterToAccessType(f[0]);
    const std::string code = FieldAt(f, 1);
    // The count includes rows from earlier files, so the limit covers a whole folder and not one
    // file.
    if (!report.Room(rows.size())) break;
    rows.push_back({type, FormatCode(type, code, mode), FieldAt(f, 2), FieldAt(f, 3), FieldAt(f, 4),
                    FieldAt(f, 5), FieldAt(f, 6), code});
  }
}

void SDAccessGrid::ImportOneFile(std::string_view data, ImportReport& report) {
  rows.clear();
  AppendOneFile(data, report);
}

void SDAccessGrid::ImportFolder(const std::vector<std::string>& files, ImportReport& report) {
  rows.clear();
  // Calls AppendOneFile because ImportOneFile clears the rows, which would leave just the last
  // file's entries.
  for (const std::string& f : files) AppendOneFile(f, report);
}

void SDAccessGrid::ImportJQ(std::string_view data, int32_t idZarizeni, ImportReport& report) {
  rows.clear();
  bool inList = false;
  for (const std::string& line : ReadImportLines(data, report)) {
    if (!line.empty() && line[0] == '[') {
      // A heading switches reading on or off, so lines before the card section and those in other
      // sections are ignored.
      inList = line == "[Seznam karet]";
      continue;
    }
    if (!inList || line.empty()) continue;
    // rfind with position 0 tests the start of the line, so it covers titles with extra columns
    // too. ";;" is a record with three empty fields.
    if (line.rfind("Typ;", 0) == 0 || line == "Typ;ID;Jméno majitele;Od;Do;Dny" || line == ";;")
      continue;
    const std::vector<std::string> f = SplitAllFields(line, ';');
    const std::string code = ImportedCode(FieldAt(f, 1));
    if (!report.Room(rows.size())) break;
    // The file has no gate, so the rows get idZarizeni, along with Info 0 and the parameter of a
    // new row.
    rows.push_back({f[0], FormatCode(f[0], code, mode), "0", std::to_string(idZarizeni),
                    kNewRowParam, FieldAt(f, 2), "", code});
  }
}

}  // namespace vemo
