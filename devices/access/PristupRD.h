// The access list an older door panel keeps in its own memory, and the rules
// of its editor: the grid's rows as text (the stored code in a hidden
// column, the shown one in the chosen display mode), adding, generating and
// checking rows, search, sort, the parameter bits and the list's CSV file.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/access/AccessCodes.h"
#include "devices/access/AccessRows.h"

namespace vemo {

class ImportReport;

struct TPristupRD {
  std::string Kod;  // as stored: decimal digits of a password, hex of a card
  uint8_t Typ = 0;  // 1 Karta, 2 Heslo, 3 Master karta, 4 Delete karta, 5 Master heslo, 6 Jmenovka
  uint8_t Info = 0;
  uint8_t Brana = 0;
  uint16_t Param = 0;  // gate parameter bits, 0..0x3FF
  bool operator==(const TPristupRD&) const = default;
};

// The codes of the password entries (types 2 and 5), in list order: what a
// panel puts into the phone password list.
std::vector<std::string> PasswordCodes(const std::vector<TPristupRD>& list);

// Entry types of the older lists. Empty for a type without a name.
std::string AccessEntryTypeName(int32_t typ);
// 0 for a text that is not exactly one of the names.
int32_t AccessEntryType(const std::string& name);
// The name ignoring ASCII case, canonical; empty when none matches.
std::string CanonicalEntryTypeName(const std::string& name);
// "Karta", "Master karta" or "Delete karta".
bool IsCardEntryName(const std::string& name);

// The stored code has the form the entry type carries.
bool EntryCodeFits(const std::string& type, const std::string& code);

// A card code shown in `mode`; other types and Hardware ID unchanged.
std::string FormatCode(const std::string& typeName, const std::string& code, CodeDisplay mode);

// Grid columns; the stored code is the hidden last one.
enum AccessColumn : int { acTyp = 0, acKod, acInfo, acBrana, acParam, acHwKod, acColumnCount };
using AccessRow = std::array<std::string, acColumnCount>;
// Titles of the grid's title row (the hidden column has none).
extern const AccessRow kAccessTitles;

// Parameter of new rows: door lock.
inline constexpr const char* kNewRowParam = "10";
inline constexpr int kParamBitCount = 10;

// Hex text of a parameter cell; an unreadable cell counts as 0.
uint32_t ParamFromCell(const std::string& text);
// Upper-case hex with at least two digits.
std::string ParamToCell(uint32_t bits);

// Where a row check failed: data row, column and message.
struct AccessFault {
  int row;
  int column;
  std::string message;
};

// The code read from a USB RFID reader's stream (its last 12 bytes: 10 hex
// digits, then 2 of their XOR), or the message that says why there is none.
struct ReaderCode {
  std::string code;
  std::string error;
};
ReaderCode ParseReaderStream(const uint8_t* data, int32_t count);

// The editor's data rows (row i of the list is grid row i + 1).
class AccessGrid {
 public:
  std::vector<AccessRow> rows;
  CodeDisplay mode = CodeDisplay::HardwareId;

  int Count() const { return int(rows.size()); }
  // The rows of `list`, in order.
  void Show(const std::vector<TPristupRD>& list);
  AccessRow MakeRow(const std::string& type, const std::string& code, const std::string& info,
                    int32_t gate) const;
  // Column 1 of every row from its type and stored code.
  void Redisplay();
  // After the user edited row `row`: the typed code becomes the stored one,
  // unless a card is shown converted, which puts the shown code back.
  void EditDone(int row);

  // A password row with `code`, while fewer than `maxPocet` rows exist.
  bool AddPassword(int32_t maxPocet, int32_t idBrany, const std::string& code);
  // A card row; the index of the row that already holds `code`, or -1 after
  // appending it.
  int AddCard(const std::string& code, int32_t idBrany);
  int FindCode(const std::string& code) const;
  // "Hesla": `countText` random passwords replacing the rows. Nothing
  // changes for a count that is no integer or outside 1..maxPocet, or when
  // the system's random source fails.
  using Generated = PasswordsGenerated;
  Generated GeneratePasswords(const std::string& countText, int32_t maxPocet, int32_t idBrany);

  bool MoveUp(int row);
  bool MoveDown(int row);
  void Remove(int row);
  void Clear() { rows.clear(); }
  // The cell (row, column) into every row of its column.
  void SetColumn(int row, int column);
  // Ascending by the column's text, stable.
  void Sort(int column);
  // The first cell of columns 0..4 holding `text`, from the selected cell
  // (row -1 for none) right and down, then from the first row.
  std::optional<std::pair<int, int>> Find(const std::string& text, int row, int column) const;

  // True when the cell would not pass the OK check.
  bool CellFaulty(int row, int column) const;
  // The first faulty row, or none.
  std::optional<AccessFault> Check() const;
  // The rows as entries; call after Check() found nothing.
  std::vector<TPristupRD> ToList() const;

  // The list file: "[Seznam karet]", the title row and the rows, CR LF.
  std::string SaveCsv() const;
  // Replaces the rows by the list section of `data`.
  void LoadCsv(std::string_view data, ImportReport& report);
};

// The card presented to the reader of panel `idZarizeni`, asked after
// configuration mode on `idBrany` (with `password` when there is one), or
// the one the opened USB RFID reader sent: 10 upper-case hex digits, or
// empty after the message that says why. The caller checks the interface.
std::string ReadPresentedCode(int32_t idBrany, int32_t idZarizeni,
                              const std::optional<std::string>& password);

// "Přiložená": the card presented to the panel `idZarizeni` (after
// configuration mode on `idBrany`) or to the USB RFID reader, added to the
// grid. Returns the row to select (the new one, or the one that already held
// the card) or -1; tells the user what failed. A card already listed is
// handed to `selectExisting` before the warning is shown.
int AddPresentedCard(AccessGrid& grid, int32_t maxPocet, int32_t idBrany, int32_t idZarizeni,
                     const std::function<void(int row)>& selectExisting = {});

}  // namespace vemo
