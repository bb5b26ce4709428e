/*
 * Turns a panel's access entries into rows of text for editing and back again. Show fills the rows
 * and ToList converts them back, with Check needed in between because cells hold free text. Each
 * row carries the stored code in the hidden acHwKod column; the shown acKod is derived from it by
 * FormatCode, while searching for duplicates, checking and saving use the stored code. LoadCsv is
 * the other way to fill the rows, and a separate parser takes a card code out of a USB reader's
 * bytes.
 */
#include "devices/access/PristupRD.h"

#include <algorithm>
#include <array>
#include <functional>

#include "devices/access/AccessCodes.h"
#include "devices/access/AccessRows.h"
#include "devices/access/ImportReport.h"
#include "platform/Random.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

// The position plus 1 is the stored type number, so "Master heslo" at index 4 is type 5.
// Reordering the names would change the meaning of stored lists.
constexpr std::array<const char*, 6> kEntryTypes = {"Karta",        "Heslo",        "Master karta",
                                                    "Delete karta", "Master heslo", "Jmenovka"};

char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool ByteText(const std::string& text, int32_t& value) {
  return TryStrToInt(text, value) && value >= 0 && value <= 255;
}

// The cell is hex without a prefix: "3FF" is 1023 and passes, "400" is 1024 and fails. The limit
// equals kParamBitCount bits.
bool ParamText(const std::string& text, int32_t& value) {
  return TryStrToInt("$" + text, value) && value >= 0 && value <= 0x3FF;
}

}  // namespace

// The hex length counts bytes, so a card code has ten digits. An unknown type fits no code, which
// is how Check catches a row without a valid type.
bool EntryCodeFits(const std::string& type, const std::string& code) {
  if (type == "Heslo" || type == "Master heslo") return IsDecimalCode(code, 6);
  if (IsCardEntryName(type)) return IsHexCode(code, 5);
  if (type == "Jmenovka") return IsDecimalCode(code, 5);
  return false;
}

const AccessRow kAccessTitles = {"Typ", "Kód", "Info", "ID brány", "Parametr", ""};

std::vector<std::string> PasswordCodes(const std::vector<TPristupRD>& list) {
  std::vector<std::string> codes;
  for (const TPristupRD& p : list)
    if (p.Typ == 2 || p.Typ == 5) codes.push_back(p.Kod);
  return codes;
}

std::string AccessEntryTypeName(int32_t typ) {
  return typ >= 1 && typ <= int32_t(kEntryTypes.size()) ? kEntryTypes[size_t(typ - 1)] : "";
}

int32_t AccessEntryType(const std::string& name) {
  for (size_t i = 0; i < kEntryTypes.size(); ++i)
    if (name == kEntryTypes[i]) return int32_t(i + 1);
  return 0;
}

// The other type tests compare exactly, so imported names must pass through here first: "master
// KARTA" becomes "Master karta".
std::string CanonicalEntryTypeName(const std::string& name) {
  for (const char* t : kEntryTypes)
    if (SameTextAscii(name, t)) return t;
  return {};
}

bool IsCardEntryName(const std::string& name) {
  return name == "Karta" || name == "Master karta" || name == "Delete karta";
}

std::string FormatCode(const std::string& typeName, const std::string& code, CodeDisplay mode) {
  return IsCardEntryName(typeName) ? ConvertCardCode(code, mode) : code;
}

uint32_t ParamFromCell(const std::string& text) {
  int32_t v = 0;
  return TryStrToInt("$" + text, v) ? uint32_t(v) : 0;
}

// Pads to two digits but does not cut longer values: 5 gives "05", 0x3FF gives "3FF".
std::string ParamToCell(uint32_t bits) {
  return IntToHex(int32_t(bits), 2);
}

ReaderCode ParseReaderStream(const uint8_t* data, int32_t count) {
  if (count <= 0) return {{}, "Přiložte nejdřív kartu k USB čtečce"};
  if (count < 12) return {{}, "Chyba při čtení dat - málo dat"};
  // Takes the newest 12 bytes, so anything that arrived earlier is ignored. The length test above
  // must come first, or the start would lie before the buffer.
  const std::string text(reinterpret_cast<const char*>(data + count - 12), 12);
  const std::string digits = text.substr(0, 10);
  if (!IsHexCode(text, 6)) return {{}, "Chybná data ze čtečky karet"};
  uint8_t x = 0;
  // Positions count from 1, so the pairs start at 1, 3, 5, 7 and 9 and the checksum at 11. For
  // 01020304080C the five bytes 01, 02, 03, 04 and 08 give 0C, which matches.
  for (size_t i = 1; i <= 9; i += 2) x ^= uint8_t(HexDigitsValue(digits, i, 2));
  if (x != HexDigitsValue(text, 11, 2)) return {{}, "Chybná data ze čtečky karet"};
  std::string code = digits;
  // FindCode compares exactly, so one letter case is needed for the same card to be recognised
  // again.
  for (char& c : code) c = AsciiUpper(c);
  return {code, {}};
}

// An entry whose type has no name gets an empty type cell, which Check later reports as a faulty
// code.
void AccessGrid::Show(const std::vector<TPristupRD>& list) {
  rows.clear();
  rows.reserve(list.size());
  for (const TPristupRD& e : list) {
    const std::string type = AccessEntryTypeName(e.Typ);
    rows.push_back({type, FormatCode(type, e.Kod, mode), std::to_string(e.Info),
                    std::to_string(e.Brana), ParamToCell(e.Param), e.Kod});
  }
}

AccessRow AccessGrid::MakeRow(const std::string& type, const std::string& code,
                              const std::string& info, int32_t gate) const {
  return {type, FormatCode(type, code, mode), info, std::to_string(gate), kNewRowParam, code};
}

void AccessGrid::Redisplay() {
  for (AccessRow& r : rows) r[acKod] = FormatCode(r[acTyp], r[acHwKod], mode);
}

void AccessGrid::EditDone(int row) {
  if (row < 0 || row >= Count()) return;
  AccessRow& r = rows[size_t(row)];
  // The typed text is taken over only when it is the real code: for types other than cards, or in
  // Hardware ID mode. A converted card code is rebuilt from the stored one instead.
  if (!IsCardEntryName(r[acTyp]) || mode == CodeDisplay::HardwareId) {
    r[acHwKod] = r[acKod];
  } else {
    r[acKod] = FormatCode(r[acTyp], r[acHwKod], mode);
  }
}

// With maxPocet 10 and nine rows, 10 < 10 is false and the row is added; with ten rows, 10 < 11
// refuses it.
bool AccessGrid::AddPassword(int32_t maxPocet, int32_t idBrany, const std::string& code) {
  // The grid's row count includes its title row.
  if (maxPocet < Count() + 1) return false;
  rows.push_back(MakeRow("Heslo", code, "0", idBrany));
  return true;
}

int AccessGrid::FindCode(const std::string& code) const {
  for (int i = 0; i < Count(); ++i)
    if (rows[size_t(i)][acHwKod] == code) return i;
  return -1;
}

// Has no row limit of its own, unlike AddPassword, so a caller with a limit must test it
// beforehand.
int AccessGrid::AddCard(const std::string& code, int32_t idBrany) {
  const int existing = FindCode(code);
  if (existing >= 0) return existing;
  rows.push_back(MakeRow("Karta", code, "0", idBrany));
  return -1;
}

AccessGrid::Generated AccessGrid::GeneratePasswords(const std::string& countText, int32_t maxPocet,
                                                    int32_t idBrany) {
  // The helper supplies number, code and a third text, which MakeRow puts into the Info column.
  // Only the row built for number 1 becomes the master password.
  return GeneratePasswordRows(rows, countText, maxPocet,
                              [this, idBrany](int r, const std::string& code, const std::string& param) {
                                return MakeRow(r == 1 ? "Master heslo" : "Heslo", code, param,
                                               idBrany);
                              });
}

bool AccessGrid::MoveUp(int row) {
  return MoveRowUp(rows, row);
}

bool AccessGrid::MoveDown(int row) {
  return MoveRowDown(rows, row);
}

void AccessGrid::Remove(int row) {
  RemoveRow(rows, row);
}

void AccessGrid::SetColumn(int row, int column) {
  SetColumnFrom(rows, row, column);
}

void AccessGrid::Sort(int column) {
  // The hidden code column cannot be sorted by. Cells compare as text, so "100" comes before "20".
  if (column < 0 || column >= acHwKod) return;
  SortRowsBy(rows, column, std::less<std::string>());
}

std::optional<std::pair<int, int>> AccessGrid::Find(const std::string& text, int row,
                                                    int column) const {
  // Giving acParam as the last column keeps the hidden stored code out of the search, so a hit is
  // a visible cell.
  return FindInRows(rows, text, row, column, acParam);
}

bool AccessGrid::CellFaulty(int row, int column) const {
  if (row < 0 || row >= Count()) return false;
  const AccessRow& r = rows[size_t(row)];
  int32_t v = 0;
  switch (column) {
    case acKod:
      // A wrong type is reported here too, since the type column has no test of its own.
      return !EntryCodeFits(r[acTyp], r[acHwKod]);
    case acInfo:
      return !ByteText(r[acInfo], v);
    case acBrana:
      return !ByteText(r[acBrana], v);
    case acParam:
      return !ParamText(r[acParam], v);
    default:
      return false;
  }
}

std::optional<AccessFault> AccessGrid::Check() const {
  static const std::array<std::pair<int, const char*>, 4> kChecks = {{
      {acKod, "Chybný kód"},
      {acInfo, "Chybné Info (0-255)"},
      {acBrana, "Chybné ID brány (0-255)"},
      {acParam, "Chybný parametr brány (0-3FF)"},
  }};
  for (int i = 0; i < Count(); ++i)
    for (const auto& [column, message] : kChecks)
      if (CellFaulty(i, column)) return AccessFault{i, column, message};
  return std::nullopt;
}

// The casts keep only the low bits, so an unchecked Info of 300 would be stored as 44. An
// unreadable number becomes 0, and so does an unknown type.
std::vector<TPristupRD> AccessGrid::ToList() const {
  std::vector<TPristupRD> list;
  list.reserve(rows.size());
  for (const AccessRow& r : rows) {
    TPristupRD e;
    e.Typ = uint8_t(AccessEntryType(r[acTyp]));
    e.Kod = r[acHwKod];
    e.Info = uint8_t(StrToIntDef(r[acInfo], 0));
    e.Brana = uint8_t(StrToIntDef(r[acBrana], 0));
    e.Param = uint16_t(ParamFromCell(r[acParam]));
    list.push_back(std::move(e));
  }
  return list;
}

std::string AccessGrid::SaveCsv() const {
  auto line = [](const AccessRow& r) {
    return r[acTyp] + ";" + r[acHwKod] + ";" + r[acInfo] + ";" + r[acBrana] + ";" + r[acParam] +
           "\r\n";
  };
  // The section line is required: LoadCsv ignores everything before it.
  std::string out = "[Seznam karet]\r\n" + line(kAccessTitles);
  for (const AccessRow& r : rows) out += line(r);
  return out;
}

void AccessGrid::LoadCsv(std::string_view data, ImportReport& report) {
  rows.clear();
  const std::vector<std::string> lines = ReadImportLines(data, report);
  bool inList = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (!line.empty() && line[0] == '[') {
      // A different section line ends the list, and a later "[Seznam karet]" resumes it.
      inList = line == "[Seznam karet]";
      continue;
    }
    if (!inList) continue;
    const std::vector<std::string> fields = SplitListFields(line);
    if (fields.empty()) continue;
    const std::string type = CanonicalEntryTypeName(fields[0]);
    if (type.empty()) {
      // The title row is passed over silently; another unknown type is reported with its line
      // number counted from 1.
      if (!SameTextAscii(fields[0], kAccessTitles[acTyp])) report.Skipped(int(i) + 1);
      continue;
    }
    if (!report.Room(rows.size())) break;
    const std::string code = ImportedCode(ListField(fields, 1));
    int32_t v = 0;
    const std::string info = ListField(fields, 2);
    const std::string gate = ListField(fields, 3);
    const std::string param = ListField(fields, 4);
    // Only unreadable numbers are replaced: "abc" as Info becomes "0", while "300" stays in the
    // cell for Check to report.
    rows.push_back({type, FormatCode(type, code, mode), TryStrToInt(info, v) ? info : "0",
                    TryStrToInt(gate, v) ? gate : "0", TryStrToInt("$" + param, v) ? param : "0",
                    code});
  }
}

}  // namespace vemo
