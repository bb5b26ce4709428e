/*
 * Asks the user whether to save a configuration that was just loaded and returns the answer as a
 * modal result. The constructor sets up the frame and hands BuildContent to Content.Start for the
 * child widgets. Both buttons and reject end in done, whose value ShowModal returns.
 */
#include "buslink/UlozitKonfiguraciUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

#include "buslink/ModalResult.h"
#include "buslink/QtPlacement.h"

namespace vemo {

FormRef<TUlozitKonfiguraciForm> UlozitKonfiguraciForm;

TUlozitKonfiguraciForm::TUlozitKonfiguraciForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Upozornění");
  setFixedSize(438, 157);
  Content.Start([this] { BuildContent(); });
}

void TUlozitKonfiguraciForm::BuildContent() {
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
  Image1->setGeometry(16, 24, 48, 48);

  Label1 = new QLabel(
      "Doporučujeme uložit načtenou konfiguraci\nještě předtím, než začnete provádět změny.", this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(80, 24, 342, 56);

  BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), "Uložit", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setDefault(true);
  BitBtn1->setGeometry(120, 108, 100, 32);
  BitBtn2 =
      new QPushButton(style()->standardIcon(QStyle::SP_DialogDiscardButton), "Neukládat", this);
  BitBtn2->setObjectName("BitBtn2");
  // Without autoDefault this button does not become the default on getting focus, so Enter still
  // means save.
  BitBtn2->setAutoDefault(false);
  BitBtn2->setGeometry(232, 108, 100, 32);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { done(mrYes); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

int TUlozitKonfiguraciForm::ShowModal() {
  return exec();
}

void TUlozitKonfiguraciForm::reject() {
  // QDialog's own reject would finish with 0 instead of mrCancel.
  done(mrCancel);
}

void TUlozitKonfiguraciForm::FormShow() {
  PlaceDialog(*this);
}

void TUlozitKonfiguraciForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, such as a restore after minimising, and
  // must not move the window again.
  if (!event->spontaneous()) FormShow();
}

}  // namespace vemo
