#include "buslink/ProgressUnit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QWindow>
#include <algorithm>

#include "buslink/QtPlacement.h"
#include "controls/GaugesUnit.h"
#include "controls/QtText.h"

namespace vemo {

FormRef<TProgressForm> ProgressForm;
namespace {

constexpr int kProgressClientWidth = 463;
constexpr int kProgressClientHeight = 112;
constexpr int kProgressMargin = 8;
constexpr int kGauge1Top = 8;
constexpr int kGauge1Height = 32;
constexpr int kGauge2Top = 46;
constexpr int kGauge2Height = 16;
constexpr int kButtonTop = 72;
constexpr int kProgressButtonWidth = 100;
constexpr int kProgressButtonHeight = 32;
constexpr TColor kGauge1Fore = clLime;

// A step past either end shows the end: no bar reads more than 100 %.
int WithinRange(int min, int max, int pos) {
  return min <= max ? std::clamp(pos, min, max) : pos;
}

}  // namespace

TProgressForm::TProgressForm(QWidget* parent) : QWidget(parent) {
  // No close, minimise or system menu: Stop is the only way to cancel. It
  // stays above the device forms, also one the user clicks while it runs.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowStaysOnTopHint);
  setWindowTitle("Pracuji");
  resize(kProgressClientWidth, kProgressClientHeight);
  Content.Start([this] { BuildContent(); });
}

void TProgressForm::BuildContent() {
  Gauge1 = new TGauge(this);
  Gauge1->setObjectName("Gauge1");
  Gauge1->SetMinValue(0);
  Gauge1->SetMaxValue(255);
  Gauge1->SetProgress(0);
  Gauge1->SetTextVisible(true);
  Gauge1->SetForeColor(kGauge1Fore);
  Gauge1->SetBackColor(0xDCB9FF);

  Gauge2 = new TGauge(this);
  Gauge2->setObjectName("Gauge2");
  Gauge2->SetMinValue(0);
  Gauge2->SetMaxValue(100);
  Gauge2->SetProgress(0);
  Gauge2->SetForeColor(clBlue);
  Gauge2->SetBackColor(0xA6C2FF);
  QFont small = Gauge2->font();
  small.setPointSizeF(small.pointSizeF() > 0 ? small.pointSizeF() * 0.8 : 7);
  Gauge2->setFont(small);
  Gauge2->hide();

  BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_BrowserStop), "Stop", this);
  BitBtn1->setObjectName("BitBtn1");
  connect(BitBtn1, &QPushButton::clicked, this, &TProgressForm::BitBtn1Click);

  LayOut();
}

void TProgressForm::FormShow() {
  PlaceDialog(*this);
}

void TProgressForm::BitBtn1Click() {
  hide();
}

void TProgressForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TProgressForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void TProgressForm::LayOut() {
  if (!Content.Built()) return;
  const int w = width() - 2 * kProgressMargin;
  Gauge1->setGeometry(kProgressMargin, kGauge1Top, w, kGauge1Height);
  Gauge2->setGeometry(kProgressMargin, kGauge2Top, w, kGauge2Height);
  BitBtn1->setGeometry((width() - kProgressButtonWidth) / 2, kButtonTop, kProgressButtonWidth,
                       kProgressButtonHeight);
}

void TProgressForm::Show(const std::string& title) {
  Content.Ensure();
  SetTitle(title);
  KeepAboveModal();
  show();
  // Without a window manager that keeps a transient window above its owner
  // the window stays where it was mapped; bring it to the top.
  if (QGuiApplication::platformName() != "offscreen") raise();
}

// Operations started from a window opened with exec() show this window while
// that window's modal loop runs; it must stay above it and take the Stop
// click, so it becomes the modal window's transient child for that time.
// Without a modal window it stays above the window the user works in (a
// device form's Konfigurovat), which a window manager would keep on top.
void TProgressForm::KeepAboveModal() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal) modal = QApplication::activeWindow();
  if (modal == this) return;
  if (!windowHandle()) create();
  QWindow* owner = modal ? modal->window()->windowHandle() : nullptr;
  if (windowHandle()->transientParent() == owner) return;
  // Qt settles whether a window is blocked when it is shown.
  const bool shown = isVisible();
  if (shown) hide();
  windowHandle()->setTransientParent(owner);
  if (shown) show();
}

void TProgressForm::Hide() {
  hide();
}

bool TProgressForm::Visible() const {
  return isVisible();
}

void TProgressForm::SetTitle(const std::string& title) {
  setWindowTitle(Q(title));
}

void TProgressForm::SetGauge(int min, int max, int pos) {
  Content.Ensure();
  Gauge1->SetMinValue(min);
  Gauge1->SetMaxValue(max);
  Gauge1->SetProgress(WithinRange(min, max, pos));
  // Loops may not return to the event loop for a while; show the step now.
  if (isVisible()) Gauge1->repaint();
}

void TProgressForm::SetGauge2(bool visible, int min, int max, int pos) {
  Content.Ensure();
  Gauge2->SetMinValue(min);
  Gauge2->SetMaxValue(max);
  Gauge2->SetProgress(WithinRange(min, max, pos));
  Gauge2->setVisible(visible);
  if (visible && isVisible()) Gauge2->repaint();
}

void TProgressForm::SetColor(TColor color) {
  color_ = color;
  Content.Ensure();
  Gauge1->SetForeColor(color == clDefault ? kGauge1Fore : color);
  if (isVisible()) Gauge1->repaint();
}

bool TProgressForm::Gauge2Visible() const {
  return Content.Built() && !Gauge2->isHidden();
}

}  // namespace vemo
