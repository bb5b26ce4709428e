/*
 * Runs a modal password prompt that ends in done() with mrOk or mrCancel. The constructor sets up
 * the window and passes BuildContent to Content, and on showing, FormShow places the dialog and
 * focuses the field.
 */
#include "buslink/HesloUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "buslink/ModalResult.h"
#include "buslink/QtPlacement.h"

namespace vemo {

FormRef<THesloForm> HesloForm;

THesloForm::THesloForm(const QString& defaultPassword, QWidget* parent)
    : QDialog(parent), defaultPassword_(defaultPassword) {
  // CustomizeWindowHint drops the default window hints, so with only the title asked for the frame
  // gets no close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle("Zadejte heslo");
  Content.Start([this] { BuildContent(); });
}

void THesloForm::BuildContent() {
  Label1 = new QLabel("Zařízení vyzaduje heslo pro přístup", this);
  Label1->setObjectName("Label1");
  HesloEdit = new QLineEdit(defaultPassword_, this);
  HesloEdit->setObjectName("HesloEdit");
  HesloEdit->setEchoMode(QLineEdit::Password);
  HesloEdit->setFixedWidth(280);

  BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "Zrušit", this);
  BitBtn2->setObjectName("BitBtn2");
  BitBtn2->setAutoDefault(false);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(HesloEdit);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

int THesloForm::ShowModal() {
  return exec();
}

// QDialog calls this for Escape and for a window close. Its own version would end with Rejected,
// which is 0 and so equals mrNone, not mrCancel.
void THesloForm::reject() {
  done(mrCancel);
}

void THesloForm::FormShow() {
  PlaceDialog(*this);
  HesloEdit->setFocus();
}

void THesloForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows, such as restoring a minimised window, must not move the dialog again.
  if (!event->spontaneous()) FormShow();
}

}  // namespace vemo
