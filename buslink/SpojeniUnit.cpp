/*
 * Follows one call in a modal window. SetUpCall or SetUpConnected sets the starting state, showing
 * the window starts a timer, and each tick polls for one report and applies it to the lamps and
 * the log. The lamps are also state: a lit VyzvaniLED makes the hang-up a ringing one. Hiding the
 * window stops the timer.
 */
#include "buslink/SpojeniUnit.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "buslink/Hardware.h"
#include "buslink/ModalResult.h"
#include "buslink/QtBusGuard.h"
#include "buslink/QtPlacement.h"
#include "buslink/Spojeni.h"
#include "controls/GaugesUnit.h"

namespace vemo {

FormRef<TSpojeniForm> SpojeniForm;

int ShowCallMonitor(int32_t id) {
  // Tested before SetUpCall, which would go through the missing form.
  if (!SpojeniForm) return mrNone;
  SpojeniForm->SetUpCall(id);
  return SpojeniForm->ShowModal();
}

namespace {

TLEDLabel* MakeLamp(QWidget* parent, const char* name, const char* caption, TColor on, TColor off) {
  auto* led = new TLEDLabel(parent);
  led->setObjectName(name);
  led->setFixedSize(120, 24);
  led->SetCaption(caption);
  led->SetOnColor(on);
  led->SetOffColor(off);
  led->SetLit(false);
  return led;
}

void SetLamp(TLEDLabel* led, Lamp lamp) {
  if (lamp != Lamp::Unchanged) led->SetLit(lamp == Lamp::On);
}

}  // namespace

TSpojeniForm::TSpojeniForm(QWidget* parent) : QDialog(parent) {
  setObjectName("SpojeniForm");
  // Zavěsit clicked inside a poll's wait hangs up once the poll is done.
  QueuesItsCommands(*this);
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
  setWindowTitle("Spojení");
  resize(303, 296);
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TSpojeniForm::BuildContent() {
  VyzvaniLED = MakeLamp(this, "VyzvaniLED", "Vyzvání", clYellow, clOlive);
  HovorLED = MakeLamp(this, "HovorLED", "Hovor", clLime, clGreen);
  ZavesitButton =
      new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "Zavěsit", this);
  ZavesitButton->setObjectName("ZavesitButton");
  ZavesitButton->setAutoDefault(false);
  connect(ZavesitButton, &QPushButton::clicked, this, &TSpojeniForm::ZavesitButtonClick);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");

  auto* lamps = new QHBoxLayout;
  lamps->addWidget(VyzvaniLED);
  lamps->addWidget(HovorLED);
  lamps->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addLayout(lamps);
  layout->addWidget(ZavesitButton);
  layout->addWidget(Memo1, 1);
}

// The timer's callback holds `this`, so the timer must not outlive the form.
TSpojeniForm::~TSpojeniForm() {
  FormClose();
}

int TSpojeniForm::ShowModal() {
  return exec();
}

void TSpojeniForm::reject() {
  done(mrCancel);
}

// Needs the widgets built, and only prepares the window: polling for `id` begins when it is shown.
void TSpojeniForm::SetUpCall(int32_t id) {
  VyzvaniLED->SetLit(true);
  HovorLED->SetLit(false);
  CallID = id;
  Memo1->clear();
  Memo1->appendPlainText("Vyzvání");
}

void TSpojeniForm::SetUpConnected(int32_t id) {
  VyzvaniLED->SetLit(false);
  HovorLED->SetLit(true);
  CallID = id;
  Memo1->clear();
  Memo1->appendPlainText("Spojeno");
}

std::vector<std::string> TSpojeniForm::LogLines() const {
  std::vector<std::string> lines;
  const QString text = Memo1->toPlainText();
  // Splitting an empty text would give one empty line, so an empty log is returned as no lines.
  if (text.isEmpty()) return lines;
  for (const QString& l : text.split('\n')) lines.push_back(l.toStdString());
  return lines;
}

void TSpojeniForm::FormCreate() {
  designedLeft_ = x();
}

void TSpojeniForm::FormShow() {
  PlaceForm(*this, designedLeft_);
  // A hang-up left waiting from an earlier showing must not end the new call.
  hangUpPending_ = false;
  // The test keeps a second timer from starting beside a running one, whose id would be lost.
  if (timer1_ == 0) timer1_ = Clock().StartTimer(kCallPollIntervalMs, [this] { Timer1Timer(); });
}

void TSpojeniForm::FormClose() {
  if (timer1_ == 0) return;
  // The form may be destroyed after the clock port is gone. The id is cleared either way, so a
  // hide followed by the destructor stops the timer once.
  if (CurrentPorts().clock) Clock().StopTimer(timer1_);
  timer1_ = 0;
}

void TSpojeniForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TSpojeniForm::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // Minimising hides the window spontaneously, and the polling goes on through it.
  if (!event->spontaneous()) FormClose();
}

void TSpojeniForm::Timer1Timer() {
  uint8_t state = 0, arg = 0;
  const CallPoll poll = PollCallReport(CallID, state, arg);
  // A skipped poll leaves hangUpPending_ set, so a later tick carries the hang-up out.
  if (poll == CallPoll::Skipped) return;
  // Applied before a waiting hang-up, because HangUp reads the lamp: if this report is state 2,
  // "Vyzvání" goes dark and the call is ended as a connected one, not a ringing one.
  if (poll == CallPoll::Report) ApplyReport(state, arg);
  // A pulled configurator, told by the wait that found it, ends the poll.
  if (!IsUsbConnected()) {
    // Only the polling stops; the window stays open with its log, and showing it again starts a
    // new timer.
    FormClose();
    return;
  }
  if (hangUpPending_) {
    hangUpPending_ = false;
    HangUp();
  }
}

void TSpojeniForm::ApplyReport(uint8_t state, uint8_t arg) {
  const CallReportEffect e = DecodeCallReport(state, arg);
  SetLamp(VyzvaniLED, e.vyzvani);
  SetLamp(HovorLED, e.hovor);
  Memo1->appendPlainText(QString::fromStdString(e.line));
}

void TSpojeniForm::ZavesitButtonClick() {
  // Pressed inside a poll's wait: the poll hangs up when its exchange is done.
  if (LinkBusy()) {
    hangUpPending_ = true;
    return;
  }
  HangUp();
}

void TSpojeniForm::HangUp() {
  const bool ringing = VyzvaniLED->Lit();
  // After a failure the window and lamps stay as they are, so the button can be pressed again.
  if (!HangUpCall(CallID, ringing)) return;
  (ringing ? VyzvaniLED : HovorLED)->SetLit(false);
  // Closing a visible dialog goes through reject, hence the result mrCancel, and the hide that
  // follows stops the timer.
  close();
}

}  // namespace vemo
