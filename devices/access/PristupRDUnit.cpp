/*
 * Runs the editing dialog for a door panel's access list: a table over grid_, its context menus
 * and the button actions. Entries go from Seznam into grid_ in ShowAccessList, are edited there,
 * and go back to Seznam in OKButtonClick once the check finds no fault. Handlers that change grid_
 * directly must then call Refresh or Model->ColumnChanged, or the table goes on showing the old
 * text. Cells are selected after Refresh because it resets the model.
 */
#include "devices/access/PristupRDUnit.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "buslink/CodeTable.h"
#include "buslink/HelpUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/Ports.h"
#include "controls/QtText.h"
#include "devices/access/ImportReport.h"
#include "platform/SafeFile.h"

namespace vemo {

FormRef<TPristupRDForm> PristupRDForm;

namespace {

constexpr std::array<const char*, 6> kTypeNames = {"Karta",        "Heslo",        "Master karta",
                                                   "Delete karta", "Master heslo", "Jmenovka"};
// The position is the bit number: entry 0 stands for 0x001 and entry 9 for 0x200. Reordering the
// names would change what a stored parameter means.
constexpr std::array<const char*, kParamBitCount> kRDParamBits = {
    "Vnější 1",         "Vnější 2",
    "Vnější 3",         "Vnější 4",
    "Zámek dveří",      "Brána 1",
    "Brána 2",          "Zvýšit číslo vnějších bran o 3",
    "Otevřít současně", "Vnější otevírá vnitřní"};
constexpr std::array<int, 5> kRDColumnWidths = {140, 190, 80, 80, 80};

}  // namespace

// --- form

TPristupRDForm::TPristupRDForm(QWidget* parent)
    : AccessListDialogOf(parent, "PristupRDForm", 760, acHwKod) {
  // The model has to exist before Content.Start, as BuildContent binds it to the table.
  Model = new AccessTableModel(grid_, kAccessTitles, this);
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TPristupRDForm::BuildContent() {
  BuildListFrame();
  QStringList types;
  for (const char* n : kTypeNames) types << n;
  BindModel(Model,
            new AccessCellDelegate(
                [this](int row, int column) {
                  // The type column is left out of the fault test; its values come from the list
                  // of types.
                  return column >= acKod && column <= acParam && grid_.CellFaulty(row, column);
                },
                acKod, {{acTyp, types}}, PristupGrid),
            {kRDColumnWidths.begin(), kRDColumnWidths.end()});
  connect(PristupGrid, &QWidget::customContextMenuRequested, this,
          &TPristupRDForm::GridContextMenu);

  BuildMenus();
}

void TPristupRDForm::BuildMenus() {
  AccessGridMenu actions{[this] { AddBtnClick(); },           [this] { RemoveBtnClick(); },
                         [this] { ObnovitClick(); },          [this] { VymazatClick(); },
                         [this] { VytisknoutClick(); },       [this] { NastavitSloupecClick(); },
                         [this](int m) { ZobrazitClick(m); }, {}};
  // The column is captured by value, since the loop variable is gone by the time a sort item is
  // clicked.
  for (int c = acTyp; c <= acParam; ++c)
    actions.sorts.push_back({Q(kAccessTitles[size_t(c)]), [this, c] { SortClick(c); }});
  PopupMenu1 = BuildAccessGridMenu(this, actions, ZobrazitItems);

  ParamMenu = new QMenu(this);
  ParamMenu->setObjectName("ParamMenu");
  for (const char* bit : kRDParamBits) {
    QAction* a = ParamMenu->addAction(bit);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, &TPristupRDForm::ParamItemClick);
    ParamItems.push_back(a);
  }
  // Kept out of ParamItems, whose indexes are bit numbers; an eleventh item there would be read as
  // bit 10.
  NastavitParamItem =
      ParamMenu->addAction("Nastavit sloupec", this, &TPristupRDForm::NastavitSloupecClick);
}

void TPristupRDForm::ShowAccessList() {
  grid_.Show(Seznam);
  Refresh();
}

void TPristupRDForm::Refresh() {
  Model->Reset();
}

void TPristupRDForm::OKButtonClick() {
  // Must come before the check, because Check and ToList look at the grid and not at an open cell
  // editor.
  CommitEdit();
  // On a fault the dialog stays open with the faulty cell selected, and Seznam keeps its earlier
  // entries.
  if (const auto fault = grid_.Check()) {
    Ui().MessageBox(MsgKind::Error, fault->message, mbOK);
    SelectCell(fault->row, fault->column);
    return;
  }
  Seznam = grid_.ToList();
  done(mrOk);
}

void TPristupRDForm::AddBtnClick() {
  // A false result means no row was added, so the table and the selection stay as they are.
  if (grid_.AddPassword(MaxPocet, IDBrany, Cipher().DefaultAccessCode)) {
    Refresh();
    SelectCell(grid_.Count() - 1, acKod);
  }
}

void TPristupRDForm::PrilozBtnClick() {
  // The callback selects a card already in the list before the warning appears. The row is
  // selected again below, after Refresh has reset the model.
  const int row = AddPresentedCard(grid_, MaxPocet, IDBrany, IDZarizeni,
                                   [this](int existing) { SelectCell(existing, acKod); });
  Refresh();
  if (row >= 0) SelectCell(row, acKod);
}

void TPristupRDForm::HeslaBtnClick() {
  std::string count = "2";
  if (!Ui().PromptText("Vytvoření náhodných hesel", "Zadejte počet hesel", count)) return;
  switch (grid_.GeneratePasswords(count, MaxPocet, IDBrany)) {
    case AccessGrid::Generated::Done:
      Refresh();
      break;
    case AccessGrid::Generated::NoRandom:
      Ui().MessageBox(MsgKind::Error, "Nepodařilo se získat náhodná čísla ze systému", mbOK);
      break;
    // Nothing is shown here and the table is not refreshed.
    case AccessGrid::Generated::Refused:
      break;
  }
}

void TPristupRDForm::SaveBtnClick() {
  CommitEdit();
  FileDialogRequest req;
  req.title = "Uložit";
  req.filter = "Přístupové kódy (*.csv)";
  req.defaultExt = "csv";
  std::string path;
  if (!Ui().SaveFileDialog(req, path)) return;
  // The list holds passwords: owner-only.
  if (!SaveFileSafely(path, grid_.SaveCsv(), true))
    Ui().MessageBox(MsgKind::Error, SaveFailedText(path), mbOK);
}

void TPristupRDForm::OpenBtnClick() {
  FileDialogRequest req;
  req.title = "Otevřít";
  req.filter = "Přístupové kódy (*.csv)";
  req.defaultExt = "csv";
  std::string path;
  if (!Ui().OpenFileDialog(req, path)) return;
  std::string data;
  // Both tests come before LoadCsv, so a file that fails to read or is not a card list leaves the
  // grid untouched.
  if (!ReadImportFile(path, data) || !CheckCardListFile(path, data)) return;
  ImportReport report;
  // The limit is raised to at least 1 before the cast: a MaxPocet of -1 would otherwise turn into
  // a huge size_t.
  report.LimitRows(size_t(std::max(MaxPocet, 1)));
  grid_.LoadCsv(data, report);
  Refresh();
  report.Show();
}

void TPristupRDForm::BitBtn6Click() {
  OpenHelpFile(this, "GensaLorvin\\Pristup.html");
}

void TPristupRDForm::ObnovitClick() {
  grid_.Redisplay();
  // A change of the code column is enough here; a full reset as in Refresh would lose the current
  // cell.
  Model->ColumnChanged(acKod);
}

void TPristupRDForm::VymazatClick() {
  grid_.Clear();
  Refresh();
}

void TPristupRDForm::VytisknoutClick() {
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) PrintList(printer);
}

void TPristupRDForm::NastavitSloupecClick() {
  // Row and column are noted first, because Refresh resets the model and the cell has to be
  // selected again afterwards.
  const int row = SelectedRow();
  const int column = SelectedColumn();
  if (row < 0 || column < 0) return;
  grid_.SetColumn(row, column);
  Refresh();
  SelectCell(row, column);
}

void TPristupRDForm::SortClick(int column) {
  grid_.Sort(column);
  Refresh();
}

void TPristupRDForm::ZobrazitClick(int mode) {
  // The mode is both a CodeDisplay value and an index into ZobrazitItems, so it must be 0 to 2. It
  // has to be set before ObnovitClick, which redraws the codes by it.
  grid_.mode = CodeDisplay(mode);
  ZobrazitItems[size_t(mode)]->setChecked(true);
  ObnovitClick();
}

// Rebuilds the whole parameter from the check marks: items 0 and 4 checked give 1 + 16 = 0x011.
// The value goes in through setData, the model's path for edited cells.
void TPristupRDForm::ParamItemClick() {
  uint32_t bits = 0;
  for (size_t n = 0; n < ParamItems.size(); ++n)
    if (ParamItems[n]->isChecked()) bits |= 1u << n;
  const QModelIndex i = PristupGrid->currentIndex();
  if (i.isValid()) Model->setData(i, Q(ParamToCell(bits)), Qt::EditRole);
}

void TPristupRDForm::GridContextMenu(const QPoint& pos) {
  const QModelIndex at = PristupGrid->indexAt(pos);
  // The clicked cell becomes current first, since the row and column below, and later
  // ParamItemClick, work on the current cell. A click outside the rows keeps the former one.
  if (at.isValid()) PristupGrid->setCurrentIndex(at);
  const QPoint global = PristupGrid->viewport()->mapToGlobal(pos);
  const int row = SelectedRow();
  if (SelectedColumn() != acParam || row < 0) {
    PopupMenu1->popup(global);
    return;
  }
  const uint32_t bits = ParamFromCell(grid_.rows[size_t(row)][acParam]);
  // A parameter of 0x021 checks items 0 and 5. setChecked does not emit triggered, so filling in
  // the menu does not run ParamItemClick and write the cell.
  for (size_t n = 0; n < ParamItems.size(); ++n) ParamItems[n]->setChecked(bits & (1u << n));
  ParamMenu->popup(global);
}

void TPristupRDForm::PaintPages(QPainter& p, QPaintDevice& device, int w, int h,
                                const std::function<void()>& newPage) {
  // Used for the titles and the rows alike, so both print the same columns, from acTyp to acParam.
  auto cells = [](const AccessRow& r) {
    QStringList l;
    for (int c = acTyp; c <= acParam; ++c) l << Q(r[size_t(c)]);
    return l;
  };
  std::vector<PrintedLine> lines;
  lines.reserve(grid_.rows.size());
  // Rows whose type name contains "Master" are flagged for the page painter.
  for (const AccessRow& r : grid_.rows)
    lines.push_back({cells(r), r[acTyp].find("Master") != std::string::npos});
  PaintAccessPages(p, device, w, h, {cells(kAccessTitles)}, lines, newPage);
}

}  // namespace vemo
