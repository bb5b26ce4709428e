/*
 * Builds a small dialog with two text fields, preset to "0" and "1.0", and ends it with mrOk or
 * mrCancel. The constructor runs FormCreate and then hands BuildContent to Content; the buttons
 * close the dialog without looking at the fields.
 */
#include "buslink/InvertovatSpektrumUnit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "buslink/ModalResult.h"

namespace vemo {

FormRef<TInvertovatSpektrumForm> InvertovatSpektrumForm;

TInvertovatSpektrumForm::TInvertovatSpektrumForm(QWidget* parent) : PlacedDialog(parent) {
  setWindowTitle("Invertovat spektrum");
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TInvertovatSpektrumForm::BuildContent() {
  Label1 = new QLabel("Hodnota, pod kterou bude spektrum bráno jako maximální", this);
  Label1->setObjectName("Label1");
  MaxEdit = new QLineEdit("0", this);
  MaxEdit->setObjectName("MaxEdit");
  Label2 = new QLabel("Vynásobení hodnot (po posunu)", this);
  Label2->setObjectName("Label2");
  NasobeniEdit = new QLineEdit("1.0", this);
  NasobeniEdit->setObjectName("NasobeniEdit");

  BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setDefault(true);
  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "Zrušit", this);
  BitBtn2->setObjectName("BitBtn2");
  // With auto-default off this button does not become the default on focus, so Enter still means
  // OK.
  BitBtn2->setAutoDefault(false);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn1);
  // The empty panel has the only stretch factor and takes the spare width, which keeps OK at the
  // left edge and Zrušit at the right.
  buttons->addWidget(Panel1, 1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(Label1);
  layout->addWidget(MaxEdit);
  layout->addWidget(Label2);
  layout->addWidget(NasobeniEdit);
  layout->addLayout(buttons);
  // Ties the dialog to the layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace vemo
