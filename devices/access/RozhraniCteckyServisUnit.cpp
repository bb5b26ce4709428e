/*
 * Runs the reader interface's service window, where the buttons act on the device at DeviceID,
 * which the opener must set before the first click. The hardware, serial and piezo tests go
 * through Request, which opens the configuration session, sends a sub-code and hands back the
 * answer frame; the calling slot then picks its verdict bytes from it. Relay and reset do without
 * Request. The widget pointers stay null until BuildContent, handed to Content by the constructor,
 * has run.
 */
#include "devices/access/RozhraniCteckyServisUnit.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>

#include "buslink/Hardware.h"
#include "buslink/HelpUnit.h"
#include "buslink/Ports.h"
#include "buslink/QtPlacement.h"
#include "devices/access/QtReaderFormParts.h"
#include "devices/access/RozhraniCtecky.h"

namespace vemo {

FormRef<TRozhraniCteckyServisForm> RozhraniCteckyServisForm;

namespace {

using pn512text::U;
using readerform::kRozhraniInitFailedText;
using readerform::kRozhraniResetFailedText;

constexpr int32_t kRequestLength = 8;

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(U(caption), parent);
  b->setObjectName(name);
  // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could set off a
  // test or a reset.
  b->setAutoDefault(false);
  return b;
}

QLabel* Label(QWidget* parent, const char* name, const char* caption) {
  auto* l = new QLabel(U(caption), parent);
  l->setObjectName(name);
  return l;
}

}  // namespace

TRozhraniCteckyServisForm::TRozhraniCteckyServisForm(QWidget* parent) : QDialog(parent) {
  setObjectName("RozhraniCteckyServisForm");
  setWindowTitle(U("Rozhraní čtečky - servis"));
  // Kept from before the first showing; showEvent passes this same value to PlaceForm each time.
  designedLeft_ = x();
  Content.Start([this] { BuildContent(); });
}

void TRozhraniCteckyServisForm::BuildContent() {
  TestHWBtn = Button(this, "TestHWBtn", "Test HW");
  VysledekTestuLabel = Label(this, "VysledekTestuLabel", "Výsledek testu =?");
  VysledekTestuLabel->setCursor(Qt::PointingHandCursor);
  // QLabel has no clicked signal, so its clicks are caught in eventFilter.
  VysledekTestuLabel->installEventFilter(this);
  SerialTest1Btn = Button(this, "SerialTest1Btn", "Serial 5V");
  Test1Label = Label(this, "Test1Label", "?");
  SerialTest2Btn = Button(this, "SerialTest2Btn", "Serial RS232");
  Test2Label = Label(this, "Test2Label", "?");
  PiezoTestBtn = Button(this, "PiezoTestBtn", "Piezo test");
  ReleBtn = Button(this, "ReleBtn", "Relé");
  ResetBtn = Button(this, "ResetBtn", "Reset");
  HelpBtn = Button(this, "HelpBtn", "Nápověda");
  BitBtn2 = Button(this, "BitBtn2", "Konec");

  auto* g = new QGridLayout(this);
  g->addWidget(TestHWBtn, 0, 0);
  g->addWidget(VysledekTestuLabel, 0, 1, 1, 2);
  g->addWidget(SerialTest1Btn, 1, 0);
  g->addWidget(Test1Label, 1, 1, 1, 2);
  g->addWidget(SerialTest2Btn, 2, 0);
  g->addWidget(Test2Label, 2, 1, 1, 2);
  g->addWidget(PiezoTestBtn, 3, 0);
  g->addWidget(ReleBtn, 4, 0);
  g->addWidget(ResetBtn, 5, 0);
  g->addWidget(HelpBtn, 5, 1, Qt::AlignLeft);
  g->addWidget(BitBtn2, 5, 2);
  g->setColumnStretch(1, 1);
  g->setColumnMinimumWidth(1, 320);

  connect(TestHWBtn, &QPushButton::clicked, this, &TRozhraniCteckyServisForm::TestHWBtnClick);
  connect(SerialTest1Btn, &QPushButton::clicked, this,
          &TRozhraniCteckyServisForm::SerialTest1BtnClick);
  connect(SerialTest2Btn, &QPushButton::clicked, this,
          &TRozhraniCteckyServisForm::SerialTest2BtnClick);
  connect(PiezoTestBtn, &QPushButton::clicked, this, &TRozhraniCteckyServisForm::PiezoTestBtnClick);
  connect(ReleBtn, &QPushButton::clicked, this, &TRozhraniCteckyServisForm::ReleBtnClick);
  connect(ResetBtn, &QPushButton::clicked, this, &TRozhraniCteckyServisForm::ResetBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TRozhraniCteckyServisForm::HelpBtnClick);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TRozhraniCteckyServisForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  PlaceForm(*this, designedLeft_);
}

bool TRozhraniCteckyServisForm::eventFilter(QObject* watched, QEvent* event) {
  // The type is tested before the cast, which is valid only for a mouse event. Returning true
  // keeps the release from the label.
  if (watched == VysledekTestuLabel && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    VysledekTestuLabelClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool TRozhraniCteckyServisForm::Request(uint8_t sub, QLabel* label, uint8_t* answer) {
  // Without a session nothing is sent, and both label and answer stay as they were.
  if (OpenConfigSession(DeviceID) != stOk) {
    Ui().MessageBox(MsgKind::Error, kRozhraniInitFailedText, mbAbort);
    return false;
  }
  TBuf frame{};
  // The length lands in byte 7 and the sub-code in byte 10; the rest of the frame stays zero.
  frame[4 + 3] = kRequestLength;
  frame[4 + 6] = sub;
  // The piezo's answer need not echo its sub-code.
  const int32_t match = sub == kServisPiezo ? 0 : sub;
  // The same buffer carries the request out and the answer back, and is copied to the caller only
  // on success.
  if (SendServiceRequestSub(frame.data(), DeviceID, match, kServisWaitMs)) {
    std::copy(frame.begin(), frame.end(), answer);
    return true;
  }
  if (label) label->setText(U(kServisNoAnswerText));
  Ui().MessageBox(MsgKind::Warning, kServisNoAnswerText, mbOK);
  return false;
}

void TRozhraniCteckyServisForm::TestHWBtnClick() {
  TBuf a{};
  if (!Request(kServisHardwareTest, VysledekTestuLabel, a.data())) return;
  // Byte 8 is the result code, bytes 7 and 9 the pins: code 3 with pins 5 and 6 reads "Vývod 5 má
  // zkrat na vývod 6".
  const std::string text = HardwareTestText(a[8], a[7], a[9]);
  if (!text.empty()) VysledekTestuLabel->setText(QString::fromStdString(text));
}

void TRozhraniCteckyServisForm::SerialTest(uint8_t sub, QLabel* label) {
  TBuf a{};
  if (!Request(sub, label, a.data())) return;
  // Byte 7 is the verdict here, 0 for a pass, whereas the hardware test has a pin in it.
  label->setText(a[7] == 0 ? "OK" : "Chyba");
}

void TRozhraniCteckyServisForm::SerialTest1BtnClick() {
  SerialTest(kServisSerial5V, Test1Label);
}

void TRozhraniCteckyServisForm::SerialTest2BtnClick() {
  SerialTest(kServisSerialRS232, Test2Label);
}

void TRozhraniCteckyServisForm::PiezoTestBtnClick() {
  TBuf a{};
  // No answer byte is read, and Request has already reported a failure, so its result can be
  // dropped.
  Request(kServisPiezo, nullptr, a.data());
}

void TRozhraniCteckyServisForm::ReleBtnClick() {
  // Goes out as a plain message: no session is opened for it and no result is looked at.
  SendByteMessage(DeviceID, kRelayMessage, 1);
}

void TRozhraniCteckyServisForm::ResetBtnClick() {
  // The reset is tried whatever the session returns; only a failed reset is reported.
  OpenConfigSession(DeviceID);
  if (!ResetDevice(DeviceID)) Ui().MessageBox(MsgKind::Error, kRozhraniResetFailedText, mbAbort);
}

void TRozhraniCteckyServisForm::HelpBtnClick() {
  OpenHelpFile(this, kServisHelpPage);
}

void TRozhraniCteckyServisForm::VysledekTestuLabelClick() {
  // The page follows the text now shown, which after an unanswered request is the no-answer text.
  OpenHelpFile(this, ServisResultHelpPage(VysledekTestuLabel->text().toStdString()));
}

}  // namespace vemo
