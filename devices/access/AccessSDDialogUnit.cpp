/*
 * Runs the commands of a memory-card access-list editor: building its controls and menus, file
 * import and export, the panel callbacks, the row check and the editing of parameter and sound
 * cells. Handlers change the rows through virtual hooks and then call Refresh(), because the model
 * isn't told of such changes; single cells go through the model in SetCellTyped() instead. The
 * menu handlers work on the current cell, which a right click sets before its menu opens.
 * BuildSDFrame() has to come before BindColumns(), and BuildMenus() before the menus are used.
 */
#include "devices/access/AccessSDDialogUnit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QLineEdit>
#include <QVBoxLayout>
#include <filesystem>

#include "buslink/HelpUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/Ports.h"
#include "controls/QtScrollBody.h"
#include "devices/access/ImportReport.h"
#include "platform/SafeFile.h"

namespace vemo {

AccessSDDialog::AccessSDDialog(QWidget* parent, const char* objectName, const char* unitName,
                               AccessSDColumns columns)
    : AccessGridDialog(parent, objectName, columns.hidden),
      unitName_(unitName),
      columns_(columns) {
  setWindowTitle("Přístupy na SD kartě");
  ResizeWithinScreen(this, 920, 560);
}

// The grid and search field come first, since the connections and the layout below use them.
void AccessSDDialog::BuildSDFrame() {
  BuildGrid();
  QFont f = PristupGrid->font();
  f.setPixelSize(13);
  PristupGrid->setFont(f);

  auto button = [this](QPushButton*& b, const char* name, const QString& caption,
                       const QString& hint, const std::function<void()>& slot) {
    b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    if (!hint.isEmpty()) b->setToolTip(hint);
    connect(b, &QPushButton::clicked, this, slot);
  };
  // Virtual slots: the lambdas reach the editor's own handlers.
  button(AddBtn, "AddBtn", "Přidat", {}, [this] { AddBtnClick(); });
  button(RemoveBtn, "RemoveBtn", "Odebrat", {}, [this] { RemoveBtnClick(); });
  button(PrilozenaBtn, "PrilozenaBtn", "Přiložená", {}, [this] { PrilozenaBtnClick(); });
  button(NajitBtn, "NajitBtn", "Najít", {}, [this] { NajitBtnClick(); });
  button(KontrolaBtn, "KontrolaBtn", "Kontrola", {}, [this] { KontrolaBtnClick(); });
  button(OpenBtn, "OpenBtn", "Otevřít", "Otevře jeden soubor nebo strukturu",
         [this] { OpenBtnClick(); });
  button(SaveBtn, "SaveBtn", "Uložit", "Uloží jeden soubor nebo strukturu pro SD kartu",
         [this] { SaveBtnClick(); });
  button(ReadSDBtn, "ReadSDBtn", "Přečíst z SD", "Přečte hlavní soubor z SD karty",
         [this] { ReadSDBtnClick(); });
  button(WriteSDBtn, "WriteSDBtn", "Zapsat na SD", "Zapíše hlavní soubor na SD kartu",
         [this] { WriteSDBtnClick(); });
  button(HelpBtn, "HelpBtn", "Help", {}, [this] { HelpBtnClick(); });
  button(CloseBtn, "CloseBtn", "&Zavřít", {}, [this] { CloseBtnClick(); });

  // The position arrives in the coordinates of the grid's viewport, which is why GridContextMenu()
  // maps it through the viewport and not through the grid.
  connect(PristupGrid, &QWidget::customContextMenuRequested, this,
          &AccessSDDialog::GridContextMenu);
  connect(PristupGrid, &QAbstractItemView::clicked, this, &AccessSDDialog::GridCellClick);

  auto* left = new QVBoxLayout;
  left->addWidget(PristupGrid, 1);
  left->addWidget(SearchEdit);
  auto* right = new QVBoxLayout;
  for (QPushButton* b : {AddBtn, RemoveBtn, PrilozenaBtn, NajitBtn, KontrolaBtn, OpenBtn, SaveBtn,
                         ReadSDBtn, WriteSDBtn, HelpBtn})
    right->addWidget(b);
  right->addStretch(1);
  right->addWidget(CloseBtn);
  auto* all = new QHBoxLayout(this);
  all->addLayout(left, 1);
  all->addLayout(right);
}

void AccessSDDialog::BindColumns(QAbstractItemModel* model, QAbstractItemDelegate* delegate,
                                 const std::vector<int>& widths) {
  BindModel(model, delegate, widths);
}

void AccessSDDialog::BuildMenus(const std::vector<std::string>& sortTitles) {
  // Filled by position, so the order has to follow the members of AccessGridMenu. The empty fifth
  // entry is `print`, which drops both "Přidat poslední" and "Vytisknout"; the empty `sorts` is
  // filled below, title c sorting column c.
  AccessGridMenu actions{[this] { AddBtnClick(); },           [this] { RemoveBtnClick(); },
                         [this] { ObnovitClick(); },          [this] { VymazatClick(); },
                         {},                                  [this] { NastavitSloupecClick(); },
                         [this](int m) { ZobrazitClick(m); }, {},
                         [this] { PrilozenaBtnClick(); }};
  for (size_t c = 0; c < sortTitles.size(); ++c)
    actions.sorts.push_back(
        {QText(sortTitles[c]), [this, c = int(c)] { SortClick(c); }});
  PopupMenu1 = BuildAccessGridMenu(this, actions, ZobrazitItems);
  SoundMenu = new QMenu(this);
  SoundMenu->setObjectName("SoundMenu");
  SoundMenu->addAction("Nastavit sloupec", this, &AccessSDDialog::NastavitSloupecClick);
}

// The caller has to store the result in ParamMenu for a right click to offer it. The last item
// isn't checkable, and that is how the loops over the menu's actions tell it from the parameter
// bits.
QMenu* AccessSDDialog::MakeParamMenu(const char* objectName,
                                     const std::vector<std::pair<const char*, uint32_t>>& bits) {
  auto* menu = new QMenu(this);
  menu->setObjectName(objectName);
  for (const auto& [name, bit] : bits) {
    QAction* a = menu->addAction(name);
    a->setCheckable(true);
    a->setData(bit);
    connect(a, &QAction::triggered, this, &AccessSDDialog::ParamItemClick);
  }
  menu->addAction("Nastavit sloupec", this, &AccessSDDialog::NastavitSloupecClick);
  return menu;
}

void AccessSDDialog::CloseBtnClick() {
  // Without this, text still in an open cell editor might not reach the rows before the dialog
  // closes.
  CommitEdit();
  done(mrOk);
}

void AccessSDDialog::HelpBtnClick() {
  OpenHelpFile(this, HelpPage);
}

void AccessSDDialog::OpenBtnClick() {
  // The dialog gets the address of this variable, so the filter chosen there can come back in it
  // and tell Import() which format to read.
  int filter = 1;
  FileDialogRequest req;
  req.title = "Otevřít";
  req.filter = OpenFilters();
  req.defaultExt = "csv";
  req.filterIndex = &filter;
  std::string path;
  if (!Ui().OpenFileDialog(req, path)) return;
  Import(filter, path);
  Refresh();
}

void AccessSDDialog::SaveBtnClick() {
  // Export() works from the rows, so a cell still being edited has to be written to them first.
  CommitEdit();
  int filter = 1;
  FileDialogRequest req;
  req.title = "Uložit";
  req.filter = SaveFilters();
  req.defaultExt = "csv";
  req.filterIndex = &filter;
  std::string path;
  if (!Ui().SaveFileDialog(req, path)) return;
  Export(filter, path);
}

// CallReadSD() is false only when no callback is set; a failed read has to be reported by the
// callback itself. The open editor is closed first so that its old text can't land in the rows
// just read.
void AccessSDDialog::ReadSDBtnClick() {
  CommitEdit();
  if (!CallReadSD()) {
    Ui().MessageBox(MsgKind::Error,
                    "Vnitřní chyba přiřazení funkce PrecistSD v " + unitName_ + ".ReadSDBtnClick",
                    mbOK);
    return;
  }
  Refresh();
}

void AccessSDDialog::WriteSDBtnClick() {
  CommitEdit();
  // As in reading, false means a missing callback and says nothing about whether the card was
  // written.
  if (!CallWriteSD())
    Ui().MessageBox(MsgKind::Error,
                    "Vnitřní chyba programu, přiřazení funkce ZapsatSD v " + unitName_ +
                        ".WriteSDBtnClick",
                    mbOK);
}

// Shows one fault at a time and moves to its cell once the message is closed; when CheckRows()
// finds nothing, no message appears.
void AccessSDDialog::KontrolaBtnClick() {
  CommitEdit();
  if (const auto fault = CheckRows()) {
    Ui().MessageBox(MsgKind::Error, fault->message, mbOK);
    SelectCell(fault->row, fault->column);
  }
}

void AccessSDDialog::ObnovitClick() {
  RedisplayRows();
  Refresh();
}

void AccessSDDialog::VymazatClick() {
  ClearRows();
  Refresh();
}

void AccessSDDialog::NastavitSloupecClick() {
  const int row = SelectedRow();
  const int column = SelectedColumn();
  if (row < 0 || column < 0) return;
  SetColumnRows(row, column);
  Refresh();
  // Refresh() resets the model, so the cell is selected again and another column command can
  // follow at once.
  SelectCell(row, column);
}

void AccessSDDialog::SortClick(int column) {
  SortRows(column);
  Refresh();
}

// `mode` has to be 0 to 2: it indexes ZobrazitItems and is cast straight to CodeDisplay. The mode
// is set before ObnovitClick() so that the rows are redisplayed in it. setChecked() doesn't emit
// triggered, so ticking the item doesn't call this again.
void AccessSDDialog::ZobrazitClick(int mode) {
  SetMode(CodeDisplay(mode));
  ZobrazitItems[size_t(mode)]->setChecked(true);
  ObnovitClick();
}

// Rebuilds the whole parameter value from the ticks of the menu the clicked item belongs to, or of
// ParamMenu when there is no sender. Qt has already toggled the item by now, so ticks on items
// with bits 1 and 4 give 5. The value goes to the current cell, which GridContextMenu() left on
// the parameter column.
void AccessSDDialog::ParamItemClick() {
  auto* menu = qobject_cast<QMenu*>(sender() ? sender()->parent() : nullptr);
  if (!menu) menu = ParamMenu;
  if (!menu) return;
  uint32_t bits = 0;
  for (QAction* a : menu->actions())
    if (a->isCheckable() && a->isChecked()) bits |= a->data().toUInt();
  const int row = SelectedRow();
  if (row >= 0) SetCellTyped(row, SelectedColumn(), ParamToCell(bits));
}

void AccessSDDialog::GridContextMenu(const QPoint& pos) {
  const QModelIndex at = PristupGrid->indexAt(pos);
  // The clicked cell becomes current before the menu is chosen, because both the choice below and
  // the menu's handlers go by the current cell.
  if (at.isValid()) PristupGrid->setCurrentIndex(at);
  const QPoint global = PristupGrid->viewport()->mapToGlobal(pos);
  const int row = SelectedRow();
  const int column = SelectedColumn();
  if (column == columns_.param && row >= 0) {
    if (!ParamMenu) return;
    // CellText() indexes the rows directly; `row` is in range here because SelectedRow() gives -1
    // for anything past the data.
    const uint32_t bits = ParamFromCell(CellText(row, column));
    for (QAction* a : ParamMenu->actions())
      if (a->isCheckable()) a->setChecked(bits & a->data().toUInt());
    // popup() returns at once, so the ticks have to be set before it. Setting them doesn't write
    // to the cell, as ParamItemClick() listens to triggered only.
    ParamMenu->popup(global);
    return;
  }
  if (columns_.soundMenu && column == columns_.sound && row >= 0) {
    SoundMenu->popup(global);
    return;
  }
  // With no row selected, as in an empty list, the main menu still opens, so a first row can be
  // added from it.
  if (row < 0 || column <= columns_.lastMain) PopupMenu1->popup(global);
}

void AccessSDDialog::GridCellClick(const QModelIndex& index) {
  if (!index.isValid() || index.column() != columns_.sound || index.row() >= RowCount()) return;
  FileDialogRequest req;
  req.title = "Otevřít";
  req.filter = "Zvukové soubory ve formátu WAV (*.wav)";
  req.defaultExt = "wav";
  std::string path;
  if (!Ui().OpenFileDialog(req, path)) return;
  // Only the file name is stored: picking /zvuky/gong.wav puts gong.wav in the cell.
  SetCellTyped(index.row(), index.column(), std::filesystem::path(path).filename().string());
}

// `existing` is the row that already held the card, or negative for a new one. Refresh() comes
// first because it would undo the selection. With 5 rows after adding, row 4 is selected.
void AccessSDDialog::PresentedAdded(int existing) {
  Refresh();
  if (existing >= 0) {
    SelectCell(existing, columns_.code);
    Ui().MessageBox(MsgKind::Warning, "Karta již existuje v seznamu", mbOK);
    return;
  }
  SelectCell(RowCount() - 1, columns_.code);
}

// A negative row or column, as the selection gives when there is none, is ignored.
void AccessSDDialog::SetCellTyped(int row, int column, const std::string& text) {
  if (row < 0 || column < 0) return;
  PristupGrid->model()->setData(PristupGrid->model()->index(row, column), QText(text),
                                Qt::EditRole);
}

// The message is the only sign of a failure; nothing is returned, so the caller carries on either
// way.
void AccessSDDialog::SaveExport(const std::string& path, const std::string& data) {
  if (!SaveFileSafely(path, data, true))
    Ui().MessageBox(MsgKind::Error, SaveFailedText(path), mbOK);
}

void AccessSDDialog::SaveFolderExport(const std::string& path, const std::vector<CardFile>& files) {
  // WriteCardFolder() gives back the path that failed, or nothing when all went well.
  if (const auto failed = WriteCardFolder(CodesFolderBeside(path), files))
    Ui().MessageBox(MsgKind::Error, SaveFailedText(*failed), mbOK);
}

bool AccessSDDialog::ReadImport(const std::string& path, std::string& data) {
  return ReadImportFile(path, data);
}

bool AccessSDDialog::ReadImportFolder(const std::string& path, std::vector<std::string>& files) {
  std::string failed;
  auto read = ReadCardFolder(path, failed);
  if (!read) {
    Ui().MessageBox(MsgKind::Error, "Soubor nelze otevřít: " + failed, mbOK);
    return false;
  }
  // `files` is assigned only here, so after a failed read the caller's list is unchanged.
  files = std::move(*read);
  return true;
}

}  // namespace vemo
