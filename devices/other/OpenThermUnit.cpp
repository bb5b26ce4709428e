/*
 * Edits the command list of an OpenTherm gateway in a grid and plugs that device type into the
 * main window's device handling. The cell texts are the working copy: showing an entry, reading
 * the device and opening a settings file all fill the grid, while Změnit checks the texts and
 * moves them into the entry's record. Both ways of writing to the device encode that record, not
 * the grid. Grid signals keep the hint label in step with the current row. The registration at the
 * end hands the main window callbacks that work on the same record and image functions as the
 * form.
 */
#include "devices/other/OpenThermUnit.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "buslink/QtFormControls.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/DeviceRegistry.h"
#include "platform/IniFile.h"

namespace vemo {

FormRef<TOpenThermForm> OpenThermForm;

namespace {

constexpr const char* kReadFailedText = "Chyba při načítání dat z EEPROM";
constexpr const char* kClearQuestion = "Opravdy smazat seznam?";

// Depends on the enum order: the five flag columns from kOTColCist (1) to kOTColOdeslat (5) must
// stay adjacent, or painting, clicking and item flags pick the wrong cells.
bool IsCheckColumn(int col) {
  return col >= kOTColCist && col <= kOTColOdeslat;
}

// With ItemIsEnabled as its sole flag, a title can be neither selected nor edited, although it is
// an ordinary cell of row 0.
QTableWidgetItem* TitleItem(QWidget* form, const char* text) {
  auto* item = new QTableWidgetItem(QString::fromUtf8(text));
  item->setFlags(Qt::ItemIsEnabled);
  item->setBackground(form->palette().button());
  return item;
}

}  // namespace

// --- the grid's delegate

namespace {

QStringList DataNames() {
  QStringList names;
  for (const TDataMap& m : DataMap) names << QString::fromUtf8(m.Name);
  return names;
}

}  // namespace

OpenThermGridDelegate::OpenThermGridDelegate(QObject* parent)
    : PickListDelegate(kOTColPrikaz, DataNames(), parent) {}

// Titles and text columns go to the stock painting. A flag cell is drawn in two layers, first the
// item background with its selection state, then a check box on top.
void OpenThermGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  if (index.row() == 0 || !IsCheckColumn(index.column())) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem bg = option;
  initStyleOption(&bg, index);
  // Without this the cell's "1" or "0" would be drawn beside the box.
  bg.text.clear();
  QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &bg, painter, option.widget);
  QStyleOptionButton box;
  // The style supplies the size of the indicator; the next line moves it to the middle of the
  // cell.
  box.rect = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, option.widget);
  box.rect.moveCenter(option.rect.center());
  // Exactly "1" shows as checked, so an empty cell or any other text appears unchecked.
  box.state = QStyle::State_Enabled |
              (index.data().toString() == "1" ? QStyle::State_On : QStyle::State_Off);
  style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
}

// --- the form

TOpenThermForm::TOpenThermForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("OpenThermForm");
  setWindowTitle("OpenTherm");
  resize(720, 420);
  FormCreate();
  // The widget pointers stay null until BuildContent has run.
  Content.Start([this] { BuildContent(); });
}

void TOpenThermForm::BuildContent() {
  auto* idLabel = new QLabel(QString::fromUtf8("ID/Číslo (1-250)"), this);
  IDEdit = new QLineEdit(this);
  IDEdit->setObjectName("IDEdit");
  IDEdit->setMaximumWidth(80);
  idLabel->setBuddy(IDEdit);

  PrikazySG = StringGrid(this, "PrikazySG", 1, kOTColumns, 1, 0, {0, 0, 560, 300});
  // Titles occupy grid row 0, so data rows count from 1 and rowCount() is one more than the number
  // of commands.
  for (int c = 0; c < kOTColumns; ++c)
    PrikazySG->setItem(0, c, TitleItem(this, kOpenThermTitles[size_t(c)].c_str()));
  PrikazySG->setSelectionMode(QAbstractItemView::SingleSelection);
  PrikazySG->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  PrikazySG->verticalHeader()->setDefaultSectionSize(22);
  for (int c = kOTColCist; c <= kOTColOdeslat; ++c) PrikazySG->setColumnWidth(c, 52);
  // Replaces the 52 the loop above has just given this column.
  PrikazySG->setColumnWidth(kOTColOdeslat, 64);
  PrikazySG->setColumnWidth(kOTColCas, 40);
  PrikazySG->setColumnWidth(kOTColHodnota, 90);
  auto* delegate = new OpenThermGridDelegate(PrikazySG);
  PrikazySG->setItemDelegate(delegate);
  // The grid's own resize events arrive in eventFilter, which refits the command column.
  PrikazySG->installEventFilter(this);

  NapovedaKHodnote = new QLabel(QString::fromUtf8("Nápověda k hodnotě"), this);
  NapovedaKHodnote->setObjectName("NapovedaKHodnote");

  auto button = [this](const char* caption, const char* name, const char* hint = "") {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(name);
    if (*hint) b->setToolTip(QString::fromUtf8(hint));
    return b;
  };
  AddButton = button("+", "AddButton", "Přidat řádek");
  RemoveButton = button("-", "RemoveButton", "Odstranit řádek");
  ClearButton = button("X", "ClearButton", "Vymazat seznam");
  ZmenitButton = button("Změnit", "ZmenitButton");
  ReadButton = button("Přečíst", "ReadButton");
  WriteButton = button("Zapsat", "WriteButton");
  SaveButton = button("Uložit", "SaveButton");
  OpenButton = button("Otevřít", "OpenButton");
  ExistButton = button("Existuje", "ExistButton");

  auto* idRow = new QHBoxLayout;
  idRow->addWidget(idLabel);
  idRow->addWidget(IDEdit);
  idRow->addStretch();
  auto* gridButtons = new QHBoxLayout;
  for (QPushButton* b : {AddButton, RemoveButton, ClearButton}) {
    b->setFixedWidth(32);
    gridButtons->addWidget(b);
  }
  gridButtons->addWidget(NapovedaKHodnote, 1);
  auto* left = new QVBoxLayout;
  left->addLayout(idRow);
  left->addWidget(PrikazySG, 1);
  left->addLayout(gridButtons);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b :
       {ZmenitButton, ReadButton, WriteButton, SaveButton, OpenButton, ExistButton})
    buttons->addWidget(b);
  buttons->addStretch();
  auto* top = new QHBoxLayout(this);
  top->addLayout(left, 1);
  top->addLayout(buttons);

  connect(ZmenitButton, &QPushButton::clicked, this, &TOpenThermForm::ZmenitButtonClick);
  connect(ReadButton, &QPushButton::clicked, this, &TOpenThermForm::ReadButtonClick);
  connect(WriteButton, &QPushButton::clicked, this, &TOpenThermForm::WriteButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TOpenThermForm::SaveButtonClick);
  connect(OpenButton, &QPushButton::clicked, this, &TOpenThermForm::OpenButtonClick);
  connect(ExistButton, &QPushButton::clicked, this, &TOpenThermForm::ExistButtonClick);
  connect(AddButton, &QPushButton::clicked, this, &TOpenThermForm::AddButtonClick);
  connect(RemoveButton, &QPushButton::clicked, this, &TOpenThermForm::RemoveButtonClick);
  connect(ClearButton, &QPushButton::clicked, this, &TOpenThermForm::ClearButtonClick);
  connect(PrikazySG, &QTableWidget::cellClicked, this, &TOpenThermForm::PrikazySGCellClick);
  connect(PrikazySG, &QTableWidget::currentCellChanged, this, [this] { PrikazySGClick(); });
  // Fires for every cell text that changes, so it is narrowed to the command cell of the current
  // row, the one cell the hint depends on.
  connect(PrikazySG, &QTableWidget::cellChanged, this, [this](int row, int col) {
    if (col == kOTColPrikaz && row == PrikazySG->currentRow()) PrikazySGClick();
  });
  connect(delegate, &OpenThermGridDelegate::PickListSelect, this, &TOpenThermForm::PrikazySGClick);
}

void TOpenThermForm::FormCreate() {
  Commands.FormCreate();
}

void TOpenThermForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
  PrikazySGResize();
}

// The event is passed on after the refit, so the grid still handles its own resize.
bool TOpenThermForm::eventFilter(QObject* o, QEvent* e) {
  if (o == PrikazySG && e->type() == QEvent::Resize) PrikazySGResize();
  return QWidget::eventFilter(o, e);
}

// Takes column before row, the reverse of QTableWidget::item. A cell without an item reads as
// empty text.
QString TOpenThermForm::Cell(int col, int row) const {
  const QTableWidgetItem* item = PrikazySG->item(row, col);
  return item ? item->text() : QString();
}

// Creates the item on first use and reuses it later, so the flags are chosen once. Cells outside
// the flag columns keep Qt's default flags and remain editable.
void TOpenThermForm::SetCell(int col, int row, const QString& text) {
  QTableWidgetItem* item = PrikazySG->item(row, col);
  if (!item) {
    item = new QTableWidgetItem;
    // Check boxes change by a click, not by typing.
    if (IsCheckColumn(col)) item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    PrikazySG->setItem(row, col, item);
  }
  item->setText(text);
}

// Grid row r lands at index r - 1; the title row is left out. Texts are taken as they stand, with
// no check.
std::vector<OpenThermRow> TOpenThermForm::Rows() const {
  std::vector<OpenThermRow> rows;
  for (int r = 1; r < PrikazySG->rowCount(); ++r) {
    OpenThermRow row;
    for (int c = 0; c < kOTColumns; ++c) row[size_t(c)] = Cell(c, r).toStdString();
    rows.push_back(std::move(row));
  }
  return rows;
}

void TOpenThermForm::SetRows(const std::vector<OpenThermRow>& rows) {
  // Filling the cells would otherwise emit cellChanged for each of them. As the selection signals
  // are silenced too, the hint is refreshed by hand at the end.
  const QSignalBlocker block(PrikazySG);
  // Shrinking to the title row first discards the old items, so each cell is built afresh by
  // SetCell. Three commands then give a row count of 4.
  PrikazySG->setRowCount(1);
  PrikazySG->setRowCount(int(rows.size()) + 1);
  for (size_t i = 0; i < rows.size(); ++i)
    for (int c = 0; c < kOTColumns; ++c)
      SetCell(c, int(i) + 1, QString::fromStdString(rows[i][size_t(c)]));
  PrikazySGClick();
}

void TOpenThermForm::ShowRecord(const TOpenTherm& r) {
  SetRows(OpenThermToRows(r));
}

void TOpenThermForm::AddButtonClick() {
  // The count before growth is the index of the new row: with just the titles present it is 1.
  const int row = PrikazySG->rowCount();
  PrikazySG->setRowCount(row + 1);
  const OpenThermRow cells = NewOpenThermRow();
  for (int c = 0; c < kOTColumns; ++c) SetCell(c, row, QString::fromStdString(cells[size_t(c)]));
}

void TOpenThermForm::RemoveButtonClick() {
  const int row = PrikazySG->currentRow();
  // currentRow() is -1 when nothing is current, and row 0 holds the titles; neither may be
  // removed.
  if (row >= 1 && row < PrikazySG->rowCount()) PrikazySG->removeRow(row);
  PrikazySGClick();
}

void TOpenThermForm::ClearButtonClick() {
  if (Ui().MessageBox(MsgKind::Warning, kClearQuestion, mbYes | mbNo) != mbYes) return;
  PrikazySG->setRowCount(1);
  PrikazySGClick();
}

// Flips the cell between "1" and "0"; any text other than "1" counts as unchecked and becomes "1".
// The partner column is adjusted before the hint is refreshed.
void TOpenThermForm::PrikazySGCellClick(int row, int col) {
  if (row >= 1 && IsCheckColumn(col)) {
    const bool checked = Cell(col, row) != "1";
    SetCell(col, row, checked ? "1" : "0");
    PrikazySGCheckboxToggled(col, row, checked);
  }
  PrikazySGClick();
}

// Gives the partner the opposite state, so a click leaves exactly one of the pair set. Clearing
// "RAM" sets "EE" to "1", for instance. A column without a partner yields -1 and changes nothing
// else.
void TOpenThermForm::PrikazySGCheckboxToggled(int col, int row, bool checked) {
  const int other = PairedColumn(col);
  if (other >= 0) SetCell(other, row, checked ? "0" : "1");
}

// Falls back to the general text when no data row is current, which includes the title row and an
// emptied grid.
void TOpenThermForm::PrikazySGClick() {
  const int row = PrikazySG->currentRow();
  std::string hint = "Nápověda k hodnotě";
  if (row >= 1 && row < PrikazySG->rowCount())
    hint = CommandCellHint(Cell(kOTColPrikaz, row).toStdString());
  NapovedaKHodnote->setText(QString::fromStdString(hint));
}

// The command column takes the width the others leave. With the widths from BuildContent they need
// 4 * 52 + 64 + 40 + 90 = 402, so a viewport of 560 leaves 158. A viewport narrower than the
// others gives 0 instead of a negative width.
void TOpenThermForm::PrikazySGResize() {
  int others = 0;
  for (int c = 1; c < kOTColumns; ++c) others += PrikazySG->columnWidth(c);
  PrikazySG->setColumnWidth(kOTColPrikaz, std::max(0, PrikazySG->viewport()->width() - others));
}

// The ID and all rows are checked before anything is stored, so a failed check leaves the entry as
// it was. Rows are collected in a local list that replaces the record in one step.
void TOpenThermForm::ZmenitButtonClick() {
  TZarizeni* e = Commands.BeginZmenit();
  if (!e) return;
  int32_t newId = 0;
  if (!ReadFormId(IDEdit->text().toStdString(), Commands.SelectedIndex(), newId)) return;
  TOpenTherm r;
  // The reported row already counts from 1 like the grid's, so it is used without an offset to put
  // the cursor on the failing cell.
  if (!ReadOpenThermRows(Rows(), r, [this](int32_t row, int32_t col) {
        PrikazySG->setCurrentCell(row, col);
        PrikazySG->setFocus();
      }))
    return;
  *e->Record<TOpenTherm>() = std::move(r);
  // The new ID is passed along separately; at this point the entry still holds its old one.
  Commands.Accept(*e, newId);
}

// Fills the grid from the device but leaves the entry's record alone; Změnit is needed to take the
// commands over.
void TOpenThermForm::ReadButtonClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  const int32_t id = e->ID;
  // A copy: a password typed at the prompt serves this read only.
  std::string password = e->HesloCfg;
  if (!Commands.Enter(id, kOpenThermType, password)) return;
  Progress().SetTitle(kOpenThermFormKind.readCaption);
  std::vector<uint8_t> image;
  const bool read = ReadOpenThermImage(id, image);
  // Done before the result is tested, so a failed read also leaves the form enabled and the
  // progress display hidden when the error box opens.
  setEnabled(true);
  Progress().Hide();
  if (!read) {
    Ui().MessageBox(MsgKind::Error, kReadFailedText, mbAbort);
    return;
  }
  ShowRecord(DecodeOpenTherm(image));
}

void TOpenThermForm::WriteButtonClick() {
  // The image comes from the entry's record, so grid edits reach the device through the Změnit
  // step passed as the first callback.
  Commands.Write([this] { ZmenitButtonClick(); },
                 [](const TZarizeni& e) { return EncodeOpenTherm(*e.Record<TOpenTherm>(), e.ID); });
}

// Saves the raw cell texts without the checks of Změnit, so an unfinished list can be stored too.
void TOpenThermForm::SaveButtonClick() {
  Commands.SaveSettingsFile([&](IniFile& ini) { SaveOpenThermSettings(ini, Rows()); }, true);
}

void TOpenThermForm::OpenButtonClick() {
  // Loaded rows go to the grid alone; the entry's record changes at the next Změnit.
  Commands.OpenSettingsFile([&](const IniFile& ini) { SetRows(LoadOpenThermSettings(ini)); },
                            // Any file of the kind holds its first row.
                            [](IniFile& ini) { SaveOpenThermSettings(ini, {OpenThermRow{}}); });
}

void TOpenThermForm::ExistButtonClick() {
  Commands.Existuje();
}

// --- the family

namespace {

bool WriteOpenThermEntry(int32_t index) {
  TZarizeni& e = Devices()[size_t(index)];
  const TOpenTherm* r = e.Record<TOpenTherm>();
  if (!r) return false;
  const std::vector<uint8_t> image = EncodeOpenTherm(*r, e.ID);
  const int32_t size = int32_t(image.size());
  const int32_t written = WriteDeviceEeprom(e.ID, e.ID, 0, size, kFormBlock, image.data());
  // A count short of the image size means failure. As the image starts at address 0, that count is
  // also the address where writing stopped, and the message reports it as such.
  if (written != size) return WriterFailed(AtAddressText(kWriteToEepromAtText, written), true);
  return true;
}

}  // namespace

void RegisterOpenThermFamily() {
  DeviceFamily f;
  f.name = "TOpenTherm";
  f.typeCodes = {kOpenThermType};
  f.newRecord = [](int32_t) { return MakeRecord<TOpenTherm>(); };
  f.emptyRecord = [](int32_t) { return MakeRecord<TOpenTherm>(); };
  // Leaves the raw image in data.Image.Eeprom, where the decode callback below picks it up. The
  // two must agree on that field.
  f.read = [](int32_t, int32_t id, int32_t, DeviceReadData& data) {
    return ReadOpenThermImage(id, data.Image.Eeprom);
  };
  f.decode = [](TZarizeni& e, int32_t, const DeviceReadData& data, std::string&) {
    // An entry without a record of this type is passed over.
    if (TOpenTherm* r = e.Record<TOpenTherm>()) *r = DecodeOpenTherm(data.Image.Eeprom);
  };
  f.write = WriteOpenThermEntry;
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    SaveOpenThermProject(e, ini, s);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    LoadOpenThermProject(e, ini, s);
  };
  f.form = "TOpenThermForm";
  f.showForm = [](TZarizeni& e, int32_t) {
    if (!OpenThermForm) return;
    OpenThermForm->IDEdit->setText(QString::number(e.ID));
    // The ID is shown even if the entry has no such record; the grid then keeps its previous rows.
    if (const TOpenTherm* r = e.Record<TOpenTherm>()) OpenThermForm->ShowRecord(*r);
    OpenThermForm->show();
  };
  f.hideForm = [] {
    if (OpenThermForm) OpenThermForm.Raw()->hide();
  };
  RegisterDeviceFamily(std::move(f));
}

}  // namespace vemo
