/*
 * Runs a modal question with a list of choices, an OK and a cancel button. The widgets are made by
 * BuildContent, which the constructor hands to Content, so the question and choices can be filled
 * in only after that has run. On showing, the window takes the width of the question and is
 * placed; every resize then lays the widgets out again by hand.
 */
#include "buslink/SelectUnit.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

#include "buslink/ModalResult.h"
#include "buslink/QtPlacement.h"

namespace vemo {

FormRef<TSelectForm> SelectForm;
namespace {

constexpr int kSelectMargin = 8;
constexpr int kSelectButtonWidth = 75;
constexpr int kSelectButtonHeight = 28;

}  // namespace

TSelectForm::TSelectForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Vyberte");
  resize(304, 245);
  setMinimumSize(250, 160);
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TSelectForm::BuildContent() {
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  SelectListBox = new QListWidget(this);
  SelectListBox->setObjectName("SelectListBox");
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  CancelBtn = new QPushButton("Zrušit", this);
  CancelBtn->setObjectName("CancelBtn");
  // Neither is the default button: Enter chooses nothing by itself.
  OKBtn->setAutoDefault(false);
  CancelBtn->setAutoDefault(false);
  connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });

  LayOut();
}

int TSelectForm::ShowModal() {
  return exec();
}

// Goes by the selection and not by the list's current row, since a row can be current without
// being selected.
int TSelectForm::ItemIndex() const {
  const auto selected = SelectListBox->selectedItems();
  return selected.isEmpty() ? -1 : SelectListBox->row(selected.first());
}

// Escape and the close box arrive here, so they give the same result as the cancel button instead
// of Qt's own Rejected.
void TSelectForm::reject() {
  done(mrCancel);
}

void TSelectForm::FormCreate() {
  designedLeft_ = x();
}

void TSelectForm::FormShow() {
  // The window fits the question; the minimum size keeps it from getting narrower.
  Label1->adjustSize();
  // A question 300 pixels wide at x 8 gives a window of 8 + 300 + 8 = 316.
  resize(Label1->x() + Label1->width() + kSelectMargin, height());
  PlaceForm(*this, designedLeft_);
}

void TSelectForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, such as a restore after minimising, and must
  // not move or resize the window.
  if (!event->spontaneous()) FormShow();
}

void TSelectForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOut();
}

void TSelectForm::LayOut() {
  // A resize can come before the widgets exist, while their pointers are still null.
  if (!Content.Built()) return;
  Label1->move(kSelectMargin, kSelectMargin);
  const int buttonsTop = height() - kSelectMargin - kSelectButtonHeight;
  const int listTop = Label1->y() + Label1->sizeHint().height() + 4;
  // At height 245 the buttons start at 209; with a label 16 high the list starts at 28 and gets
  // 209 - 8 - 28 = 173. A very low window gives it 0, not a negative height.
  SelectListBox->setGeometry(kSelectMargin, listTop, width() - 2 * kSelectMargin,
                             std::max(0, buttonsTop - kSelectMargin - listTop));
  OKBtn->setGeometry(kSelectMargin, buttonsTop, kSelectButtonWidth, kSelectButtonHeight);
  CancelBtn->setGeometry(width() - kSelectMargin - kSelectButtonWidth, buttonsTop,
                         kSelectButtonWidth, kSelectButtonHeight);
}

}  // namespace vemo
