/*
 * Puts an update's status, log and gauge on screen through Qt widgets, behind the FirmwareWindow
 * interface the update code calls. The constructor sets only the window's frame and hands the
 * building of the child widgets to Content, which may put it off until the first show. Until then
 * the widget pointers are null and the log, status, gauge and caption setters use them unchecked,
 * so an update has to call Show before them.
 */
#include "buslink/FirmwareUnit.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

#include "buslink/QtPlacement.h"
#include "controls/GaugesUnit.h"
#include "controls/QtText.h"

namespace vemo {

FormRef<TFirmwareForm> FirmwareForm;

namespace {

constexpr int kClientWidth = 543;
constexpr int kClientHeight = 320;

}  // namespace

TFirmwareForm::TFirmwareForm(QWidget* parent) : QWidget(parent) {
  setWindowFlags(Qt::Window);
  setWindowTitle(QString::fromUtf8("Aktualizace firmwaru"));
  resize(kClientWidth, kClientHeight);
  // The window has its size before this, so it is right even while the content waits. When
  // building is not deferred, BuildContent runs inside this call.
  Content.Start([this] { BuildContent(); });
}

void TFirmwareForm::BuildContent() {
  StatusLabel = new QLabel("Stav", this);
  StatusLabel->setObjectName("StatusLabel");
  StatusLabel->setGeometry(8, 8, 527, 20);

  Gauge1 = new TGauge(this);
  Gauge1->setObjectName("Gauge1");
  Gauge1->setGeometry(8, 32, 527, 28);
  Gauge1->SetMinValue(0);
  Gauge1->SetMaxValue(100);
  Gauge1->SetProgress(0);
  Gauge1->SetForeColor(clLime);
  Gauge1->SetBackColor(clWhite);

  Label1 = new QLabel(QString::fromUtf8("Hlášení"), this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(8, 68, 200, 18);

  VypisMemo = new QPlainTextEdit(this);
  VypisMemo->setObjectName("VypisMemo");
  VypisMemo->setReadOnly(true);
  VypisMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  VypisMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  VypisMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  VypisMemo->setGeometry(8, 88, 375, 184);

  SeznamChybLB = new QListWidget(this);
  SeznamChybLB->setObjectName("SeznamChybLB");
  // The columns share the 527 pixels of the gauge: 8 + 375 + 8 = 391, and 391 + 144 = 535, which
  // leaves 8 at the right edge.
  SeznamChybLB->setGeometry(391, 88, 144, 184);

  StopBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), "Stop", this);
  StopBtn->setObjectName("StopBtn");
  StopBtn->setGeometry((kClientWidth - 100) / 2, 280, 100, 32);
  connect(StopBtn, &QPushButton::clicked, this, &TFirmwareForm::StopBtnClick);
}

void TFirmwareForm::FormShow() {
  PlaceDialog(*this);
}

void TFirmwareForm::StopBtnClick() {
  // Nothing is aborted here: the running update finds Visible false at its next check and returns
  // by itself.
  hide();
}

void TFirmwareForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, such as a restore after minimizing;
  // placing the window then would move it from where the user left it.
  if (!event->spontaneous()) FormShow();
}

void TFirmwareForm::Show() {
  show();
  raise();
}

void TFirmwareForm::Hide() {
  hide();
}

bool TFirmwareForm::Visible() const {
  // Qt counts a minimized or covered window as visible, so neither cancels an update; closing it
  // from the title bar hides it and does.
  return isVisible();
}

void TFirmwareForm::ClearLog() {
  VypisMemo->clear();
  SeznamChybLB->clear();
}

void TFirmwareForm::ShowStatus(const std::string& text) {
  StatusLabel->setText(Q(text));
  AppendLog(text);
}

void TFirmwareForm::AppendLog(const std::string& text) {
  // Log lines of several lines keep their breaks.
  VypisMemo->appendPlainText(Q(text).replace("\r\n", "\n"));
}

void TFirmwareForm::SetGaugeMin(int32_t value) {
  Gauge1->SetMinValue(value);
}

void TFirmwareForm::SetGaugeMax(int32_t value) {
  Gauge1->SetMaxValue(value);
}

void TFirmwareForm::SetGaugeProgress(int32_t value) {
  Gauge1->SetProgress(value);
}

void TFirmwareForm::SetStopCaption(const std::string& caption) {
  StopBtn->setText(Q(caption));
}

}  // namespace vemo
