/*
 * Shows the collected chips in a grid and fills it by polling a reader. The add button logs in,
 * arms the name read and starts a timer; each tick waits briefly for a result, asks the reader for
 * the chip, adds its row and from time to time arms the reader again. DeviceID, ListState and
 * TickCount carry the run: ListState equals coReadName while reading goes on, and whoever ends the
 * run changes it. The hidden HWID column keeps the unformatted identifier, by which repeated chips
 * are found and the ID column is rewritten when the display form changes.
 */
#include "devices/access/SeznamCipuUnit.h"

#include <QAction>
#include <QActionGroup>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

#include "buslink/Hardware.h"
#include "buslink/ModalResult.h"
#include "buslink/QtFormControls.h"
#include "devices/access/CteckaPN512Unit.h"
#include "devices/access/QtReaderFormParts.h"
#include "mainwindow/Devices.h"
#include "mainwindow/MainUnit.h"
#include "platform/SafeFile.h"

namespace vemo {

FormRef<TSeznamCipuForm> SeznamCipuForm;

namespace {

using pn512text::U;
constexpr int kTimerMs = 200;
constexpr int kWaitMs = 100;
// A run started at count 0 arms the reader again on its 11th tick and then on every 10th while no
// chip comes. After a chip the count is set to 5 and leaves that tick as 6, so the fifth tick
// after it arms the reader.
constexpr int kRearmTicks = 10;
constexpr int kTicksAfterChip = 5;
constexpr uint8_t kNameFailedSignal = 5;

}  // namespace

TSeznamCipuForm::TSeznamCipuForm(QWidget* parent) : PlacedDialog(parent) {
  setObjectName("SeznamCipuForm");
  setWindowTitle(U("Seznam čipů"));
  resize(620, 420);
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TSeznamCipuForm::BuildContent() {
  SeznamSG = StringGrid(this, "SeznamSG", 1, 4, 1, 0, {8, 8, 470, 404});
  SeznamSG->setSelectionBehavior(QAbstractItemView::SelectRows);
  SeznamSG->setSelectionMode(QAbstractItemView::SingleSelection);
  SeznamSG->verticalHeader()->setDefaultSectionSize(22);
  static constexpr const char* kTitles[] = {"Typ", "ID", "Jméno majitele", "HWID"};
  // The titles are ordinary cells in row 0, so every loop over chips starts at row 1 and clearing
  // the list must leave one row.
  for (int c = 0; c < 4; ++c) SeznamSG->item(0, c)->setText(U(kTitles[c]));
  SeznamSG->setColumnWidth(scTyp, 110);
  SeznamSG->setColumnWidth(scID, 150);
  SeznamSG->setColumnWidth(scJmeno, 190);
  SeznamSG->setColumnHidden(scHWID, true);

  const int x = 490, w = 120;
  int y = 8;
  // `y` is captured by reference and moves down 34 with each button: 8, 42 and 76, then after the
  // extra gap 126 and 160.
  const auto button = [&](const char* name, const char* caption) {
    QPushButton* b = PlacedButton(this, name, caption, {x, y, w, 28});
    y += 34;
    return b;
  };
  SaveBtn = button("SaveBtn", "Uložit");
  SmazatRadekBtn = button("SmazatRadekBtn", "Smazat řádek");
  SmazatVseBtn = button("SmazatVseBtn", "Smazat vše");
  y += 16;
  PridavatBtn = button("PridavatBtn", "Přidávat");
  ZastavitBtn = button("ZastavitBtn", "Zastavit");
  CloseBtn = PlacedButton(this, "CloseBtn", "Zavřít", {x, 384, w, 28});
  connect(SaveBtn, &QPushButton::clicked, this, &TSeznamCipuForm::SaveBtnClick);
  connect(SmazatRadekBtn, &QPushButton::clicked, this, &TSeznamCipuForm::SmazatRadekBtnClick);
  connect(SmazatVseBtn, &QPushButton::clicked, this, &TSeznamCipuForm::SmazatVseBtnClick);
  connect(PridavatBtn, &QPushButton::clicked, this, &TSeznamCipuForm::PridavatBtnClick);
  connect(ZastavitBtn, &QPushButton::clicked, this, &TSeznamCipuForm::ZastavitBtnClick);
  // Goes through the overridden done(), so the reader is cancelled before the dialog closes.
  connect(CloseBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });

  PopupMenu1 = new QMenu(this);
  QMenu* show = PopupMenu1->addMenu(U("Zobrazit jako"));
  auto* group = new QActionGroup(this);
  // The four actions share one slot, which looks at the check marks instead of the sender.
  // QActionGroup is exclusive by default, so one mark is set at a time.
  const auto item = [&](const char* name, const char* caption) {
    QAction* a = show->addAction(U(caption));
    a->setObjectName(name);
    a->setCheckable(true);
    group->addAction(a);
    connect(a, &QAction::triggered, this, &TSeznamCipuForm::ZHardwaroveIDClick);
    return a;
  };
  ZHardwaroveID = item("ZHardwaroveID", "Hardwarové ID");
  ZDveCisla = item("ZDveCisla", "Dvě čísla (3 byty)");
  ZDesitkove = item("ZDesitkove", "Desítkové číslo (4 byty)");
  ZDesitkovePrvni = item("ZDesitkovePrvni", "Desítkové číslo (4 první byty)");
  // setChecked does not emit triggered, so the slot does not run here; Display already starts as
  // HardwareId to match.
  ZHardwaroveID->setChecked(true);
  SeznamSG->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scroll area such as this table the signal's point is in viewport coordinates, so it is
  // the viewport that maps it to the screen.
  connect(SeznamSG, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu1->popup(SeznamSG->viewport()->mapToGlobal(p)); });
}

// The timer callback holds `this`, so it must be stopped before the form is gone.
TSeznamCipuForm::~TSeznamCipuForm() {
  StopTimer1();
}

// The ID goes out in the form now displayed, not as the hidden identifier, and the name includes
// what the user typed into the cell. A missing cell gives an empty string.
std::vector<ChipListRow> TSeznamCipuForm::Rows() const {
  std::vector<ChipListRow> rows;
  for (int r = 1; r < SeznamSG->rowCount(); ++r) {
    auto cell = [&](int c) {
      const QTableWidgetItem* it = SeznamSG->item(r, c);
      return it ? it->text().toStdString() : std::string();
    };
    rows.push_back({cell(scTyp), cell(scID), cell(scJmeno)});
  }
  return rows;
}

// Chips are compared by the hidden identifier, since two chips can look alike in a shortened
// display form. A chip already listed keeps its old type and name, even if a new name came with
// it; its row is just selected.
void TSeznamCipuForm::AddChip(int32_t cardType, const std::string& identifier,
                              const std::string& name) {
  int row = -1;
  for (int r = 1; r < SeznamSG->rowCount() && row < 0; ++r)
    if (const QTableWidgetItem* it = SeznamSG->item(r, scHWID);
        it && it->text().toStdString() == identifier)
      row = r;
  if (row < 0) {
    row = SeznamSG->rowCount();
    SeznamSG->insertRow(row);
    const std::string cells[] = {ChipTypeText(cardType), FormatChipForDisplay(Display, identifier),
                                 name, identifier};
    for (int c = 0; c < 4; ++c) {
      auto* it = new QTableWidgetItem(U(cells[c]));
      // The name alone may be edited; a changed ID would no longer agree with the hidden key.
      if (c != scJmeno) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
      SeznamSG->setItem(row, c, it);
    }
  }
  SeznamSG->selectRow(row);
  SeznamSG->setCurrentCell(row, scTyp);
}

// The index in the main window's list is used directly as an index into Devices(). 0 means that no
// entry is selected, and the callers then do nothing.
int TSeznamCipuForm::SelectedEntryId() const {
  const int index = MainForm ? MainForm->VypisItemIndex() : -1;
  if (index < 0 || size_t(index) >= Devices().size()) return 0;
  return Devices()[size_t(index)].ID;
}

std::string TSeznamCipuForm::ReaderPassword() const {
  // Without a reader form the last accepted access password serves.
  if (!ReaderForm || !ReaderForm->HesloEdit) return Cipher().AccessPassword;
  return ReaderForm->HesloEdit->text().toStdString();
}

WindowEnabler TSeznamCipuForm::Enabler() {
  return [this](bool on) { setEnabled(on); };
}

bool TSeznamCipuForm::ReadChipViaReader(uint8_t& cardType, std::string& identifier) {
  if (!CheckHardwareKind(hkConfigurator)) return false;
  const int id = SelectedEntryId();
  if (id == 0) return false;
  return ReadLastChipOf(id, ReaderPassword(), Enabler(), cardType, identifier);
}

// The run's state is set only after the reader was armed, so a failed login or upload leaves it as
// it was. Without a reader form an empty parameter block is sent.
void TSeznamCipuForm::PridavatBtnClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const int id = SelectedEntryId();
  if (id == 0) return;
  const CardParameterBlock params = ReaderForm ? ReaderForm->Params : CardParameterBlock{};
  if (!ArmHolderNameRead(id, ReaderPassword(), Enabler(), params)) return;
  DeviceID = id;
  ListState = coReadName;
  TickCount = 0;
  StartTimer1();
}

// The check keeps a second click on the add button from starting a second timer whose id would
// replace the first.
void TSeznamCipuForm::StartTimer1() {
  if (timer_ == 0) timer_ = Clock().StartTimer(kTimerMs, [this] { Timer1Timer(); });
}

// May be called with no timer running, so the ways of ending a run need not know who stopped it
// first.
void TSeznamCipuForm::StopTimer1() {
  if (timer_ != 0) Clock().StopTimer(timer_);
  timer_ = 0;
}

// One polling step. The timer is stopped while the step works and started again at its end, so the
// period counts from the end of one step to the start of the next.
void TSeznamCipuForm::Timer1Timer() {
  if (ListState != coReadName) {
    StopTimer1();
    return;
  }
  // The run depends on the configurator; when another kind is reported, the reader is told to
  // cancel and polling ends.
  if (Hw().HardwareKind != hkConfigurator) {
    SendByteMessage(DeviceID, kCardCancelCode, 0);
    StopTimer1();
    return;
  }
  // Off for the run: its waits and boxes must not start another one.
  StopTimer1();
  TBuf buf{};
  // The state is tested again after the wait, because the stop button may have been handled during
  // it and a late result must then add no row.
  if (WaitBusFrame(ftArray, DeviceID, kWaitMs, buf.data()) && ListState == coReadName) {
    if (std::optional<CardResult> r = DecodeCardResult(buf.data(), buf.size())) {
      // A result with a nonzero code still lists the chip, with "?" for its name, and the reader
      // is sent a signal further down.
      const std::string name = r->code == 0 ? DecodeNameResult(*r) : "?";
      uint8_t type = 0;
      std::string identifier;
      if (!ReadChipViaReader(type, identifier)) {
        // Its box told the failure: the next chip would only tell it again.
        ZastavitBtnClick();
        return;
      }
      if (r->code != 0) SendByteMessage(DeviceID, kReaderSignalCode, kNameFailedSignal);
      TickCount = kTicksAfterChip;
      AddChip(type, identifier, name);
      SeznamSG->viewport()->update();
    }
  }
  // When the send fails the count stays at or above the limit, so the next tick tries again.
  if (ListState == coReadName && TickCount >= kRearmTicks &&
      SendByteMessage(DeviceID, kCardCommandCode, coReadName)) {
    ListState = coReadName;
    TickCount = 0;
  }
  ++TickCount;
  // A pulled configurator, told by the call that found it, ends the reading:
  // no cancel can reach the reader.
  if (!IsUsbConnected()) {
    ListState = 0;
    // With no device noted, a later stop or close sends no cancel.
    DeviceID = 0;
    return;
  }
  // Zastavit or closing may have run inside the waits.
  if (ListState == coReadName) StartTimer1();
}

// DeviceID is cleared only when the cancel was sent, so another click or closing the form can try
// again.
void TSeznamCipuForm::ZastavitBtnClick() {
  StopTimer1();
  ListState = 0;
  if (DeviceID != 0 && SendByteMessage(DeviceID, kCardCancelCode, 0)) DeviceID = 0;
}

// Unlike the stop button, this forgets the device even if the cancel fails, as the form is going
// away.
void TSeznamCipuForm::FormClose() {
  StopTimer1();
  ListState = 0;
  if (DeviceID != 0) SendByteMessage(DeviceID, kCardCancelCode, 0);
  DeviceID = 0;
}

// QDialog brings accept and reject here too, so Escape ends the run just as the close button does.
void TSeznamCipuForm::done(int result) {
  FormClose();
  PlacedDialog::done(result);
}

void TSeznamCipuForm::SmazatRadekBtnClick() {
  // currentRow is -1 when nothing is current, and row 0 holds the titles; neither may be removed.
  const int row = SeznamSG->currentRow();
  if (row >= 1 && row < SeznamSG->rowCount()) SeznamSG->removeRow(row);
}

void TSeznamCipuForm::SmazatVseBtnClick() {
  // Leaves the title row. A running read goes on, and a chip cleared here is listed again when it
  // is next read.
  SeznamSG->setRowCount(1);
}

void TSeznamCipuForm::ZHardwaroveIDClick() {
  if (ZDveCisla->isChecked())
    Display = ChipIdDisplay::TwoNumbers;
  else if (ZDesitkove->isChecked())
    Display = ChipIdDisplay::Decimal4;
  else if (ZDesitkovePrvni->isChecked())
    Display = ChipIdDisplay::Decimal4First;
  else
    Display = ChipIdDisplay::HardwareId;
  // The new text is made from the hidden identifier, because the shown one may have lost digits:
  // the two-number form keeps just the last six.
  for (int r = 1; r < SeznamSG->rowCount(); ++r) {
    const QTableWidgetItem* hw = SeznamSG->item(r, scHWID);
    if (QTableWidgetItem* id = SeznamSG->item(r, scID); id && hw)
      id->setText(U(FormatChipForDisplay(Display, hw->text().toStdString())));
  }
}

void TSeznamCipuForm::SaveBtnClick() {
  FileDialogRequest req;
  req.filter = "Soubory CSV (*.csv)";
  req.defaultExt = "csv";
  std::string path;
  if (!Ui().SaveFileDialog(req, path)) return;
  // A cancelled dialog has already returned; a failed save is reported and the grid keeps its rows
  // for another try.
  if (!SaveChipList(path, Rows())) Ui().MessageBox(MsgKind::Error, SaveFailedText(path), mbOK);
}

}  // namespace vemo
