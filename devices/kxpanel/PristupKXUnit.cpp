/*
 * Edits an access list as rows of text cells and gives it back only when the user confirms.
 * FillGrid turns Pristupy into the rows of grid_, so Pristupy must be set before it; the buttons,
 * menus and file import then work on grid_ alone, and OKButtonClick checks the rows and writes
 * them back. Changes to the set or order of rows go through Refresh, which resets the model, while
 * a new display mode announces just the code column.
 */
#include "devices/kxpanel/PristupKXUnit.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPagedPaintDevice>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "buslink/CodeTable.h"
#include "buslink/HelpUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/Ports.h"
#include "devices/access/ImportReport.h"
#include "platform/Rtl.h"
#include "platform/SafeFile.h"

namespace vemo {

FormRef<TPristupKXForm> PristupKXForm;

namespace {

constexpr std::array<int, 7> kKXColumnWidths = {90, 110, 150, 50, 70, 70, 60};
// Shared by opening and saving, which both take filter 2 as Lorvin and any other as KX, so the
// order here matters.
constexpr const char* kFilter = "Přístupové kódy KX (*.csv);;Přístupové kódy Lorvin (*.csv)";

template <size_t N>
QStringList Names(const std::array<const char*, N>& names) {
  QStringList l;
  for (const char* n : names) l << n;
  return l;
}

}  // namespace

TPristupKXForm::TPristupKXForm(QWidget* parent)
    : AccessListDialogOf(parent, "PristupKXForm", 860, kxHwKod) {
  // Refresh uses Model without a null check, so the model is made here and not left to
  // BuildContent.
  Model = new KXTableModel(grid_, kKXTitles, this);
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TPristupKXForm::BuildContent() {
  BuildListFrame();
  BindModel(Model,
            new AccessCellDelegate(
                [this](int row, int column) {
                  return column >= kxKod && column <= kxSkupina && grid_.CellFaulty(row, column);
                },
                kxKod, {{kxPristup, Names(kKXAccessNames)}, {kxTyp, Names(kKXCodeTypeNames)}},
                PristupGrid),
            {kKXColumnWidths.begin(), kKXColumnWidths.end()});
  // Qt gives the position of a scroll area's context menu in viewport coordinates, which the slot
  // relies on for indexAt and mapToGlobal.
  connect(PristupGrid, &QWidget::customContextMenuRequested, this,
          &TPristupKXForm::PristupGridContextPopup);

  BuildMenus();
}

TPristupKXForm::~TPristupKXForm() {
  // The panel form hands its access list over through the variable: it must
  // not outlive the form.
  if (PristupKXForm == this) PristupKXForm = nullptr;
}

void TPristupKXForm::BuildMenus() {
  // The menu passes the number of the chosen mode as m, so this order has to match ZobrazitItems.
  const std::array<void (TPristupKXForm::*)(), 3> modes = {&TPristupKXForm::ZHardwaroveIDClick,
                                                           &TPristupKXForm::ZDveCislaClick,
                                                           &TPristupKXForm::ZDesitkoveCisloClick};
  PopupMenu1 = BuildAccessGridMenu(this,
                                   {[this] { AddBtnClick(); },
                                    [this] { RemoveBtnClick(); },
                                    [this] { ObnovitClick(); },
                                    [this] { VymazatClick(); },
                                    [this] { PrintMenuItemClick(); },
                                    [this] { NastavitSloupec1Click(); },
                                    [this, modes](int m) { (this->*modes[size_t(m)])(); },
                                    {{"Přístup", [this] { SPodlePristupuClick(); }},
                                     {"Typ", [this] { SPodleTypuClick(); }},
                                     {"Kód", [this] { SPodleKoduClick(); }},
                                     {"Info", [this] { SPodleInfoClick(); }},
                                     {"ID brány", [this] { SPodleBranyClick(); }},
                                     {"Parametr", [this] { SPodleParametruClick(); }}}},
                                   ZobrazitItems);

  KXPopupMenu = new QMenu(this);
  KXPopupMenu->setObjectName("KXPopupMenu");
  for (const KXParamBit& bit : kKXParamBits) {
    QAction* a = KXPopupMenu->addAction(bit.name);
    a->setCheckable(true);
    // The action carries its own bit: ParamSelectClick and PristupGridContextPopup read it back
    // from here and need no second table.
    a->setData(bit.bit);
    connect(a, &QAction::triggered, this, &TPristupKXForm::ParamSelectClick);
    ParamItems.push_back(a);
  }
  NastavitParamItem =
      KXPopupMenu->addAction("Nastavit sloupec", this, &TPristupKXForm::NastavitSloupec1Click);
}

void TPristupKXForm::FillGrid() {
  grid_.Fill(Pristupy);
  Refresh();
}

std::string TPristupKXForm::FormatCode(const std::string& typeName,
                                       const std::string& hwCode) const {
  return FormatKXCode(typeName, hwCode, grid_.mode);
}

void TPristupKXForm::Refresh() {
  Model->Reset();
}

void TPristupKXForm::OKButtonClick() {
  // A cell still being edited has to reach the grid first, or Check and ToList would work on its
  // old text.
  CommitEdit();
  if (const auto fault = grid_.Check(MaxPocet)) {
    Ui().MessageBox(MsgKind::Error, fault->message, mbOK);
    SelectCell(fault->row, fault->column);
    return;
  }
  Pristupy = grid_.ToList();
  done(mrOk);
}

void TPristupKXForm::AddBtnClick() {
  if (!grid_.Add(MaxPocet, IDZarizeni, Cipher().DefaultAccessCode)) return;
  Refresh();
  SelectCell(grid_.Count() - 1, kxKod);
}

void TPristupKXForm::PrilozBtnClick() {
  if (!PrecistKartu) return;
  // Tested before the card is read, so a full list refuses even a card it already holds: with
  // MaxPocet 10, ten rows are the end.
  if (grid_.Count() >= MaxPocet) {
    Ui().MessageBox(MsgKind::Error, "Překročen maximální počet karet", mbAbort);
    return;
  }
  TPristupKX card;
  PrecistKartu(card, IDZarizeni);
  if (card.TypKodu <= 0) return;
  const int existing = grid_.AddCard(card, IDZarizeni);
  Refresh();
  // Row 0 is a valid match; only a negative number means the card was new and now stands last.
  if (existing >= 0) {
    SelectCell(existing, kxKod);
    Ui().MessageBox(MsgKind::Warning, "Karta již existuje v seznamu", mbOK);
    return;
  }
  SelectCell(grid_.Count() - 1, kxKod);
}

void TPristupKXForm::HeslaBtnClick() {
  std::string count = "2";
  if (!Ui().PromptText("Vytvoření náhodných hesel", "Zadejte počet hesel", count)) return;
  switch (grid_.GeneratePasswords(count, MaxPocet, IDZarizeni)) {
    case KXAccessGrid::Generated::Done:
      Refresh();
      break;
    case KXAccessGrid::Generated::NoRandom:
      Ui().MessageBox(MsgKind::Error, "Nepodařilo se získat náhodná čísla ze systému", mbOK);
      break;
    case KXAccessGrid::Generated::Refused:
      break;
  }
}

void TPristupKXForm::SaveBtnClick() {
  CommitEdit();
  int filter = 1;
  FileDialogRequest req;
  req.title = "Uložit";
  req.filter = kFilter;
  req.defaultExt = "csv";
  // The dialog writes the chosen filter back through this pointer; it counts from 1.
  req.filterIndex = &filter;
  std::string path;
  if (!Ui().SaveFileDialog(req, path)) return;
  const KXCsvFormat format = filter == 2 ? KXCsvFormat::Lorvin : KXCsvFormat::KX;
  // The list holds passwords: owner-only.
  if (!SaveFileSafely(path, grid_.SaveCsv(format), true))
    Ui().MessageBox(MsgKind::Error, SaveFailedText(path), mbOK);
}

void TPristupKXForm::OpenBtnClick() {
  int filter = 1;
  FileDialogRequest req;
  req.title = "Otevřít";
  req.filter = kFilter;
  req.defaultExt = "csv";
  req.filterIndex = &filter;
  std::string path;
  if (!Ui().OpenFileDialog(req, path)) return;
  std::string data;
  if (!ReadImportFile(path, data) || !CheckCardListFile(path, data)) return;
  ImportReport report;
  // Without the lower bound a negative MaxPocet would turn into a huge size_t; -1 and 0 both give
  // a limit of one row.
  report.LimitRows(size_t(std::max(MaxPocet, 1)));
  grid_.LoadCsv(data, filter == 2 ? KXCsvFormat::Lorvin : KXCsvFormat::KX, report);
  Refresh();
  report.Show();
}

void TPristupKXForm::PrintMenuItemClick() {
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) PrintList(printer);
}

void TPristupKXForm::ParamSelectClick() {
  // The value is built anew from all ticks, not only the clicked one: bits 0x10 and 0x04 give
  // 0x14, stored as "0014". Bits without a menu item are lost.
  int32_t bits = 0;
  for (QAction* a : ParamItems)
    if (a->isChecked()) bits |= a->data().toInt();
  // The right click has made the parameter cell current, so this is the cell the menu was opened
  // for.
  const QModelIndex i = PristupGrid->currentIndex();
  if (i.isValid() && i.row() < grid_.Count())
    Model->setData(i, QText(IntToHex(bits, 4)), Qt::EditRole);
}

void TPristupKXForm::NastavitSloupec1Click() {
  const int row = SelectedRow();
  const int column = SelectedColumn();
  if (row < 0 || column < 0) return;
  grid_.SetColumn(row, column);
  Refresh();
  SelectCell(row, column);
}

void TPristupKXForm::ObnovitClick() {
  // New texts first, then the notice: only kxKod is announced as changed, and the model isn't
  // reset as it is in Refresh.
  grid_.Redisplay();
  Model->ColumnChanged(kxKod);
}

void TPristupKXForm::VymazatClick() {
  grid_.Clear();
  Refresh();
}

void TPristupKXForm::SetMode(CodeDisplay mode) {
  // Redisplay takes no argument, so the mode must be in the grid before ObnovitClick runs.
  grid_.mode = mode;
  ZobrazitItems[size_t(mode)]->setChecked(true);
  ObnovitClick();
}

void TPristupKXForm::ZHardwaroveIDClick() {
  SetMode(CodeDisplay::HardwareId);
}

void TPristupKXForm::ZDveCislaClick() {
  SetMode(CodeDisplay::TwoNumbers);
}

void TPristupKXForm::ZDesitkoveCisloClick() {
  SetMode(CodeDisplay::Decimal4);
}

// Reorders the rows themselves, so a view row stays a direct index into grid_.rows.
void TPristupKXForm::SortBy(int column) {
  grid_.Sort(column);
  Refresh();
}

void TPristupKXForm::SPodlePristupuClick() {
  SortBy(kxPristup);
}

void TPristupKXForm::SPodleTypuClick() {
  SortBy(kxTyp);
}

void TPristupKXForm::SPodleKoduClick() {
  SortBy(kxKod);
}

void TPristupKXForm::SPodleInfoClick() {
  SortBy(kxInfo);
}

void TPristupKXForm::SPodleBranyClick() {
  SortBy(kxBrana);
}

void TPristupKXForm::SPodleParametruClick() {
  SortBy(kxParam);
}

void TPristupKXForm::BitBtn6Click() {
  OpenHelpFile(this, "GensaLorvinKX\\Pristup.html");
}

void TPristupKXForm::PristupGridContextPopup(const QPoint& pos) {
  const QModelIndex at = PristupGrid->indexAt(pos);
  // Both menus act on the current cell, so the clicked one becomes it; a click on empty space
  // keeps the previous cell.
  if (at.isValid()) PristupGrid->setCurrentIndex(at);
  const QPoint global = PristupGrid->viewport()->mapToGlobal(pos);
  const int row = SelectedRow();
  const int column = SelectedColumn();
  if (column == kxSkupina) return;
  if (column != kxParam || row < 0) {
    PopupMenu1->popup(global);
    return;
  }
  int32_t bits = 0;
  // The $ prefix makes the cell text read as hex: "0014" gives 0x14 and ticks 0x10 and 0x04. The
  // result isn't tested, so bits starts at 0.
  TryStrToInt("$" + grid_.rows[size_t(row)][kxParam], bits);
  // setChecked doesn't emit triggered, so setting the ticks doesn't run ParamSelectClick and write
  // the cell.
  for (QAction* a : ParamItems) a->setChecked(bits & a->data().toInt());
  KXPopupMenu->popup(global);
}

void TPristupKXForm::PaintPages(QPainter& p, QPaintDevice& device, int w, int h,
                                const std::function<void()>& newPage) {
  // Access and type share the first printed column, and the titles go through the same function so
  // that they line up with the rows.
  auto cells = [](const KXRow& r) {
    QStringList l = {QText(r[kxPristup] + " " + r[kxTyp])};
    for (int c = kxKod; c <= kxSkupina; ++c) l << QText(r[size_t(c)]);
    return l;
  };
  std::vector<PrintedLine> lines;
  lines.reserve(grid_.rows.size());
  for (const KXRow& r : grid_.rows)
    lines.push_back({cells(r), r[kxPristup].find("Master") != std::string::npos});
  PaintAccessPages(p, device, w, h, {cells(kKXTitles)}, lines, newPage);
}

}  // namespace vemo
