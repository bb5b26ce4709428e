/*
 * Builds a small dialog around one text field and lets OK through only when ParseExpression
 * accepts the text. The parse is only a check: its tree is freed at once, and the text stays in
 * VyrazEdit for the calling window. Both ways out end in done(), with mrOk or mrCancel.
 */
#include "buslink/ZadatVyrazSpektrumUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "buslink/HelpUnit.h"
#include "buslink/ModalResult.h"
#include "buslink/Ports.h"
#include "buslink/Vyraz.h"

namespace vemo {

FormRef<TZadatVyrazSpektrumForm> ZadatVyrazSpektrumForm;

TZadatVyrazSpektrumForm::TZadatVyrazSpektrumForm(QWidget* parent) : PlacedDialog(parent) {
  setWindowTitle("ZadatVyrazSpektrumForm");
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TZadatVyrazSpektrumForm::BuildContent() {
  Label1 = new QLabel("Zadejte matematický výraz", this);
  Label1->setObjectName("Label1");
  VyrazEdit = new QLineEdit(this);
  VyrazEdit->setObjectName("VyrazEdit");
  VyrazEdit->setMinimumWidth(360);

  OKBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  HelpBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton), "Nápověda", this);
  HelpBtn->setObjectName("HelpBtn");
  // With auto-default off, Enter still goes to OK while this button has the focus.
  HelpBtn->setAutoDefault(false);
  BitBtn3 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "Zrušit", this);
  BitBtn3->setObjectName("BitBtn3");
  BitBtn3->setAutoDefault(false);
  connect(OKBtn, &QPushButton::clicked, this, &TZadatVyrazSpektrumForm::OKBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TZadatVyrazSpektrumForm::HelpBtnClick);
  connect(BitBtn3, &QPushButton::clicked, this, [this] { done(mrCancel); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(OKBtn);
  buttons->addWidget(HelpBtn);
  buttons->addStretch();
  buttons->addWidget(BitBtn3);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(Label1);
  layout->addWidget(VyrazEdit);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TZadatVyrazSpektrumForm::OKBtnClick() {
  TPrvek* tree = nullptr;
  // Parsing also clears the shared ExprData, so a caller must set its series after this dialog has
  // closed, not before.
  const int32_t rc = ParseExpression(VyrazEdit->text().toStdString(), tree);
  // The tree is allocated even when parsing fails, so it is freed before rc is looked at; the
  // message is kept in Expression(), not in the tree.
  FreeExpression(tree);
  if (rc != 0) {
    Ui().MessageBox(MsgKind::Error, Expression().ExprError, mbAbort);
    return;
  }
  done(mrOk);
}

void TZadatVyrazSpektrumForm::HelpBtnClick() {
  OpenHelpFile(this, "GensaLorvinKX/VyrazSpektra.html");
}

}  // namespace vemo
