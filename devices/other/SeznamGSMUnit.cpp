/*
 * Runs the modal editor of the GSM number list: a table, a column of buttons and two counters.
 * PrirazeniCisel loads the caller's list into the table, shows the dialog and, on OK only,
 * converts the table back. While the dialog is open the cell texts are the working copy, which the
 * button handlers read and rewrite row by row. Grid row 0 holds the titles, so data row i is grid
 * row i + 1. Bulk changes block the table's signals, so each has to be followed by UpdateCounts.
 */
#include "devices/other/SeznamGSMUnit.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "buslink/HelpUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/Ports.h"
#include "buslink/QtFormControls.h"
#include "controls/QtScrollBody.h"

namespace vemo {

FormRef<TSeznamGSMForm> SeznamGSMForm;

namespace {

// The layout and the maximum window width both use it. The 20 columns take 64 + 100 + 16 * 50 + 2
// * 56 = 1076 of the grid's 1100 pixels.
constexpr int kSeznamWidth = 1240;

bool IsFlagCol(int col) {
  return col >= kSeznamFlagCol && col < kSeznamFlagCol + 16;
}

FileDialogRequest SeznamDialog() {
  FileDialogRequest req;
  req.filter = kSeznamFilter;
  // Skips the dot, so ".seznamgsm" is passed as "seznamgsm".
  req.defaultExt = std::string(kSeznamExt + 1);
  return req;
}

}  // namespace

// Shows a flag's text as a check box. The cell is first drawn without its text, which keeps the
// background and the selection, then the indicator goes on top, centred, at the size the style
// gives. Only exactly "1" is ticked, the same rule RowToGSMNumber uses.
void SeznamFlagDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  if (index.row() == 0 || !IsFlagCol(index.column())) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem base(option);
  initStyleOption(&base, index);
  base.text.clear();
  const QWidget* w = option.widget;
  QStyle* style = w ? w->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &base, painter, w);
  QStyleOptionButton box;
  const QRect ind = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, w);
  box.rect = QRect(option.rect.center() - QPoint(ind.width() / 2, ind.height() / 2), ind.size());
  box.state = QStyle::State_Enabled |
              (index.data().toString() == "1" ? QStyle::State_On : QStyle::State_Off);
  style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, w);
}

TSeznamGSMForm::TSeznamGSMForm(QWidget* parent) : PlacedDialog(parent) {
  setObjectName("SeznamGSMForm");
  setWindowTitle(QString::fromUtf8(kSeznamCaption));
  // Narrower on a small screen: the grid scrolls its columns and the buttons
  // keep to the right edge.
  setMinimumSize(600, 480);
  setMaximumSize(kSeznamWidth, 480);
  ResizeWithinScreen(this, kSeznamWidth, 480);
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TSeznamGSMForm::BuildContent() {
  const int width = kSeznamWidth;

  // resizeEvent repeats the offsets 140 and 124 used here, so they must change together: the grid
  // ends at 8 + 1100 = 1108 and the buttons start 8 pixels further, at 1116.
  SeznamSG = StringGrid(this, "SeznamSG", 1, kSeznamCols, 1, 0, {8, 8, width - 140, 464});
  SeznamSG->verticalHeader()->setDefaultSectionSize(22);
  SeznamSG->setColumnWidth(0, 64);
  SeznamSG->setColumnWidth(1, 100);
  for (int c = kSeznamFlagCol; c < kSeznamFlagCol + 16; ++c) SeznamSG->setColumnWidth(c, 50);
  SeznamSG->setColumnWidth(kSeznamAltIDCol, 56);
  SeznamSG->setColumnWidth(kSeznamPresmerCol, 56);
  // The texts are set without a null test, so StringGrid must already have made the items of row
  // 0.
  for (int c = 0; c < kSeznamCols; ++c)
    SeznamSG->item(0, c)->setText(QString::fromUtf8(kSeznamTitles[size_t(c)]));
  SeznamSG->setItemDelegate(new SeznamFlagDelegate(SeznamSG));

  const int x = width - 124, w = 116;
  int y = 8;
  // Each call places a button at the current y and moves y on by 34, 28 for the button and 6 for
  // the gap, so the order of the calls is the order on the screen.
  const auto button = [&](const char* name, const char* caption) {
    QPushButton* b = PlacedButton(this, name, caption, {x, y, w, 28});
    y += 34;
    return b;
  };
  OKBtn = button("OKBtn", "OK");
  ZrusitBtn = button("ZrusitBtn", "Zrušit");
  y += 10;
  PridatBtn = button("PridatBtn", "Přidat");
  DuplikovatBtn = button("DuplikovatBtn", "Duplikovat");
  VzorBtn = button("VzorBtn", "Vzor");
  SmazatBtn = button("SmazatBtn", "Smazat");
  y += 10;
  OtevritBtn = button("OtevritBtn", "Otevřít");
  UlozitBtn = button("UlozitBtn", "Uložit");
  NapovedaBtn = button("NapovedaBtn", "&Nápověda");
  y += 10;
  PocetIDLabel = new QLabel(this);
  PocetIDLabel->setObjectName("PocetIDLabel");
  PocetIDLabel->setGeometry(x, y, w, 20);
  PocetGSMLabel = new QLabel(this);
  PocetGSMLabel->setObjectName("PocetGSMLabel");
  PocetGSMLabel->setGeometry(x, y + 24, w, 20);

  connect(OKBtn, &QPushButton::clicked, this, &TSeznamGSMForm::OKBtnClick);
  connect(ZrusitBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(PridatBtn, &QPushButton::clicked, this, &TSeznamGSMForm::PridatBtnClick);
  connect(DuplikovatBtn, &QPushButton::clicked, this, &TSeznamGSMForm::DuplikovatBtnClick);
  connect(VzorBtn, &QPushButton::clicked, this, &TSeznamGSMForm::VzorBtnClick);
  connect(SmazatBtn, &QPushButton::clicked, this, &TSeznamGSMForm::SmazatBtnClick);
  connect(NapovedaBtn, &QPushButton::clicked, this, &TSeznamGSMForm::NapovedaBtnClick);
  connect(OtevritBtn, &QPushButton::clicked, this, &TSeznamGSMForm::OtevritBtnClick);
  connect(UlozitBtn, &QPushButton::clicked, this, &TSeznamGSMForm::UlozitBtnClick);
  connect(SeznamSG, &QTableWidget::cellClicked, this, &TSeznamGSMForm::SeznamSGCellClick);
  // The end of editing a cell.
  connect(SeznamSG, &QTableWidget::itemChanged, this, [this] { UpdateCounts(); });

  // The titles were set before itemChanged was connected, so the labels get their first texts
  // here.
  UpdateCounts();
}

void TSeznamGSMForm::resizeEvent(QResizeEvent* event) {
  PlacedDialog::resizeEvent(event);
  if (!SeznamSG) return;  // nothing to place before the content is built
  // Only the width follows the window: its minimum and maximum height are both 480, so the widgets
  // keep their y.
  SeznamSG->resize(width() - 140, SeznamSG->height());
  for (QWidget* w : std::initializer_list<QWidget*>{
           OKBtn, ZrusitBtn, PridatBtn, DuplikovatBtn, VzorBtn, SmazatBtn, OtevritBtn, UlozitBtn,
           NapovedaBtn, PocetIDLabel, PocetGSMLabel})
    w->move(width() - 124, w->y());
}

void TSeznamGSMForm::FormCreate() {
  PlacedDialog::FormCreate();
}

// The row must exist already. Items are created just where they are missing, and the table then
// owns them. Callers block the table's signals, otherwise each changed cell would run UpdateCounts
// over the whole grid.
void TSeznamGSMForm::SetRowTexts(int row, const SeznamRow& cells) {
  for (int c = 0; c < kSeznamCols; ++c) {
    QTableWidgetItem* item = SeznamSG->item(row, c);
    if (!item) {
      item = new QTableWidgetItem;
      // The check boxes change by a click, not by typing.
      if (IsFlagCol(c)) item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      SeznamSG->setItem(row, c, item);
    }
    item->setText(QString::fromStdString(cells[size_t(c)]));
  }
}

// A cell without an item reads as an empty text.
SeznamRow TSeznamGSMForm::RowTexts(int row) const {
  SeznamRow cells;
  for (int c = 0; c < kSeznamCols; ++c)
    if (const QTableWidgetItem* item = SeznamSG->item(row, c))
      cells[size_t(c)] = item->text().toStdString();
  return cells;
}

std::vector<SeznamRow> TSeznamGSMForm::Rows() const {
  std::vector<SeznamRow> rows;
  for (int r = 1; r < SeznamSG->rowCount(); ++r) rows.push_back(RowTexts(r));
  return rows;
}

void TSeznamGSMForm::SetRows(const std::vector<SeznamRow>& rows) {
  // This silences the table's own itemChanged, not the traffic between its model and view, so the
  // grid still repaints.
  const QSignalBlocker block(SeznamSG);
  // Shrinking to the title row first deletes the old items, so nothing of the previous list is
  // carried over.
  SeznamSG->setRowCount(1);
  SeznamSG->setRowCount(int(rows.size()) + 1);
  for (size_t i = 0; i < rows.size(); ++i) SetRowTexts(int(i) + 1, rows[i]);
}

void TSeznamGSMForm::UpdateCounts() {
  const SeznamCounts c = CountSeznamRows(Rows());
  PocetIDLabel->setText(QString::fromStdString(SeznamIdCountText(c)));
  PocetGSMLabel->setText(QString::fromStdString(SeznamNumberCountText(c)));
}

// Gives -1 both when no cell is current and when the title row is, so callers need one test.
int TSeznamGSMForm::SelectedDataRow() const {
  const int row = SeznamSG->currentRow();
  return row >= 1 && row < SeznamSG->rowCount() ? row : -1;
}

void TSeznamGSMForm::OKBtnClick() {
  SeznamError error;
  if (!ValidateSeznamRows(Rows(), error)) {
    // From data row to grid row: with 256 rows the error is at index 255 and grid row 256 becomes
    // current. The dialog stays open with everything typed.
    SeznamSG->setCurrentCell(error.row + 1, error.col);
    Ui().MessageBox(MsgKind::Error, error.text, mbAbort);
    return;
  }
  done(mrOk);
}

void TSeznamGSMForm::PridatBtnClick() {
  const SeznamRow row = NewSeznamRow(Rows());
  {
    const QSignalBlocker block(SeznamSG);
    // The old row count is the index of the new last row.
    const int r = SeznamSG->rowCount();
    SeznamSG->setRowCount(r + 1);
    SetRowTexts(r, row);
  }
  SeznamSG->setCurrentCell(SeznamSG->rowCount() - 1, 0);
  UpdateCounts();
}

// The copy goes in above and pushes the original down: with row 3 current, the copy becomes row 3
// and the cursor follows the original to row 4. The ID is copied too, which the checks on OK
// accept.
void TSeznamGSMForm::DuplikovatBtnClick() {
  const int row = SelectedDataRow();
  if (row < 0) return;
  const int col = std::max(0, SeznamSG->currentColumn());
  const SeznamRow cells = RowTexts(row);
  {
    const QSignalBlocker block(SeznamSG);
    SeznamSG->insertRow(row);
    SetRowTexts(row, cells);
  }
  SeznamSG->setCurrentCell(row + 1, col);
  UpdateCounts();
}

// Copies the current row over every data row, phone number included; each row keeps just its own
// ID. There is no question beforehand and no undo here.
void TSeznamGSMForm::VzorBtnClick() {
  const int row = SelectedDataRow();
  if (row < 0) return;
  const SeznamRow pattern = RowTexts(row);
  {
    const QSignalBlocker block(SeznamSG);
    for (int r = 1; r < SeznamSG->rowCount(); ++r) {
      SeznamRow cells = pattern;
      cells[0] = RowTexts(r)[0];
      SetRowTexts(r, cells);
    }
  }
  UpdateCounts();
}

void TSeznamGSMForm::SmazatBtnClick() {
  if (SelectedDataRow() < 0) return;
  int top = SeznamSG->currentRow(), bottom = top;
  // A range counts only if it touches the block gathered so far: with row 4 current, a range 3 to
  // 6 widens the block to 3 to 6, while a range 8 to 9 is passed over.
  for (const QTableWidgetSelectionRange& range : SeznamSG->selectedRanges()) {
    if (range.bottomRow() < top || range.topRow() > bottom) continue;
    top = std::min(top, range.topRow());
    bottom = std::max(bottom, range.bottomRow());
  }
  // A selection may reach into the title row, which must stay.
  top = std::max(top, 1);
  {
    const QSignalBlocker block(SeznamSG);
    // From the bottom up, because removing a row shifts those below it.
    for (int r = bottom; r >= top; --r) SeznamSG->removeRow(r);
  }
  UpdateCounts();
}

void TSeznamGSMForm::NapovedaBtnClick() {
  OpenHelpFile(this, kSeznamHelpPage);
}

void TSeznamGSMForm::OtevritBtnClick() {
  std::string path;
  if (!Ui().OpenFileDialog(SeznamDialog(), path)) return;
  std::vector<SeznamRow> rows;
  if (OpenSeznamFile(path, rows)) SetRows(rows);
  // SetRows blocks the signals, so the counts are renewed by hand. After a failed open the grid is
  // unchanged and so are they.
  UpdateCounts();
}

void TSeznamGSMForm::UlozitBtnClick() {
  std::string path;
  if (!Ui().SaveFileDialog(SeznamDialog(), path)) return;
  // A failed save is reported inside SaveSeznamFile, and the grid stays as it is either way.
  SaveSeznamFile(path, Rows());
}

void TSeznamGSMForm::SeznamSGCellClick(int row, int col) {
  if (row < 1 || !IsFlagCol(col)) return;
  QTableWidgetItem* item = SeznamSG->item(row, col);
  // Any text but "1" turns into "1", so one click ticks a cell that a file left empty.
  if (item) item->setText(item->text() == "1" ? "0" : "1");
}

// `list` changes only on OK, and by then OKBtnClick has checked the rows, so no ID falls back to 0
// in the conversion. The form is not created here: without it the result is false, the same as
// after a cancel.
bool PrirazeniCisel(TGSMList& list) {
  if (!SeznamGSMForm) return false;
  // The grid and labels must be built by now, as neither call tests for them.
  SeznamGSMForm->SetRows(ListToRows(list));
  SeznamGSMForm->UpdateCounts();
  if (SeznamGSMForm->ShowModal() != mrOk) return false;
  list = RowsToList(SeznamGSMForm->Rows());
  return true;
}

}  // namespace vemo
