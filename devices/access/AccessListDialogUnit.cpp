/*
 * Builds the grid, search field, buttons and popup menu of an access-list dialog and turns clicks
 * into row changes. The data stays behind virtual hooks: a handler reads the current cell, lets a
 * hook change the rows, calls Refresh() and then puts the cell selection back. The search goes
 * from the field's text through FindText() to SelectCell(). An editor has to build its frame first
 * and bind a model second, since the grid and the field are null until BuildGrid() has run.
 */
#include "devices/access/AccessListDialogUnit.h"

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
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vemo {

AccessGridDialog::AccessGridDialog(QWidget* parent, const char* objectName, int hiddenColumn)
    : PlacedDialog(parent), hiddenColumn_(hiddenColumn) {
  setObjectName(objectName);
}

// Has to run before BindModel() and before a layout places the two widgets. The dialog filters the
// events of both, so eventFilter() sees their keys before they do.
void AccessGridDialog::BuildGrid() {
  PristupGrid = new QTableView(this);
  PristupGrid->setObjectName("PristupGrid");
  PristupGrid->verticalHeader()->hide();
  PristupGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  PristupGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
  PristupGrid->setEditTriggers(QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
  PristupGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  PristupGrid->installEventFilter(this);

  SearchEdit = new QLineEdit(this);
  SearchEdit->setObjectName("SearchEdit");
  SearchEdit->hide();
  SearchEdit->installEventFilter(this);
  connect(SearchEdit, &QLineEdit::textChanged, this, &AccessGridDialog::SearchEditChange);
}

AccessListDialog::AccessListDialog(QWidget* parent, const char* objectName, int width,
                                   int hiddenColumn)
    : AccessGridDialog(parent, objectName, hiddenColumn) {
  setWindowTitle("Přístupové kódy");
  resize(width, 520);
}

void AccessListDialog::BuildListFrame() {
  BuildGrid();

  auto button = [this](QPushButton*& b, const char* name, const QString& caption,
                       const std::function<void()>& slot) {
    b = new QPushButton(caption, this);
    b->setObjectName(name);
    // Qt makes push buttons in a dialog auto-default, so Enter in the search field could press one
    // of them; this turns that off.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
  };
  // Virtual slots: the lambdas reach the form's own handlers.
  button(OKButton, "OKButton", "&OK", [this] { OKButtonClick(); });
  button(BitBtn2, "BitBtn2", "Zrušit", [this] { reject(); });
  button(AddBtn, "AddBtn", "Přidat", [this] { AddBtnClick(); });
  button(RemoveBtn, "RemoveBtn", "Odebrat", [this] { RemoveBtnClick(); });
  button(PrilozBtn, "PrilozBtn", "Přiložená", [this] { PrilozBtnClick(); });
  button(UpBtn, "UpBtn", QString::fromUtf8("▲"), [this] { UpBtnClick(); });
  button(DownBtn, "DownBtn", QString::fromUtf8("▼"), [this] { DownBtnClick(); });
  button(HeslaBtn, "HeslaBtn", "Hesla", [this] { HeslaBtnClick(); });
  button(NajitBtn, "NajitBtn", "Najít", [this] { NajitBtnClick(); });
  button(SaveBtn, "SaveBtn", "Uložit", [this] { SaveBtnClick(); });
  button(OpenBtn, "OpenBtn", "Otevřít", [this] { OpenBtnClick(); });
  button(BitBtn6, "BitBtn6", "Nápověda", [this] { BitBtn6Click(); });

  auto* left = new QVBoxLayout;
  left->addWidget(PristupGrid, 1);
  left->addWidget(SearchEdit);
  auto* right = new QVBoxLayout;
  for (QPushButton* b : {AddBtn, RemoveBtn, PrilozBtn, UpBtn, DownBtn, HeslaBtn, NajitBtn, SaveBtn,
                         OpenBtn, BitBtn6})
    right->addWidget(b);
  right->addStretch(1);
  right->addWidget(OKButton);
  right->addWidget(BitBtn2);
  auto* all = new QHBoxLayout(this);
  all->addLayout(left, 1);
  all->addLayout(right);
}

void AccessGridDialog::BindModel(QAbstractItemModel* model, QAbstractItemDelegate* delegate,
                                 const std::vector<int>& widths) {
  PristupGrid->setModel(model);
  PristupGrid->setItemDelegate(delegate);
  // The model has to be set by now, because widths and hiding apply to the header sections it
  // brings. Columns past the end of `widths` keep their default width.
  for (size_t c = 0; c < widths.size(); ++c) PristupGrid->setColumnWidth(int(c), widths[c]);
  PristupGrid->setColumnHidden(hiddenColumn_, true);
}

// Goes by the current cell, not the selection, so with several cells selected it still gives one
// row. A view row at or past RowCount() gives -1, so callers can use the result as an index into
// the data.
int AccessGridDialog::SelectedRow() const {
  const QModelIndex i = PristupGrid->currentIndex();
  return i.isValid() && i.row() < RowCount() ? i.row() : -1;
}

int AccessGridDialog::SelectedColumn() const {
  const QModelIndex i = PristupGrid->currentIndex();
  return i.isValid() ? i.column() : -1;
}

void AccessGridDialog::SelectCell(int row, int column) {
  if (row < 0 || row >= RowCount()) return;
  const QModelIndex i = PristupGrid->model()->index(row, column);
  PristupGrid->setCurrentIndex(i);
  PristupGrid->scrollTo(i);
}

// A focused widget inside the grid is taken for an open cell editor. Moving the focus to the grid
// makes a standard Qt delegate commit the text and close the editor, so callers do this before
// they read or replace the rows.
void AccessGridDialog::CommitEdit() {
  if (QWidget* w = QApplication::focusWidget();
      w && w != PristupGrid && PristupGrid->isAncestorOf(w))
    PristupGrid->setFocus();
}

// Removes the current row only, even when the selection spans more. The cell is read first because
// Refresh() may reset the model and lose it. Removing row 4 of 5 selects min(4, 3) = 3, the new
// last row; removing the only row gives -1, which SelectCell() ignores.
void AccessGridDialog::RemoveBtnClick() {
  const int row = SelectedRow();
  if (row < 0) return;
  const int column = SelectedColumn();
  RemoveRowAt(row);
  Refresh();
  SelectCell(std::min(row, RowCount() - 1), column);
}

void AccessListDialog::UpBtnClick() {
  const int row = SelectedRow();
  const int column = SelectedColumn();
  // With nothing selected `row` is -1, and MoveRow() has to refuse it, as MoveRowUp() does for
  // every row below 1. After true, row - 1 is therefore a valid row.
  if (!MoveRow(row, true)) return;
  Refresh();
  SelectCell(row - 1, column);
}

void AccessListDialog::DownBtnClick() {
  const int row = SelectedRow();
  const int column = SelectedColumn();
  if (!MoveRow(row, false)) return;
  Refresh();
  SelectCell(row + 1, column);
}

void AccessGridDialog::NajitBtnClick() {
  if (SearchEdit->isVisible()) {
    SearchEdit->hide();
    return;
  }
  // The text of the previous search is still there, and showing the field searches nothing; only a
  // change of the text does.
  SearchEdit->show();
  SearchEdit->setFocus();
}

// Searches again at each change of the text. FindInRows() tests the starting cell too, so when "1"
// has landed on a cell holding "12", typing the 2 stays there, unless that cell is in column 0.
void AccessGridDialog::SearchEditChange() {
  const std::string text = SearchEdit->text().toStdString();
  // Like the old text search, an empty text is found nowhere.
  if (text.empty()) return;
  int row = SelectedRow();
  // The current cell can be deselected, for instance by Ctrl+click. Row -1 then makes FindInRows()
  // start at row 0, column 1.
  if (!PristupGrid->selectionModel()->isSelected(PristupGrid->currentIndex())) row = -1;
  if (const auto cell = FindText(text, row, SelectedColumn()))
    SelectCell(cell->first, cell->second);
}

bool AccessGridDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PristupGrid && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
      SearchEdit->show();
      SearchEdit->setFocus();
      return true;
    }
  }
  if (watched == SearchEdit) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      // Escape is consumed here, as otherwise it would go on to the dialog and close it.
      SearchEdit->hide();
      PristupGrid->setFocus();
      return true;
    }
    if (event->type() == QEvent::FocusOut) SearchEdit->hide();
  }
  return PlacedDialog::eventFilter(watched, event);
}

void AccessListDialog::PrintList(QPagedPaintDevice& device) {
  QPainter p(&device);
  // One painter stays active on the device for the whole list; PaintPages() calls the callback to
  // move to a new page.
  PaintPages(p, device, device.width(), device.height(), [&device] { device.newPage(); });
}

// The menu belongs to `owner`, which is also the context of the connections, so they end with it.
// An empty `presented` or `print` leaves its items out.
QMenu* BuildAccessGridMenu(QWidget* owner, const AccessGridMenu& actions,
                           std::array<QAction*, 3>& modeItems) {
  auto* menu = new QMenu(owner);
  menu->setObjectName("PopupMenu1");
  menu->addAction("Přidat", owner, actions.add);
  menu->addAction("Odstranit", owner, actions.remove);
  if (actions.presented) menu->addAction("Přiložená", owner, actions.presented);
  if (actions.print) menu->addAction("Přidat poslední");  // no action
  menu->addAction("Obnovit", owner, actions.refresh);
  menu->addAction("Vymazat seznam", owner, actions.clear);
  if (actions.print) menu->addAction("Vytisknout", owner, actions.print);
  menu->addAction("Nastavit sloupec", owner, actions.setColumn);
  QMenu* zobrazit = menu->addMenu("Zobrazit jako");
  auto* group = new QActionGroup(owner);
  const char* modes[] = {"Hardwarové ID", "Dvě čísla (3 byty)", "Desítkové číslo (4 byty)"};
  for (int m = 0; m < 3; ++m) {
    QAction* a = zobrazit->addAction(modes[m]);
    a->setCheckable(true);
    a->setChecked(m == 0);
    group->addAction(a);
    // The callback is copied into the lambda because `actions` is only a reference and may be gone
    // when the item is clicked.
    QObject::connect(a, &QAction::triggered, owner, [mode = actions.mode, m] { mode(m); });
    modeItems[size_t(m)] = a;
  }
  QMenu* sort = menu->addMenu("Setřítit podle");
  for (const auto& [title, run] : actions.sorts) sort->addAction(title, owner, run);
  // The grid shows the converted codes again once the menu is gone.
  QObject::connect(menu, &QMenu::aboutToHide, owner, actions.refresh);
  return menu;
}

}  // namespace vemo
