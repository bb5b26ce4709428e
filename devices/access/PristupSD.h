// The access list a Gensa Lorvin panel keeps on its memory card, as its
// editor holds it: the grid's rows as text (the stored code hidden in the
// last column), the letters of the card files, the check and the four file
// formats (card-list CSV, one SD file, a folder split by the last code
// byte, the external access program's list).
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

enum SDColumn : int {
  sdTyp = 0,
  sdKod,
  sdInfo,
  sdBrana,
  sdParam,
  sdJmeno,
  sdZvuk,
  sdHwKod,
  sdColumnCount
};
using SDRow = std::array<std::string, sdColumnCount>;
extern const SDRow kSDTitles;

// Type names and the letters of the card files; "?" for another name
// except "Typ", which stays; another letter stays as it is.
std::string AccessTypeToLetter(const std::string& typeName);
std::string LetterToAccessType(const std::string& letter);

// The title line of the TAB-separated files.
std::string SDTitleLine();
// A row of the TAB-separated files: the letter (another type text
// unchanged), the stored code, Info, gate, parameter, name and sound.
std::string SDFileLine(const SDRow& row);

// The formats of the file dialogs' filters.
enum class SDFormat { Csv = 1, OneFile = 2, Folder = 3, JQ = 4 };

class SDAccessGrid : public TextRowsGrid<SDRow, sdHwKod, sdZvuk> {
 public:
  SDRow MakeRow(const std::string& type, const std::string& code, int32_t gate) const;
  void Redisplay();
  // After the user edited `row`: the shown code becomes the stored one,
  // unless a card is shown converted, which gets its code back.
  void EditDone(int row);

  // "Přidat": a password row with `code`.
  void AddPassword(const std::string& code, int32_t idZarizeni);
  // "Přiložená": the row already holding `code`, or -1 after appending it.
  int AddCard(const std::string& code, int32_t idZarizeni);

  bool CellFaulty(int row, int column) const;
  std::optional<AccessFault> Check() const;

  // Exports: the file's contents (the folder's files for SDFormat::Folder
  // through ExportFolder).
  std::string ExportCsv() const;
  std::string ExportOneFile() const;
  std::vector<CardFile> ExportFolder() const;
  std::string ExportJQ() const;

  // Imports replace the rows; ImportFolder takes the folder's files in the
  // order ReadCardFolder gives them.
  void ImportCsv(std::string_view data, ImportReport& report);
  void ImportOneFile(std::string_view data, ImportReport& report);
  void ImportFolder(const std::vector<std::string>& files, ImportReport& report);
  void ImportJQ(std::string_view data, int32_t idZarizeni, ImportReport& report);

 private:
  void AppendOneFile(std::string_view data, ImportReport& report);
};

}  // namespace vemo
