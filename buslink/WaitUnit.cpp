/*
 * Builds a fixed-size window with one centred label and places it anew each time the program
 * itself shows it.
 */
#include "buslink/WaitUnit.h"

#include <QLabel>
#include <QShowEvent>

#include "buslink/QtPlacement.h"

namespace vemo {

FormRef<TWaitForm> WaitForm;

TWaitForm::TWaitForm(QWidget* parent) : QWidget(parent) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle("Čekejte");
  setFixedSize(248, 61);
  Content.Start([this] { BuildContent(); });
}

void TWaitForm::BuildContent() {
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setGeometry(8, 14, 233, 33);
}

void TWaitForm::FormShow() {
  PlaceDialog(*this);
}

void TWaitForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window, and must not move it again.
  if (!event->spontaneous()) FormShow();
}

}  // namespace vemo
