/*
 * Edits a list of key codes as plain text and appends captured keys to it while the dialog is
 * visible. FormShow starts a clock timer, whose handler drains the waiting replies and adds a line
 * for each key among them; hiding or destroying the form stops it. Captured and typed lines then
 * take the same way: OK parses them together, and only a full success reaches the shared
 * DoorPanels lists and closes the dialog.
 */
#include "devices/panels/iButtonUnit.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "buslink/Hardware.h"
#include "buslink/ModalResult.h"
#include "buslink/PanelData.h"
#include "devices/panels/PanelForms.h"

namespace vemo {

FormRef<TiButtonForm> iButtonForm;

namespace {
constexpr int kCaptureIntervalMs = 200;
constexpr int kReplyIButton = 9;
}  // namespace

TiButtonForm::TiButtonForm(QWidget* parent) : PlacedDialog(parent) {
  setObjectName("iButtonForm");
  setWindowTitle("iButton");
  resize(320, 360);
  Beep = [] { QApplication::beep(); };
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TiButtonForm::BuildContent() {
  Label1 = new QLabel(QString::fromUtf8("Číslo dveří: Kód iButtonu"), this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setBold(true);
  Memo1->setFont(font);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  BitBtn1 = new QPushButton("OK", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton("Storno", this);
  BitBtn2->setObjectName("BitBtn2");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* top = new QVBoxLayout(this);
  top->addWidget(Label1);
  top->addWidget(Memo1);
  top->addLayout(buttons);
  connect(BitBtn1, &QPushButton::clicked, this, &TiButtonForm::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TiButtonForm::reject);
}

TiButtonForm::~TiButtonForm() {
  // The timer callback holds this, so it must not outlive the form. A hide event raised by a base
  // destructor would no longer reach the override here.
  FormHide();
}

std::vector<std::string> TiButtonForm::Lines() const {
  std::vector<std::string> lines;
  for (QTextBlock b = Memo1->document()->begin(); b.isValid(); b = b.next())
    lines.push_back(b.text().toStdString());
  // An empty memo, or one ending with a line break, has no last line.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

void TiButtonForm::SetLines(const std::vector<std::string>& lines) {
  Memo1->clear();
  for (const std::string& l : lines) Memo1->appendPlainText(QString::fromStdString(l));
}

void TiButtonForm::FormShow() {
  PlacedDialog::FormShow();
  // Id 0 means no timer, so showing again does not start a second one. Without a clock port the
  // dialog still works, just without capture.
  if (timer1_ == 0 && CurrentPorts().clock)
    timer1_ = Clock().StartTimer(kCaptureIntervalMs, [this] { Timer1Timer(); });
}

void TiButtonForm::hideEvent(QHideEvent* event) {
  FormHide();
  PlacedDialog::hideEvent(event);
}

void TiButtonForm::FormHide() {
  // Makes a second call harmless: the destructor usually follows a hide that has already stopped
  // the timer.
  if (timer1_ == 0) return;
  if (CurrentPorts().clock) Clock().StopTimer(timer1_);
  timer1_ = 0;
}

void TiButtonForm::Timer1Timer() {
  // Leaves the link alone while other traffic uses it; nothing is read on this tick.
  if (LinkBusy() || !IsUsbConnected()) return;
  LinkHold hold;
  bool added = false;
  TBuf reply{};
  for (int32_t t; (t = PrectiPrikaz(reply.data())) >= 0;) {
    // Replies of other kinds are taken off the link and discarded. A negative result ends the
    // loop.
    if (t != kReplyIButton) continue;
    Memo1->appendPlainText(QString::fromStdString(CapturedKeyLine(reply.data())));
    added = true;
  }
  // A frame dropped cut short is no key; the next wait must not take the mark.
  RepollCutFrame(0);
  if (added && Beep) Beep();
}

void TiButtonForm::BitBtn1Click() {
  std::vector<TID> codes;
  int bad = 0;
  std::string message;
  if (!ParseIButtonMemo(Lines(), codes, bad, message)) {
    Ui().MessageBox(MsgKind::Error, message, mbCancel);
    // bad serves as a zero-based block number, so the cursor lands on the line that failed to
    // parse.
    QTextCursor c(Memo1->document()->findBlockByNumber(bad));
    Memo1->setTextCursor(c);
    Memo1->setFocus();
    return;
  }
  // The copy has to come before the move, which leaves codes without a usable value.
  DoorPanels().CodeList = codes;
  DoorPanels().iButtonList = std::move(codes);
  done(mrOk);
}

int ShowIButtonDialog(const std::vector<std::string>& lines) {
  if (!iButtonForm) return mrNone;
  iButtonForm->SetLines(lines);
  return iButtonForm->ShowModal();
}

}  // namespace vemo
