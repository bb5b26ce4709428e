/*
 * Edits a tune in a grid with one column per note, plays it, and loads or saves it as a .mel file.
 * StringGrid1SetEditText updates the divider when the user edits a name, and the name when the
 * user edits a divider. Playing and OK both depend on CheckGrid, which reads only dividers and
 * lengths. Sound goes through the shared Player(), which FormCreate prepares and the destructor
 * stops and detaches from the window thread.
 */
#include "buslink/NotaUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <functional>
#include <utility>

#include "buslink/AudioLibrary.h"
#include "buslink/ModalResult.h"
#include "buslink/QtFormControls.h"
#include "buslink/QtPlacement.h"
#include "controls/QtText.h"
#include "platform/Rtl.h"
#include "platform/SafeFile.h"

namespace vemo {

FormRef<TNotaForm> NotaForm;

namespace {

// Column 0 holds the row captions, so note n, counted from 0, sits in column n + 1.
constexpr int kCols = kTuneNotes + 1;
constexpr int kRows = 4;
constexpr int kNameRow = 1;
constexpr int kLengthRow = 2;
constexpr int kDividerRow = 3;

}  // namespace

TNotaForm::TNotaForm(QWidget* parent) : QDialog(parent) {
  setObjectName("NotaForm");
  setWindowTitle("NotaForm");
  setFixedSize(741, 165);
  OpenDialog1.filter = "Melodie (*.mel)";
  OpenDialog1.defaultExt = "mel";
  // Copied once the filter and extension are set, so both dialogs share them and differ only in
  // the title.
  SaveDialog1 = OpenDialog1;
  // The save dialog asks before it overwrites a file.
  SaveDialog1.title = "Uložit melodii";
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TNotaForm::BuildContent() {
  StringGrid1 = StringGrid(this, "StringGrid1", kRows, kCols, 1, 1, {4, 4, 733, 104});
  StringGrid1->verticalHeader()->setDefaultSectionSize(25);
  StringGrid1->horizontalHeader()->setDefaultSectionSize(40);
  StringGrid1->setColumnWidth(0, 80);

  PlayBtn = PlacedButton(this, "PlayBtn", "Play/Stop", {8, 120, 90, 32});
  SaveBtn = PlacedButton(this, "SaveBtn", "Uložit", {106, 120, 90, 32});
  OpenBtn = PlacedButton(this, "OpenBtn", "Otevřít", {204, 120, 90, 32});
  OpakovatCB = new QCheckBox("Opakovat", this);
  OpakovatCB->setObjectName("OpakovatCB");
  OpakovatCB->setGeometry(310, 126, 100, 22);
  BitBtn2 = PlacedButton(this, "BitBtn2", "&OK", {540, 120, 90, 32});
  BitBtn2->setDefault(true);
  BitBtn3 = PlacedButton(this, "BitBtn3", "Storno", {640, 120, 90, 32});

  connect(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // SetCells raises itemChanged too. Without the flag, a new name would set the divider, and
    // that change would in turn rewrite the name being typed.
    if (!filling_) StringGrid1SetEditText(item->column(), item->row(), item->text());
  });
  connect(OpakovatCB, &QCheckBox::stateChanged, this, &TNotaForm::OpakovatCBChange);
  connect(PlayBtn, &QPushButton::clicked, this, &TNotaForm::PlayBtnClick);
  connect(SaveBtn, &QPushButton::clicked, this, &TNotaForm::SaveBtnClick);
  connect(OpenBtn, &QPushButton::clicked, this, &TNotaForm::OpenBtnClick);
  connect(BitBtn2, &QPushButton::clicked, this, &TNotaForm::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, [this] { done(mrCancel); });

  for (int c = 1; c < kCols; ++c) SetCells(c, 0, QString::number(c));
  SetCells(0, kNameRow, "Nota");
  SetCells(0, kLengthRow, "Délka");
  SetCells(0, kDividerRow, "Paměť");
}

TNotaForm::~TNotaForm() {
  Player().StopTune();
  Player().SetWindowThreadPoster({});
}

int TNotaForm::ShowModal() {
  return exec();
}

QString TNotaForm::Cells(int col, int row) const {
  const QTableWidgetItem* item = StringGrid1->item(row, col);
  return item ? item->text() : QString();
}

void TNotaForm::SetCells(int col, int row, const QString& text) {
  QTableWidgetItem* item = StringGrid1->item(row, col);
  if (!item) return;
  // Puts back the previous value, not plain false, so a call made during another fill leaves the
  // outer guard on.
  const bool was = std::exchange(filling_, true);
  item->setText(text);
  filling_ = was;
}

void TNotaForm::PlayTune(const TMelodie& notes, bool loop) {
  Player().PlayTune(notes, loop);
}

void TNotaForm::StopTune() {
  Player().StopTune();
}

bool TNotaForm::IsTuneStopped() {
  return Player().IsTuneStopped();
}

void TNotaForm::FormCreate() {
  designedLeft_ = x();
  Player().SetIdle();
  // The end of a tune is reported on the audio library's thread; its stream is
  // closed on this one.
  Player().SetWindowThreadPoster([](std::function<void()> task) {
    // Queued on the application object, the task runs later in that object's thread and does not
    // need this form to exist by then.
    QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
  });
}

void TNotaForm::FormShow() {
  PlaceForm(*this, designedLeft_);
}

void TNotaForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TNotaForm::StringGrid1SetEditText(int col, int row, const QString& value) {
  if (col < 1 || col >= kCols) return;
  if (row == kNameRow) {
    SetCells(col, kDividerRow, QString::number(NoteNameToDivider(value.toStdString())));
  } else if (row == kDividerRow) {
    const int32_t d = StrToIntDef(value.toStdString(), 0);
    // Only the low byte picks the name: 300 & 0xFF is 44, so 300 shows the name of divider 44. The
    // typed 300 stays in its cell, and CheckGrid refuses it.
    SetCells(col, kNameRow, Q(DividerToNoteName(uint8_t(d & 0xFF))));
  }
}

void TNotaForm::OpakovatCBChange() {
  Player().SetLoop(OpakovatCB->isChecked());
}

// Checks the columns from left to right and stops with one message at the first bad one. `notes`
// may be null for a check alone; after false it can already hold the earlier columns, so use it
// only after true.
bool TNotaForm::CheckGrid(std::vector<RenderNote>* notes) {
  for (int c = 1; c < kCols; ++c) {
    double divider = 0;
    if (!TryStrToFloat(Cells(c, kDividerRow).toStdString(), divider) || divider < 0 ||
        divider > 255) {
      Ui().MessageBox(MsgKind::Error, "Špatně zadané tóny", mbAbort);
      return false;
    }
    double seconds = 0;
    if (!TryStrToFloat(Cells(c, kLengthRow).toStdString(), seconds) || seconds < 0.01 ||
        seconds > 2.55) {
      Ui().MessageBox(MsgKind::Error, "Špatně zadané délky", mbAbort);
      return false;
    }
    if (notes) notes->push_back({divider, RoundHalfEven(seconds * kTuneSampleRate)});
  }
  return true;
}

void TNotaForm::PlayBtnClick() {
  Player().SetLoop(OpakovatCB->isChecked());
  // Stopping comes before the grid check, so a playing tune can be stopped even while a cell holds
  // a bad value.
  if (!Player().IsTuneStopped()) {
    Player().StopTune();
    return;
  }
  std::vector<RenderNote> notes;
  if (!CheckGrid(&notes)) return;
  if (AudioState() != kAudioReady) return;
  Player().PlaySamples(RenderNotes(notes), OpakovatCB->isChecked());
}

void TNotaForm::BitBtn2Click() {
  if (CheckGrid(nullptr)) done(mrOk);
}

void TNotaForm::SaveBtnClick() {
  std::string path;
  if (!Ui().SaveFileDialog(SaveDialog1, path)) return;
  // The texts are saved as they stand, without CheckGrid, so an unfinished tune can be stored too.
  MelodieColumns columns;
  for (int c = 1; c < kCols; ++c) {
    columns.noty[c - 1] = Cells(c, kNameRow).toStdString();
    columns.delky[c - 1] = Cells(c, kLengthRow).toStdString();
    columns.pamet[c - 1] = Cells(c, kDividerRow).toStdString();
  }
  if (!SaveMelodieFile(path, columns)) Ui().MessageBox(MsgKind::Error, SaveFailedText(path), mbOK);
}

void TNotaForm::OpenBtnClick() {
  std::string path;
  if (!Ui().OpenFileDialog(OpenDialog1, path)) return;
  MelodieColumns columns;
  // A file that does not load leaves the grid as it was.
  if (!OpenMelodieFile(path, columns)) return;
  for (int c = 1; c < kCols; ++c) {
    // SetCells keeps the name and divider rows from updating each other, so the grid shows the
    // file's own texts even where the two disagree.
    SetCells(c, kNameRow, Q(columns.noty[c - 1]));
    SetCells(c, kLengthRow, Q(columns.delky[c - 1]));
    SetCells(c, kDividerRow, Q(columns.pamet[c - 1]));
  }
}

void TNotaForm::FormClose() {
  if (!Player().IsTuneStopped()) Player().StopTune();
}

void TNotaForm::done(int result) {
  // Button closes and Escape both come through here, since QDialog::reject() calls done(), so no
  // tune plays on after the dialog has gone.
  FormClose();
  QDialog::done(result);
}

}  // namespace vemo
