/*
 * Shows a generic device's parameters as a grid and moves them between the grid, the device's
 * record, settings files and the device itself. LoadDeviceDescription decodes a record's memory
 * images into rows; ZmenitButtonClick encodes the rows back into the record, and WriteButtonClick
 * goes through it before sending. Reading works on a temporary record and fills the grid, so the
 * entry's images change only when the rows are accepted. Transfers and password lookups work on an
 * AnyDeviceState, whose device type, ID and rows must be current first; SyncState copies the rows
 * there from the grid. The callbacks at the end offer the same transfers to the device list
 * without the form.
 */
#include "devices/other/AnyDeviceUnit.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "buslink/Hardware.h"
#include "buslink/HelpUnit.h"
#include "devices/other/AnyDeviceServisUnit.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/QtFormText.h"
#include "platform/IniFile.h"
#include "platform/Utf8.h"

namespace vemo {

FormRef<TAnyDeviceForm> AnyDeviceForm;

namespace {

constexpr const char* kSettingsSection = "Parametry";
constexpr const char* kLostPointerText = "Došlo k neočekávané chybě:Ztráta pointeru";
constexpr const char* kResetInitText = "Chyba inicializace";
constexpr const char* kResetFailedText = "Nějak nedošlo k resetu, opakujte ještě jednou";
// The Hodnota item of the access parameter's row: its value is a password.
constexpr int kSecretRole = Qt::UserRole + 1;
// The device's own bytes of a value cell whose bytes are not UTF-8; they go
// back unchanged while the cell shows what it was given.
constexpr int kDeviceBytesRole = Qt::UserRole + 2;

// A value cell's text as the model takes it.
std::string ValueCellText(const QTableWidget* grid, int row) {
  const QTableWidgetItem* item = grid->item(row, TAnyDeviceForm::colHodnota);
  if (!item) return "";
  const QVariant raw = item->data(kDeviceBytesRole);
  if (raw.isValid()) {
    const std::string bytes = raw.toByteArray().toStdString();
    // The stored bytes count only while the cell still shows their text form. Once the user or a
    // settings file changes the text, the comparison fails and the new text is taken, so the role
    // need not be cleared on an edit.
    if (item->text() == Q(DeviceBytesToText(bytes))) return bytes;
  }
  return item->text().toStdString();
}

// The value cells: a pick list for "bit" rows, a masked field for the password.
class HodnotyDelegate : public QStyledItemDelegate {
 public:
  // The grid is the delegate's parent and owns it, so form.Hodnoty must exist before the delegate
  // is made.
  explicit HodnotyDelegate(TAnyDeviceForm& form) : QStyledItemDelegate(form.Hodnoty), form_(form) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // The form decides the editor kind. None returns a null editor, which keeps the cell closed to
    // editing, and Text falls through to Qt's own editor.
    switch (form_.HodnotySelectEditor(index.row(), index.column())) {
      case TAnyDeviceForm::CellEditor::Bit: {
        auto* c = new QComboBox(parent);
        c->addItems({"0", "1"});
        return c;
      }
      case TAnyDeviceForm::CellEditor::Password: {
        auto* e = new QLineEdit(parent);
        e->setEchoMode(QLineEdit::Password);
        return e;
      }
      case TAnyDeviceForm::CellEditor::None:
        return nullptr;
      case TAnyDeviceForm::CellEditor::Text:
        break;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* c = qobject_cast<QComboBox*>(editor)) {
      // findText gives -1 for a value that is neither "0" nor "1"; the list then starts at "0"
      // rather than with no choice.
      const int at = c->findText(index.data(Qt::EditRole).toString());
      c->setCurrentIndex(at < 0 ? 0 : at);
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    if (auto* c = qobject_cast<QComboBox*>(editor)) {
      model->setData(index, c->currentText(), Qt::EditRole);
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }
  // Only the painted text is masked, one bullet per character, so "1234" shows as four bullets.
  // The item keeps the real value, which GridRows and the editor read.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(kSecretRole).toBool())
      option->text = QString(option->text.size(), QChar(0x2022));
  }

 private:
  TAnyDeviceForm& form_;
};

}  // namespace

TAnyDeviceForm::TAnyDeviceForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("AnyDeviceForm");
  setWindowTitle("AnyDeviceForm");
  resize(480, 400);
  Commands.FormCreate();
  Content.Start([this] { BuildContent(); });
}

// Creates the grid and the button column. The grid comes first because the delegate, the event
// filter and the layout all use it.
void TAnyDeviceForm::BuildContent() {
  Hodnoty = new QTableWidget(0, 5, this);
  Hodnoty->setObjectName("Hodnoty");
  Hodnoty->setHorizontalHeaderLabels({"Popis", "Typ", "Hodnota", "Adresa", "Memory"});
  Hodnoty->verticalHeader()->hide();
  Hodnoty->setColumnWidth(colPopis, 187);
  Hodnoty->setColumnWidth(colTyp, 80);
  Hodnoty->setColumnWidth(colHodnota, 80);
  // The address and memory columns are hidden but still filled: GridRows reads them back, and
  // together with the name they identify a row in FindGridRow.
  Hodnoty->setColumnHidden(colAdresa, true);
  Hodnoty->setColumnHidden(colMemory, true);
  Hodnoty->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Hodnoty->setSelectionMode(QAbstractItemView::SingleSelection);
  Hodnoty->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
  Hodnoty->setItemDelegate(new HodnotyDelegate(*this));
  // The form watches the grid for resizes, so the value column follows the grid's own width and
  // not just the window's.
  Hodnoty->installEventFilter(this);

  auto* buttons = new QVBoxLayout;
  const auto add = [this, buttons](const char* caption, const char* name, auto slot) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(name);
    buttons->addWidget(b);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  OpenButton = add("Otevřít", "OpenButton", &TAnyDeviceForm::OpenButtonClick);
  SaveButton = add("Uložit", "SaveButton", &TAnyDeviceForm::SaveButtonClick);
  ZmenitButton = add("Změnit", "ZmenitButton", &TAnyDeviceForm::ZmenitButtonClick);
  ReadButton = add("Přečíst", "ReadButton", &TAnyDeviceForm::ReadButtonClick);
  WriteButton = add("Zapsat", "WriteButton", &TAnyDeviceForm::WriteButtonClick);
  ExistButton = add("Existuje", "ExistButton", &TAnyDeviceForm::ExistButtonClick);
  HWIDButton = add("HW-ID", "HWIDButton", &TAnyDeviceForm::HWIDButtonClick);
  HWIDButton->setToolTip("Změní ID pokud je zařízení hardwarové aktivováno (podle manuálu)");
  HelpButton = add("Nápověda", "HelpButton", &TAnyDeviceForm::HelpButtonClick);
  ServisBtn = add("Servis", "ServisBtn", &TAnyDeviceForm::ServisBtnClick);
  // Stays hidden until LoadDeviceDescription finds a SERVIS element in the description.
  ServisBtn->hide();
  ResetBtn = add("Reset", "ResetBtn", &TAnyDeviceForm::ResetBtnClick);
  buttons->addStretch();

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(Hodnoty, 1);
  layout->addLayout(buttons);
}

void TAnyDeviceForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Commands.FormShow();
  HodnotyResize();
}

// Adjusts the columns and then passes the event on, so the grid still handles its own resize.
bool TAnyDeviceForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Hodnoty && event->type() == QEvent::Resize) HodnotyResize();
  return QWidget::eventFilter(watched, event);
}

// The value column takes what the two other visible columns leave: a viewport of 420 with columns
// of 187 and 80 gives 153. It never gets narrower than 20 pixels, even if the grid must then
// scroll sideways.
void TAnyDeviceForm::HodnotyResize() {
  const int w =
      Hodnoty->viewport()->width() - Hodnoty->columnWidth(colPopis) - Hodnoty->columnWidth(colTyp);
  Hodnoty->setColumnWidth(colHodnota, std::max(w, 20));
}

// The value goes through ValueCellText and not CellText, so bytes that are not UTF-8 come back as
// the device had them.
TGrid TAnyDeviceForm::GridRows() const {
  TGrid g;
  for (int r = 0; r < Hodnoty->rowCount(); ++r)
    g.push_back({CellText(Hodnoty, r, colPopis), CellText(Hodnoty, r, colTyp),
                 ValueCellText(Hodnoty, r), CellText(Hodnoty, r, colAdresa),
                 CellText(Hodnoty, r, colMemory)});
  return g;
}

// Replaces all rows with new items, which carry no roles from the previous device; a password mark
// must therefore be set after this call. The state's rows are brought up to date at the end.
void TAnyDeviceForm::SetGridRows(const TGrid& rows) {
  Hodnoty->setRowCount(0);
  Hodnoty->setRowCount(int(rows.size()));
  for (int r = 0; r < int(rows.size()); ++r) {
    const TGridRow& row = rows[size_t(r)];
    const std::string* cells[] = {&row.Popis, &row.Typ, &row.Hodnota, &row.Adresa, &row.Memory};
    for (int c = 0; c < 5; ++c) {
      auto* item = new QTableWidgetItem(Q(DeviceBytesToText(*cells[c])));
      // Only the value column can be edited; the others name the parameter and its place, and
      // changing them would break the match with the description.
      if (c != colHodnota) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      // The text form of such a value cannot be turned back into the same bytes, so the original
      // is kept beside it for ValueCellText.
      if (c == colHodnota && !IsValidUtf8(*cells[c]))
        item->setData(kDeviceBytesRole, QByteArray::fromStdString(*cells[c]));
      Hodnoty->setItem(r, c, item);
    }
  }
  SyncState();
}

void TAnyDeviceForm::SyncState() {
  State().Hodnoty = GridRows();
}

// The password mark is tested before the type, so an access parameter of type "bit" still gets the
// masked field.
TAnyDeviceForm::CellEditor TAnyDeviceForm::HodnotySelectEditor(int row, int column) const {
  if (column != colHodnota) return CellEditor::None;
  const QTableWidgetItem* value = Hodnoty->item(row, colHodnota);
  if (value && value->data(kSecretRole).toBool()) return CellEditor::Password;
  return CellText(Hodnoty, row, colTyp) == "bit" ? CellEditor::Bit : CellEditor::Text;
}

// Fills the grid from the record's images as the description of this type lays them out. The
// state's DeviceID must already be set, because decoding uses it. The record itself is the
// caller's: the entry's own when the form is shown, a temporary one after a read.
void TAnyDeviceForm::LoadDeviceDescription(int32_t type, TAnyDevice& record) {
  AnyDeviceState& s = State();
  s.DeviceType = type;
  // Cleared before the description is loaded, so that a missing or invalid one leaves an empty
  // grid and no Servis button rather than those of the previous device.
  SetGridRows({});
  ServisBtn->hide();
  DeviceDescription d;
  // The qualifier is needed: inside the class the plain name means this method.
  if (vemo::LoadDeviceDescription(type, d) != DeviceDescription::Ok) {
    if (d.State == DeviceDescription::Invalid) Ui().MessageBox(MsgKind::Error, d.Error, mbOK);
    return;
  }
  const bool hexId = MainForm && MainForm->HexView();
  TGrid rows;
  const pugi::xml_node eeprom = d.Child("EEPROM"), flash = d.Child("FLASH");
  if (ReadMemoryInfo(eeprom, MemoryKind::EEPROM).Present)
    DecodeParameters(eeprom, &rows, record.Eeprom, "EEPROM", "", nullptr, s.DeviceID, hexId);
  if (ReadMemoryInfo(flash, MemoryKind::FLASH).Present)
    DecodeParameters(flash, &rows, record.Flash, "FLASH", "", nullptr, s.DeviceID, hexId);
  // The grid must hold the rows before the loop below marks one of them. SetGridRows keeps their
  // order, so an index found in rows is also the grid's row.
  SetGridRows(rows);
  // The password row is shown masked.
  for (const auto& [memory, name] : {std::pair{eeprom, "EEPROM"}, std::pair{flash, "FLASH"}}) {
    std::string access;
    int32_t address = 0;
    FindAccessParameter(memory, access, address);
    if (access.empty()) continue;
    const int32_t row = FindGridRow(rows, access, address, name);
    if (row >= 0) Hodnoty->item(row, colHodnota)->setData(kSecretRole, true);
  }
  if (const pugi::xml_node servis = d.Child("SERVIS")) {
    if (AnyDeviceServisForm) AnyDeviceServisForm->BuildPanel(ReadServisLayout(servis));
    ServisBtn->show();
  }
}

int32_t TAnyDeviceForm::GetGridDeviceId() const {
  return vemo::GetGridDeviceId(GridRows(), State().DeviceType);
}

// Moves the cursor to the offending value before the message appears. An error without a valid row
// shows just the message.
void TAnyDeviceForm::ShowValueError(const TValueError& error) {
  if (error.Row >= 0 && error.Row < Hodnoty->rowCount())
    Hodnoty->setCurrentCell(error.Row, colHodnota);
  Ui().MessageBox(MsgKind::Error, error.Text, mbAbort);
}

void TAnyDeviceForm::Enable(bool on) {
  setEnabled(on);
}

// Encodes the grid into a copy of the record, so a refused value or a "no" to a length question
// returns with the record unchanged. ChangeAccepted is reset first and set on the last line;
// WriteButtonClick relies on it to tell whether it may go on.
void TAnyDeviceForm::ZmenitButtonClick() {
  ChangeAccepted = false;
  const int32_t index = Commands.SelectedIndex();
  TZarizeni* e = Commands.SelectedEntry();
  if (!e) {
    Ui().MessageBox(MsgKind::Error, kLostSelectionText, mbAbort);
    close();
    return;
  }
  TAnyDevice* rec = e->Record<TAnyDevice>();
  if (!rec) {
    Ui().MessageBox(MsgKind::Error, kLostPointerText, mbAbort);
    close();
    return;
  }
  AnyDeviceState& s = State();
  // Only the sizes, the images and the ID's place are taken over. Block sizes, answer codes and
  // FLASH addressing are filled in below from the description, for each memory it has.
  TAnyDevice copy;
  copy.EepromSize = rec->EepromSize;
  copy.FlashSize = rec->FlashSize;
  copy.Eeprom = rec->Eeprom;
  copy.Flash = rec->Flash;
  copy.DevIdInFlash = rec->DevIdInFlash;
  s.DeviceType = e->Typ;
  DeviceDescription d;
  if (vemo::LoadDeviceDescription(s.DeviceType, d) != DeviceDescription::Ok) {
    if (d.State == DeviceDescription::Invalid) Ui().MessageBox(MsgKind::Error, d.Error, mbOK);
    return;
  }
  SyncState();
  const TGrid grid = s.Hodnoty;
  // Encodes one memory's rows into its image. A memory the description lacks counts as success
  // with the image untouched; a bad value is shown to the user and gives false.
  const auto encode = [this, &grid](const pugi::xml_node& memory, MemoryKind kind, TPamet& image,
                                    const char* name) {
    if (!memory) return true;
    const TMemoryInfo info = ReadMemoryInfo(memory, kind);
    if (!info.Present) return true;
    // The image takes the size the description gives: 100 bytes become 128 with 28 zeros added,
    // and a longer image is cut. The length comparison below then notices the difference and asks.
    image.resize(size_t(info.Size), 0);
    TValueError error;
    if (!EncodeParameters(memory, &grid, image, name, "", nullptr, &error)) {
      ShowValueError(error);
      return false;
    }
    return true;
  };
  const pugi::xml_node eeprom = d.Child("EEPROM"), flash = d.Child("FLASH");
  if (!encode(eeprom, MemoryKind::EEPROM, copy.Eeprom, "EEPROM")) return;
  if (eeprom) {
    const TMemoryInfo info = ReadMemoryInfo(eeprom, MemoryKind::EEPROM);
    copy.EepromWriteResult = info.WriteResult;
    copy.EepromBlockSize = info.BlockSize;
  }
  if (!encode(flash, MemoryKind::FLASH, copy.Flash, "FLASH")) return;
  if (flash) {
    const TMemoryInfo info = ReadMemoryInfo(flash, MemoryKind::FLASH);
    copy.FlashWriteResult = info.WriteResult;
    copy.FlashBlockSize = info.BlockSize;
    copy.FlashAddressing = info.Addressing;
  }
  // Sizes are compared with the stored record, so the question comes only when encoding really
  // changed the length. After a "yes" the size field follows the new image, because transfers go
  // by that field.
  if (rec->Eeprom.size() != copy.Eeprom.size()) {
    if (!AskYesNo(MsgKind::Warning, "Rozdílná délka paměti EEPROM. Pokračovat jinak?")) return;
    copy.EepromSize = int32_t(copy.Eeprom.size());
  }
  if (rec->Flash.size() != copy.Flash.size()) {
    if (!AskYesNo(MsgKind::Warning, "Rozdílná délka paměti FLASH. Pokračovat jinak?")) return;
    copy.FlashSize = int32_t(copy.Flash.size());
  }
  *rec = copy;
  const int32_t newId = vemo::GetGridDeviceId(grid, s.DeviceType);
  if (newId > 0 && CheckIDConflict("", index, newId)) return;
  // Made from the record after it took the new images, so the description shows the accepted
  // values.
  e->Popis = DecodeDescription(s.DeviceType, *rec);
  // A grid that yields no ID above 0 leaves the entry with the ID it has.
  Commands.Accept(*e, newId > 0 ? newId : e->ID);
  ChangeAccepted = true;
}

// Reads into a temporary record and shows the result in the grid; the entry's images stay as they
// were until the user accepts the rows. The entry's password is the exception, refreshed at once
// after a successful read.
void TAnyDeviceForm::ReadButtonClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  AnyDeviceState& s = State();
  s.DeviceID = e->ID;
  std::string password = e->HesloCfg;
  if (!Commands.Enter(s.DeviceID, s.DeviceType, password)) return;
  TAnyDevice temp;
  if (const TAnyDevice* rec = e->Record<TAnyDevice>()) {
    temp = *rec;
    // The old contents are blanked while the sizes stay, since ReadMemory takes the amount to read
    // from the size fields.
    temp.Eeprom.assign(size_t(rec->EepromSize), 0);
    temp.Flash.assign(size_t(rec->FlashSize), 0);
  }
  Progress().SetTitle("Čtu zařízení");
  // ReadMemory looks for the access password among the state's rows, so a password just typed into
  // the grid must be copied there before the transfer.
  SyncState();
  // ReadMemory calls this with true before it shows an error, so the form is usable again by then.
  s.Window = [this](bool on) { Enable(on); };
  if (s.ReadMemory(temp, true, password)) {
    LoadDeviceDescription(s.DeviceType, temp);
    // Must follow the decoding, which renewed the rows this searches. Where they hold no password,
    // the entry's stays as it is.
    s.GetAccessPassword(e->HesloCfg);
  }
  Enable(true);
  Progress().Hide();
}

// The rows are accepted into the record first, and nothing is sent if that fails. The transfer
// addresses the device by the state's DeviceID, while the entry's ID goes along as the new one, so
// a changed ID can be written to a device still answering on its old number.
void TAnyDeviceForm::WriteButtonClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  ZmenitButtonClick();
  if (!ChangeAccepted) return;
  TZarizeni* e = Commands.SelectedEntry();
  TAnyDevice* rec = e ? e->Record<TAnyDevice>() : nullptr;
  if (!rec) return;
  AnyDeviceState& s = State();
  std::string password = e->HesloCfg;
  if (!Commands.Enter(s.DeviceID, s.DeviceType, password)) return;
  Progress().SetTitle("Zapisuji zařízení");
  s.Window = [this](bool on) { Enable(on); };
  std::string error;
  s.WriteMemory(error, *rec, e->ID, password);
  if (!error.empty()) {
    Enable(true);
    Progress().Hide();
    Ui().MessageBox(MsgKind::Error, error, mbAbort);
    return;
  }
  // Reached only when WriteMemory left no error text; after a failure the change mark stays.
  e->Zmena = 0;
  if (MainForm) MainForm->RefreshDeviceList();
  Enable(true);
  // Later commands such as reset or the service console take the ID from the state, so it follows
  // the entry's after the write.
  s.DeviceID = e->ID;
  s.GetAccessPassword(e->HesloCfg);
  Progress().Hide();
}

namespace {

// Each value is stored under its row's Popis, the key by which OpenButtonClick looks it up again;
// type, address and memory are not saved.
void WriteSettingsRows(IniFile& ini, const TGrid& rows) {
  for (const TGridRow& r : rows) ini.WriteString(kSettingsSection, r.Popis, r.Hodnota);
}

}  // namespace

// kind_ holds bare pointers into the two member strings. They are set again after each assignment,
// because a changed string may have moved its buffer, and the strings must be members to outlive
// this call. An extension "abc" gives a filter ending in "(*.abc)".
void TAnyDeviceForm::PrepareSettingsKind() {
  GetDeviceTypeShortName(settingsExt_, State().DeviceType, true);
  settingsFilter_ = DeviceTypeName(State().DeviceType, true) + " (*." + settingsExt_ + ")";
  kind_.settingsExt = settingsExt_.c_str();
  kind_.settingsFilter = settingsFilter_.c_str();
}

void TAnyDeviceForm::SaveButtonClick() {
  PrepareSettingsKind();
  SyncState();
  const TGrid rows = State().Hodnoty;
  // The access parameter's value is the device password: owner-only file.
  Commands.SaveSettingsFile([&rows](IniFile& ini) { WriteSettingsRows(ini, rows); }, true);
}

void TAnyDeviceForm::OpenButtonClick() {
  PrepareSettingsKind();
  Commands.OpenSettingsFile(
      [this](IniFile& ini) {
        for (int r = 0; r < Hodnoty->rowCount(); ++r) {
          QTableWidgetItem* value = Hodnoty->item(r, colHodnota);
          // The cell's present text is passed as the default, so a parameter the file lacks keeps
          // its value. Rows come from the description, so keys in the file that match no row are
          // ignored.
          value->setText(Q(ini.ReadString(kSettingsSection, CellText(Hodnoty, r, colPopis),
                                          value->text().toStdString())));
        }
        // Changing cell texts does not touch the state, so its rows are copied again once the loop
        // is through.
        SyncState();
      },
      [this](IniFile& ini) { WriteSettingsRows(ini, State().Hodnoty); });
}

void TAnyDeviceForm::ExistButtonClick() {
  const TZarizeni* e = Commands.SelectedEntry();
  if (!e) return;
  CheckDeviceExists(e->ID, e->Typ, DeviceTypeName(e->Typ, true));
}

// Uses the ID now in the grid, which may not be accepted yet; the rows go into the entry only if
// the assignment succeeded.
void TAnyDeviceForm::HWIDButtonClick() {
  if (MainForm && MainForm->AssignHWID(GetGridDeviceId(), State().DeviceType)) ZmenitButtonClick();
}

// The help page is found by the window title, which showForm sets to the device type's name;
// another title would open another page.
void TAnyDeviceForm::HelpButtonClick() {
  OpenHelpFile(this, "Devices/" + windowTitle().toStdString() + ".htm");
}

// Prepare must come before exec, which returns only when the console closes: it hands over the
// type and ID the scripts need. The panel itself was built by LoadDeviceDescription.
void TAnyDeviceForm::ServisBtnClick() {
  if (!AnyDeviceServisForm) return;
  AnyDeviceServisForm->Prepare(windowTitle().toStdString(), State().DeviceType, State().DeviceID);
  AnyDeviceServisForm->exec();
}

// A reset is attempted only inside an opened configuration session; any result but 0 from opening
// it ends here with its own message.
void TAnyDeviceForm::ResetBtnClick() {
  const int32_t id = State().DeviceID;
  if (OpenConfigSession(id) != 0) {
    Ui().MessageBox(MsgKind::Error, kResetInitText, mbAbort);
    return;
  }
  if (!ResetDevice(id)) Ui().MessageBox(MsgKind::Error, kResetFailedText, mbAbort);
}

namespace {

// The entry at `index` when it still carries `record` (a transfer runs
// window events); null otherwise.
TZarizeni* EntryWith(int32_t index, const TAnyDevice* record) {
  // The list may have shrunk during the transfer, so the index is checked again before it is used.
  if (index < 0 || index >= int32_t(Devices().size())) return nullptr;
  TZarizeni& e = Devices()[size_t(index)];
  // The old record pointer is only compared, never followed, so it may point to a record that is
  // already gone.
  return e.Record<TAnyDevice>() == record ? &e : nullptr;
}

}  // namespace

// Fills in the callbacks through which the device list creates, reads, writes, saves and shows
// generic devices. Transfers work on a copy of the record and look the entry up again with
// EntryWith, because window events during a transfer can change the list.
void RegisterAnyDeviceFamily() {
  DeviceFamily f;
  f.name = "TAnyDevice";
  // A new record gets the defaults for its type, whereas emptyRecord below gives a bare one.
  f.newRecord = [](int32_t typ) {
    TAnyDevice r;
    SetDefaults(typ, r);
    return MakeRecord(std::move(r));
  };
  f.emptyRecord = [](int32_t) { return MakeRecord<TAnyDevice>(); };
  // Read into a copy that goes back into the entry, what was read before a
  // failure included.
  f.read = [](int32_t index, int32_t id, int32_t typ, DeviceReadData&) {
    TZarizeni& e = Devices()[size_t(index)];
    const TAnyDevice* rec = e.Record<TAnyDevice>();
    if (!rec) return false;
    TAnyDevice copy = *rec;
    // Copied before the transfer: afterwards e may refer to an entry that has moved or gone, so
    // nothing below uses it.
    const std::string password = e.HesloCfg;
    AnyDeviceState& s = AnyDevices();
    s.DeviceType = typ;
    s.DeviceID = id;
    // The false keeps ReadMemory from showing its own messages; the caller learns of a failure
    // from the result alone.
    const bool ok = s.ReadMemory(copy, false, password);
    if (TZarizeni* still = EntryWith(index, rec)) *still->Record<TAnyDevice>() = std::move(copy);
    // A complete read still counts as failed when the entry no longer carries the record, since
    // the data had nowhere to go.
    return ok && EntryWith(index, rec);
  };
  // An entry with another kind of record leaves popis as the caller passed it.
  f.decode = [](TZarizeni& e, int32_t typ, const DeviceReadData&, std::string& popis) {
    if (const TAnyDevice* r = e.Record<TAnyDevice>()) popis = DecodeDescription(typ, *r);
  };
  f.write = [](int32_t index) {
    TZarizeni& e = Devices()[size_t(index)];
    const TAnyDevice* rec = e.Record<TAnyDevice>();
    if (!rec) return false;
    if (AnyDeviceForm) AnyDeviceForm.Raw()->hide();
    AnyDeviceState& s = AnyDevices();
    s.DeviceType = e.Typ;
    s.DeviceID = e.ID;
    TAnyDevice copy = *rec;
    const int32_t id = e.ID;
    const std::string password = e.HesloCfg;
    std::string error;
    // The same ID is given as present and new, so a different one can come only from the image:
    // WriteMemory takes a first EEPROM byte from 1 to 254 as the new ID unless the ID lies in
    // FLASH.
    s.WriteMemory(error, copy, id, password);
    if (TZarizeni* still = EntryWith(index, rec)) *still->Record<TAnyDevice>() = std::move(copy);
    if (!error.empty()) {
      Ui().MessageBox(MsgKind::Error, error, mbAbort);
      return false;
    }
    return EntryWith(index, rec) != nullptr;
  };
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& section) {
    AnyDevices().DeviceID = e.ID;
    if (const TAnyDevice* r = e.Record<TAnyDevice>())
      SaveToProjectIni(e.Typ, ini, *r, section, e.ID);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& section) {
    if (TAnyDevice* r = e.Record<TAnyDevice>()) LoadFromProjectIni(e.Typ, ini, *r, section);
  };
  f.form = "TAnyDeviceForm";
  // The order matters: the ID is stored first because decoding uses it, and the password is looked
  // up after LoadDeviceDescription because it is found among the rows that call puts into the
  // grid.
  f.showForm = [](TZarizeni& e, int32_t) {
    if (!AnyDeviceForm) return;
    TAnyDevice* r = e.Record<TAnyDevice>();
    if (!r) return;
    AnyDevices().DeviceID = e.ID;
    AnyDeviceForm->LoadDeviceDescription(e.Typ, *r);
    AnyDevices().GetAccessPassword(e.HesloCfg);
    // The title is more than decoration: the help button and the service console's caption are
    // made from it.
    AnyDeviceForm->setWindowTitle(QString::fromStdString(DeviceTypeName(e.Typ, true)));
    if (MainForm) AnyDeviceForm->setWindowIcon(QIcon(MainForm->ObrazkyZarizeni.Image(e.Typ)));
    AnyDeviceForm->show();
  };
  f.hideForm = [] {
    if (AnyDeviceForm) AnyDeviceForm.Raw()->hide();
  };
  RegisterGenericFamily(std::move(f));
}

}  // namespace vemo
