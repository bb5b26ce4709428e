/*
 * Shows a table of ringing texts for the numbers 1 to 255 and writes it back only when every row
 * parses. LoadRingGrid turns VyzvaneniBytu into grid texts, the two fill buttons rewrite those
 * texts through Texts and SetTexts, and OK parses them into VyzvaneniBytu. Beside that, leaving
 * the grid or the spin field sets PreviewTune, which the play button uses, so the preview depends
 * on the focus having moved before the click. The widgets exist only once Content has run
 * BuildContent, and the methods that touch them need that first.
 */
#include "devices/panels/VyzvaneniGensaUnit.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "buslink/ModalResult.h"
#include "buslink/NotaUnit.h"
#include "buslink/Ports.h"
#include "buslink/QtFormControls.h"

namespace vemo {

FormRef<TVyzvaneniGensaForm> VyzvaneniGensaForm;

namespace {
constexpr int kRingToneRows = 256;
}  // namespace

TVyzvaneniGensaForm::TVyzvaneniGensaForm(QWidget* parent) : PlacedDialog(parent) {
  setObjectName("VyzvaneniGensaForm");
  setWindowTitle(QString::fromUtf8("Vyzvánění"));
  setFixedSize(330, 460);
  // Qualified because this class has its own FormCreate, which writes into ZvukyGrid and so has to
  // wait until the end of BuildContent.
  PlacedDialog::FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TVyzvaneniGensaForm::BuildContent() {
  ZvukyGrid = StringGrid(this, "ZvukyGrid", kRingToneRows, 2, 1, 1, {8, 8, 186, 444});
  ZvukyGrid->verticalHeader()->setDefaultSectionSize(22);
  ZvukyGrid->setColumnWidth(0, 80);
  ZvukyGrid->setColumnWidth(1, 80);

  BitBtn3 = PlacedButton(this, "BitBtn3", "Rozdělit", {204, 8, 118, 28});
  BitBtn3->setToolTip(QString::fromUtf8("Rozdělí melodie podle zadané hodnoty"));
  BitBtn4 = PlacedButton(this, "BitBtn4", "Nastavit", {204, 42, 118, 28});
  auto* label = new QLabel(QString::fromUtf8("Melodie"), this);
  label->setGeometry(204, 80, 58, 20);
  DeleniEdit = new QSpinBox(this);
  DeleniEdit->setObjectName("DeleniEdit");
  DeleniEdit->setRange(0, 23);
  DeleniEdit->setValue(1);
  DeleniEdit->setGeometry(264, 78, 58, 24);
  DeleniEdit->setToolTip(
      QString::fromUtf8("Melodie nad 15 jsou bez pauzy a jsou určeny pro vyzvánění tlačítkem"));
  PlayBtn = PlacedButton(this, "PlayBtn", "Přehrát/Stop", {204, 120, 118, 28});
  BitBtn1 = PlacedButton(this, "BitBtn1", "OK", {204, 384, 118, 28});
  BitBtn1->setDefault(true);
  BitBtn2 = PlacedButton(this, "BitBtn2", "Storno", {204, 420, 118, 28});

  connect(BitBtn1, &QPushButton::clicked, this, &TVyzvaneniGensaForm::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(BitBtn3, &QPushButton::clicked, this, &TVyzvaneniGensaForm::BitBtn3Click);
  connect(BitBtn4, &QPushButton::clicked, this, &TVyzvaneniGensaForm::BitBtn4Click);
  connect(PlayBtn, &QPushButton::clicked, this, &TVyzvaneniGensaForm::PlayBtnClick);
  // The exits of the grid (its cell editor included), the spin field and
  // the play button; the signal comes after an open editor has committed.
  focusWatch_ =
      connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // isAncestorOf is false for the widget itself, which is why leaves also compares old with
        // w directly.
        auto within = [](QWidget* w, QWidget* parent) { return w && parent->isAncestorOf(w); };
        // Opening a cell editor moves the focus from the grid to its own child and is no exit. A
        // null now, as when the application loses the focus, counts as one.
        auto leaves = [&](QWidget* w) {
          return old && (old == w || within(old, w)) && now != w && !within(now, w);
        };
        if (leaves(ZvukyGrid))
          ZvukyGridExit();
        else if (leaves(DeleniEdit))
          DeleniEditExit();
        else if (leaves(PlayBtn))
          PlayBtnExit();
      });

  FormCreate();
}

TVyzvaneniGensaForm::~TVyzvaneniGensaForm() {
  // Qt would cut this connection by itself only in the QObject destructor, after QWidget has
  // deleted the children the lambda compares with. If BuildContent never ran, the handle is empty
  // and the call does nothing.
  disconnect(focusWatch_);
}

void TVyzvaneniGensaForm::FormCreate() {
  ZvukyGrid->item(0, 0)->setText(QString::fromUtf8("Číslo bytu"));
  ZvukyGrid->item(0, 1)->setText(QString::fromUtf8("Vyzvánění"));
  for (int r = 1; r < kRingToneRows; ++r) ZvukyGrid->item(r, 0)->setText(QString::number(r));
}

// The index is the grid row, so t[0] stays empty: row 0 holds the headings.
RingTexts TVyzvaneniGensaForm::Texts() const {
  RingTexts t;
  for (int r = 1; r < kRingToneRows; ++r)
    t[size_t(r)] = ZvukyGrid->item(r, 1)->text().toStdString();
  return t;
}

void TVyzvaneniGensaForm::SetTexts(const RingTexts& texts) {
  for (int r = 1; r < kRingToneRows; ++r)
    ZvukyGrid->item(r, 1)->setText(QString::fromStdString(texts[size_t(r)]));
}

void TVyzvaneniGensaForm::LoadRingGrid() {
  ZvukyGrid->setRowCount(kRingToneRows);
  SetTexts(RingTableTexts(VyzvaneniBytu));
}

void TVyzvaneniGensaForm::BitBtn3Click() {
  // Works on the texts as they stand in the grid, unsaved edits included. VyzvaneniBytu does not
  // change before OK.
  RingTexts t = Texts();
  SpreadRingTunes(t, DeleniEdit->value());
  SetTexts(t);
}

void TVyzvaneniGensaForm::BitBtn4Click() {
  RingTexts t = Texts();
  SetRingTunes(t, DeleniEdit->value());
  SetTexts(t);
}

void TVyzvaneniGensaForm::DeleniEditExit() {
  PreviewTune = DeleniEdit->value();
}

// Whichever of the grid and the spin field was left last decides the preview. With no current cell
// the row is -1, so PreviewTune stays -1 and a playing tune goes on.
void TVyzvaneniGensaForm::ZvukyGridExit() {
  PreviewTune = -1;
  const int row = ZvukyGrid->currentRow();
  if (row >= 1) {
    PreviewTune = RingPreviewTune(ZvukyGrid->item(row, 1)->text().toStdString());
  } else if (row == 0) {
    TNotaForm::StopTune();
  }
}

void TVyzvaneniGensaForm::PlayBtnClick() {
  // Keeps RingTune from being asked for an index outside 0 to kRingTuneCount - 1. The play button
  // then only silences.
  if (PreviewTune < 0 || PreviewTune >= kRingTuneCount) {
    TNotaForm::StopTune();
    return;
  }
  // The player stops a playing tune instead of starting this one.
  TNotaForm::PlayTune(RingTune(PreviewTune), true);
}

void TVyzvaneniGensaForm::PlayBtnExit() {
  TNotaForm::StopTune();
}

void TVyzvaneniGensaForm::BitBtn1Click() {
  // 0 can mean success because data rows start at 1. A failure returns the row, which is also the
  // grid row to select.
  const int bad = StoreRingTexts(Texts(), VyzvaneniBytu);
  if (bad != 0) {
    ZvukyGrid->setCurrentCell(bad, 1);
    Ui().MessageBox(MsgKind::Error, kRingRowErrorText + std::to_string(bad), mbAbort);
    return;
  }
  done(mrOk);
}

void TVyzvaneniGensaForm::done(int result) {
  TNotaForm::StopTune();
  PlacedDialog::done(result);
}

void TVyzvaneniGensaForm::hideEvent(QHideEvent* event) {
  TNotaForm::StopTune();
  PlacedDialog::hideEvent(event);
}

}  // namespace vemo
