// The rules of the editor of the access list a Gensa Lorvin KX panel keeps
// in its own memory: the grid's rows as text (the stored code in the hidden
// "HWKod" column, the shown one in the chosen display mode), adding,
// generating, checking, converting, searching, sorting and the list's CSV
// files in the KX and the older Lorvin format.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/access/AccessRows.h"

#include "devices/access/AccessCodes.h"
#include "devices/kxpanel/GensaLorvinKX.h"

namespace vemo {

class ImportReport;

enum KXColumn : int {
  kxPristup = 0,
  kxTyp,
  kxKod,
  kxInfo,
  kxBrana,
  kxParam,
  kxSkupina,
  kxHwKod,
  kxColumnCount
};
using KXRow = std::array<std::string, kxColumnCount>;
extern const KXRow kKXTitles;

// The four access kinds and the sixteen code types, in pick-list order.
extern const std::array<const char*, 4> kKXAccessNames;
extern const std::array<const char*, 16> kKXCodeTypeNames;

// Parameter bits of the parameter menu: name and bit value.
struct KXParamBit {
  const char* name;
  int32_t bit;
};
extern const std::array<KXParamBit, 11> kKXParamBits;

// A card code (a card technology, or an older list's card type) in `mode`;
// every other code unchanged.
std::string FormatKXCode(const std::string& typeName, const std::string& hwCode, CodeDisplay mode);

// The CSV formats of the file dialogs' two filters.
enum class KXCsvFormat { KX = 1, Lorvin = 2 };

struct KXFault {
  int row;     // data row
  int column;  // the cell to select
  std::string message;
};

class KXAccessGrid {
 public:
  std::vector<KXRow> rows;
  CodeDisplay mode = CodeDisplay::HardwareId;

  int Count() const { return int(rows.size()); }
  // FillGrid: the rows of `list`.
  void Fill(const std::vector<TPristupKX>& list);
  KXRow MakeRow(const std::string& kind, const std::string& type, const std::string& code,
                const std::string& info, int32_t gate) const;
  // Column 2 of every row from "HWKod".
  void Redisplay();
  // After the user edited `row`: a password, or a card shown as stored,
  // takes the typed code; a card shown converted gets its code back.
  void EditDone(int row);

  // "Přidat": a password row while fewer than `maxPocet` rows exist.
  bool Add(int32_t maxPocet, int32_t idZarizeni, const std::string& code);
  // "Přiložená" after the card was read: the row that already holds the
  // card, or -1 after appending it.
  int AddCard(const TPristupKX& card, int32_t idZarizeni);
  // "Hesla": `countText` random passwords replacing the rows.
  using Generated = PasswordsGenerated;
  Generated GeneratePasswords(const std::string& countText, int32_t maxPocet, int32_t idZarizeni);

  bool MoveUp(int row);
  bool MoveDown(int row);
  void Remove(int row);
  void Clear() { rows.clear(); }
  void SetColumn(int row, int column);
  // Ascending by the column's text, ignoring case, stable.
  void Sort(int column);
  std::optional<std::pair<int, int>> Find(const std::string& text, int row, int column) const;

  bool CellFaulty(int row, int column) const;
  // The first failure of OK: more rows than `maxPocet`, then row by row the
  // code type, kind, code, info, gate, parameter and group.
  std::optional<KXFault> Check(int32_t maxPocet) const;
  // The rows as entries; call after Check() found nothing.
  std::vector<TPristupKX> ToList() const;

  // "[Seznam karet]", the title row and the rows, CR LF.
  std::string SaveCsv(KXCsvFormat format) const;
  // Replaces the rows by the list section of `data`.
  void LoadCsv(std::string_view data, KXCsvFormat format, ImportReport& report);
};

}  // namespace vemo
