/*
 * Edits the access list of a memory card in a grid and moves it between that grid and files. The
 * rows live in grid_: the buttons and Import change it and then refresh the view, while Export
 * writes it out. Import and Export pick the format by the filter's place in the strings of
 * OpenFilters and SaveFilters, counted from 1, so a filter added or moved there needs the same
 * change in the branches.
 */
#include "devices/kxpanel/PristupKXSDUnit.h"

#include <QMenu>

#include "buslink/CodeTable.h"
#include "buslink/Ports.h"
#include "controls/QtScrollBody.h"
#include "devices/access/ImportReport.h"

namespace vemo {

FormRef<TPristupKXSDForm> PristupKXSDForm;

namespace {

constexpr std::array<int, 9> kKXSDColumnWidths = {103, 80, 145, 46, 73, 73, 64, 178, 93};
// Every entry is a single bit of its own, so a selection has one unambiguous value: Dveře with
// Otevřít současně is 0x010 | 0x100 = 0x110.
const std::vector<std::pair<const char*, uint32_t>> kParamBits = {
    {"Dveře", 0x010},
    {"Brána", 0x020},
    {"Vnější", 0x040},
    {"Definovaná 1", 0x001},
    {"Definovaná 2", 0x002},
    {"Definovaná 3", 0x004},
    {"Definovaná 4", 0x008},
    {"Otevřít současně", 0x100},
    {"Čtečka otevírá gensa", 0x200},
    {"Gensa otevírá čtečku", 0x400},
    {"Gensa otevírá definované", 0x800}};

}  // namespace

TPristupKXSDForm::TPristupKXSDForm(QWidget* parent)
    : AccessSDDialogOf(parent, "PristupKXSDForm", "PristupKXSDUnit",
                       {ksKod, ksParam, ksZvuk, ksHwKod, ksZvuk, false}, kKXSDTitles) {
  ResizeWithinScreen(this, 1080, 560);  // room for all nine columns
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TPristupKXSDForm::BuildContent() {
  BuildSDFrame();
  QStringList types, roles;
  for (const char* t : kKXSDTypeNames) types << t;
  for (int r : {1, 3, 4, 6}) roles << QText(AccessRoleToName(r));
  BindColumns(Model,
              new AccessCellDelegate(
                  [this](int row, int column) {
                    // The column range is tested first, so CellFaulty is asked only about ksKod to
                    // ksSkupina.
                    return column >= ksKod && column <= ksSkupina && grid_.CellFaulty(row, column);
                  },
                  ksPristup, {{ksTyp, types}, {ksPristup, roles}}, PristupGrid),
              {kKXSDColumnWidths.begin(), kKXSDColumnWidths.end()});
  // The end iterator is exclusive: the menus get the titles before ksHwKod, not its own or later
  // ones.
  BuildMenus({kKXSDTitles.begin(), kKXSDTitles.begin() + ksHwKod});
  // The editor's own menu: no caller choice.
  ParamMenu = MakeParamMenu("ParamMenu", kParamBits);
}

void TPristupKXSDForm::AddBtnClick() {
  grid_.AddPassword(Cipher().DefaultAccessCode, IDZarizeni);
  Refresh();
  SelectCell(grid_.Count() - 1, ksKod);
}

void TPristupKXSDForm::PrilozenaBtnClick() {
  if (!PrecistKartu) return;
  TPristupKX entry;
  PrecistKartu(entry, IDZarizeni);
  // A reader that got nothing leaves Kod empty; stopping here keeps a blank row out of the list.
  if (entry.Kod.empty()) {
    Ui().MessageBox(MsgKind::Information, "Žádná karta nebyla ještě přiložena", mbOK);
    return;
  }
  const int existing = grid_.AddCard(entry.TypKodu, entry.Kod, IDZarizeni);
  PresentedAdded(existing);
}

std::string TPristupKXSDForm::OpenFilters() const {
  return "Soubory oddělené středníkem (*.csv);;Jeden soubor pro SD (*.txt);;"
         "Více souborů s rozlišením konce (SD) (*.txt)";
}

// The first three entries keep the order of OpenFilters; the fourth exists only for saving and is
// case 4 of Export.
std::string TPristupKXSDForm::SaveFilters() const {
  return "Textové záznamy oddělené středníkem (*.csv);;Jeden soubor pro SD (*.txt);;"
         "Více souborů s rozlišením konce (SD) (*.txt);;Export pro JQ (*.csv)";
}

void TPristupKXSDForm::Import(int filter, const std::string& path) {
  ImportReport report;
  report.LimitRows(kCardListEntryLimit);
  if (filter == 3) {
    std::vector<std::string> files;
    // The early returns leave before any import call, Refresh or report, so a file that can't be
    // read or is refused changes nothing in the grid.
    if (!ReadImportFolder(path, files)) return;
    grid_.ImportFolder(files, report);
  } else {
    std::string data;
    if (!ReadImport(path, data)) return;
    // A card's own code file has no title line: only the lists of the
    // semicolon format are told by theirs.
    if (filter == 2)
      grid_.ImportOneFile(data, report);
    else if (CheckTitledListFile(path, data, ';'))
      grid_.ImportCsv(data, report);
    else
      return;
  }
  Refresh();
  report.Show();
}

void TPristupKXSDForm::Export(int filter, const std::string& path) {
  switch (filter) {
    case 2:
      SaveExport(path, grid_.ExportOneFile());
      break;
    case 3: {
      std::vector<int> leftOut;
      SaveFolderExport(path, grid_.ExportFolder(&leftOut));
      if (!leftOut.empty()) {
        std::string rows;
        // leftOut counts rows from 0 and the user from 1: {0, 4} is shown as "1, 5".
        for (int r : leftOut) rows += (rows.empty() ? "" : ", ") + std::to_string(r + 1);
        Ui().MessageBox(MsgKind::Warning,
                        "Tyto řádky nemají typ karty s kódem ani heslo a nebyly uloženy: " + rows,
                        mbOK);
      }
      break;
    }
    case 4:
      SaveExport(path, grid_.ExportJQ());
      break;
    default:
      SaveExport(path, grid_.ExportCsv());
      break;
  }
}

}  // namespace vemo
