/*
 * Keeps the left edge read in FormCreate for each FormShow, since placing the dialog changes x().
 */
#include "buslink/QtPlacedDialog.h"

#include <QShowEvent>

#include "buslink/ModalResult.h"
#include "buslink/QtPlacement.h"

namespace vemo {

PlacedDialog::PlacedDialog(QWidget* parent) : QDialog(parent) {}

int PlacedDialog::ShowModal() {
  return exec();
}

void PlacedDialog::reject() {
  done(mrCancel);
}

void PlacedDialog::FormCreate() {
  designedLeft_ = x();
}

void PlacedDialog::FormShow() {
  PlaceForm(*this, designedLeft_);
}

void PlacedDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Restoring a minimised window sends a spontaneous show, which must not undo where the user
  // moved it.
  if (!event->spontaneous()) FormShow();
}

}  // namespace vemo
