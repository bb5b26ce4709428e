// The access list a Gensa Lorvin KX panel keeps on its memory card, as its
// editor holds it: code type and role in place of the older single type,
// the code length the type prescribes, the role letters, the CodesTxt line
// of the card files and the file formats (own CSV that also reads the older
// editors' and the external program's lists, one SD file, the folder split
// by the last code byte, the export for the external program).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/access/AccessCardFiles.h"
#include "devices/access/AccessCodes.h"
#include "devices/access/AccessRows.h"
#include "devices/access/PristupRD.h"

namespace vemo {

class ImportReport;

enum KXSDColumn : int {
  ksTyp = 0,
  ksPristup,
  ksKod,
  ksInfo,
  ksBrana,
  ksParam,
  ksSkupina,
  ksJmeno,
  ksZvuk,
  ksHwKod,
  ksColumnCount
};
using KXSDRow = std::array<std::string, ksColumnCount>;
extern const KXSDRow kKXSDTitles;
// The code types in pick-list order.
extern const std::array<const char*, 16> kKXSDTypeNames;

// A code of a card technology shown in `mode`; every other code unchanged.
std::string FormatCardTypeCode(const std::string& typeName, const std::string& code,
                               CodeDisplay mode);

// "U", "M", "D", "J"; "?" for another role or letter.
std::string AccessRoleToLetter(const std::string& role);
std::string LetterToAccessRole(const std::string& letter);

// A CodesTxt line of a data row (type, role letter, code, ...); of
// kKXSDTitles the nine titles.
std::string RowToCodesLine(const KXSDRow& row);
// The line of a data row as the panel keeps it on its card: type, code, role
// letter, then the same six fields.
std::string RowToCardCodesLine(const KXSDRow& row);
// Appends the row of an accepted line of either layout; false when it is
// skipped. A known role letter as field 2 makes it the editor's layout, else
// a known one as field 3 the card's.
bool CodesLineToRow(const std::string& line, std::vector<KXSDRow>& rows, CodeDisplay mode);

class KXSDAccessGrid : public TextRowsGrid<KXSDRow, ksHwKod, ksZvuk> {
 public:
  void Redisplay();
  void EditDone(int row);

  void AddPassword(const std::string& code, int32_t idZarizeni);
  // A presented chip of code type `typKodu`: the row already holding `code`,
  // or -1 after appending it.
  int AddCard(int32_t typKodu, const std::string& code, int32_t idZarizeni);

  bool CellFaulty(int row, int column) const;
  std::optional<AccessFault> Check() const;

  std::string ExportCsv() const;
  std::string ExportOneFile() const;
  // The folder's files, and in `leftOut` the rows no file takes (a type
  // that is neither a card nor "Heslo", or a card code without hex ending).
  std::vector<CardFile> ExportFolder(std::vector<int>* leftOut = nullptr) const;
  std::string ExportJQ() const;

  void ImportCsv(std::string_view data, ImportReport& report);
  void ImportOneFile(std::string_view data, ImportReport& report);
  void ImportFolder(const std::vector<std::string>& files, ImportReport& report);

 private:
  void AppendCodesLines(std::string_view data, ImportReport& report);
};

}  // namespace vemo
