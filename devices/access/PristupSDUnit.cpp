/*
 * Connects the SD access list grid to its dialog: builds the table and menus, adds password and
 * card rows, and chooses the grid's import or export routine by file filter. An import reads and
 * checks its input before the grid is touched, then refreshes the table and shows the report.
 * Writing the exported text is left to SaveExport and SaveFolderExport.
 */
#include "devices/access/PristupSDUnit.h"

#include <QMenu>

#include "buslink/CodeTable.h"
#include "buslink/Ports.h"
#include "devices/access/ImportReport.h"

namespace vemo {

FormRef<TPristupSDForm> PristupSDForm;

namespace {

// One width for each title in kSDTitles except the empty last one.
constexpr std::array<int, 7> kSDColumnWidths = {103, 145, 46, 73, 73, 178, 93};
const std::vector<std::pair<const char*, uint32_t>> kSDParamBits = {
    {"Vnější 1", 0x001},         {"Vnější 2", 0x002},
    {"Vnější 3", 0x004},         {"Vnější 4", 0x008},
    {"Zámek dveří", 0x010},      {"Brána 1", 0x020},
    {"Brána 2", 0x040},          {"Zvýšit čísla vnějších bran o 3", 0x080},
    {"Otevřít současně", 0x100}, {"Vnější otevírá vnitřní", 0x200}};

}  // namespace

TPristupSDForm::TPristupSDForm(QWidget* parent)
    : AccessSDDialogOf(parent, "PristupSDForm", "PristupSDUnit",
                       {sdKod, sdParam, sdZvuk, sdHwKod, sdBrana, true}, kSDTitles) {
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TPristupSDForm::BuildContent() {
  BuildSDFrame();
  QStringList types;
  // Type numbers start at 1 here, not 0.
  for (int t = 1; t <= 6; ++t) types << QText(AccessEntryTypeName(t));
  BindColumns(Model,
              new AccessCellDelegate(
                  [this](int row, int column) {
                    return column >= sdKod && column <= sdParam && grid_.CellFaulty(row, column);
                  },
                  sdKod, {{sdTyp, types}}, PristupGrid),
              {kSDColumnWidths.begin(), kSDColumnWidths.end()});
  // The end of the range is exclusive, so the hidden stored-code column gets no menu entry.
  BuildMenus({kSDTitles.begin(), kSDTitles.begin() + sdHwKod});
  PristupParamMenu = MakeParamMenu("PristupParamMenu", kSDParamBits);
}

void TPristupSDForm::AddBtnClick() {
  grid_.AddPassword(Cipher().DefaultAccessCode, IDZarizeni);
  Refresh();
  SelectCell(grid_.Count() - 1, sdKod);
}

void TPristupSDForm::PrilozenaBtnClick() {
  // Without a card reading callback the button does nothing.
  if (!PrecistKartu) return;
  std::string code;
  PrecistKartu(IDZarizeni, code);
  if (code.empty()) return;
  // Gives the row that already holds the card, or -1 if it was appended; PresentedAdded is handed
  // either result.
  const int existing = grid_.AddCard(code, IDZarizeni);
  PresentedAdded(existing);
}

// The order must match SDFormat, which counts from 1: the third filter is Folder = 3. A filter
// added in between would send files to the wrong routine.
std::string TPristupSDForm::OpenFilters() const {
  return "Textové záznamy oddělené středníkem (*.csv);;Jeden soubor pro SD (*.txt);;"
         "Více souborů s rozlišením konce (SD) (*.txt);;Import z programu JQReader (*.csv)";
}

std::string TPristupSDForm::SaveFilters() const {
  return "Textové záznamy oddělené středníkem (*.csv);;Jeden soubor pro SD (*.txt);;"
         "Více souborů s rozlišením konce (SD) (*.txt);;Export pro JQ (*.csv)";
}

void TPristupSDForm::Import(int filter, const std::string& path) {
  ImportReport report;
  report.LimitRows(kCardListEntryLimit);
  if (SDFormat(filter) == SDFormat::Folder) {
    std::vector<std::string> files;
    // Leaving here, or at a failed check below, keeps the present list, since the grid's import
    // routines start by clearing it.
    if (!ReadImportFolder(path, files)) return;
    grid_.ImportFolder(files, report);
  } else {
    std::string data;
    if (!ReadImport(path, data)) return;
    switch (SDFormat(filter)) {
      case SDFormat::OneFile:
        // The separator differs by format: TAB for the SD file, a semicolon for the CSV.
        if (!CheckTitledListFile(path, data, '\t')) return;
        grid_.ImportOneFile(data, report);
        break;
      case SDFormat::JQ:
        if (!CheckCardListFile(path, data)) return;
        grid_.ImportJQ(data, IDZarizeni, report);
        break;
      // Takes Csv and also a filter number outside SDFormat.
      default:
        if (!CheckTitledListFile(path, data, ';')) return;
        grid_.ImportCsv(data, report);
        break;
    }
  }
  Refresh();
  report.Show();
}

void TPristupSDForm::Export(int filter, const std::string& path) {
  switch (SDFormat(filter)) {
    case SDFormat::OneFile:
      SaveExport(path, grid_.ExportOneFile());
      break;
    case SDFormat::Folder:
      // This format yields several files, so it needs its own save routine instead of SaveExport.
      SaveFolderExport(path, grid_.ExportFolder());
      break;
    case SDFormat::JQ:
      SaveExport(path, grid_.ExportJQ());
      break;
    default:
      SaveExport(path, grid_.ExportCsv());
      break;
  }
}

}  // namespace vemo
