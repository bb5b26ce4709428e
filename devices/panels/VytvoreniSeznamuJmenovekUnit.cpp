/*
 * Asks how a list is to be created: by a number of rows or from the devices, with an option for
 * other phones. The controls come from BuildContent through Content, and the caller reads them
 * after the dialog has ended with mrOk or mrCancel. Nothing here resets them between two showings.
 */
#include "devices/panels/VytvoreniSeznamuJmenovekUnit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "buslink/ModalResult.h"
#include "buslink/QtFormControls.h"

namespace vemo {

FormRef<TVytvoreniSeznamuJmenovekForm> VytvoreniSeznamuJmenovekForm;

TVytvoreniSeznamuJmenovekForm::TVytvoreniSeznamuJmenovekForm(QWidget* parent)
    : PlacedDialog(parent) {
  setObjectName("VytvoreniSeznamuJmenovekForm");
  setWindowTitle(QString::fromUtf8("Vytvoření seznamu"));
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TVytvoreniSeznamuJmenovekForm::BuildContent() {
  auto* layout = new QVBoxLayout(this);
  TypVytvoreniGroup = new QGroupBox(QString::fromUtf8("Vytvořit"), this);
  TypVytvoreniGroup->setObjectName("TypVytvoreniGroup");
  auto* items = new QVBoxLayout(TypVytvoreniGroup);
  PocetRadkuItem = new QRadioButton(QString::fromUtf8("Počet řádků"), TypVytvoreniGroup);
  SeznamZarizeniItem = new QRadioButton(QString::fromUtf8("Seznam zařízení"), TypVytvoreniGroup);
  items->addWidget(PocetRadkuItem);
  items->addWidget(SeznamZarizeniItem);
  // The two radio buttons share a parent, so Qt keeps them exclusive; this makes index 1 the
  // initial choice.
  SeznamZarizeniItem->setChecked(true);
  layout->addWidget(TypVytvoreniGroup);

  // Created without a parent; addLayout below gives it to the main layout, which then owns it.
  auto* count = new QHBoxLayout;
  count->addWidget(new QLabel(QString::fromUtf8("Počet řádků (telefonů)"), this));
  // The count stays plain text here; turning it into a number is up to whoever reads the field.
  PocetRadkuEdit = new QLineEdit("0", this);
  PocetRadkuEdit->setObjectName("PocetRadkuEdit");
  count->addWidget(PocetRadkuEdit);
  layout->addLayout(count);
  OstatniTelefonyCB = new QCheckBox(QString::fromUtf8("Ostatní telefony"), this);
  OstatniTelefonyCB->setObjectName("OstatniTelefonyCB");
  layout->addWidget(OstatniTelefonyCB);

  auto* buttons = new QHBoxLayout;
  OKBtn = NamedButton(this, "OKBtn", "OK");
  CancelBtn = NamedButton(this, "CancelBtn", "Zrušit");
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  layout->addLayout(buttons);
  connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

int TVytvoreniSeznamuJmenovekForm::ItemIndex() const {
  // Needs the content to be built, since the radio buttons are null before that. -1 means neither
  // is checked.
  return PocetRadkuItem->isChecked() ? 0 : SeznamZarizeniItem->isChecked() ? 1 : -1;
}

void TVytvoreniSeznamuJmenovekForm::SetItemIndex(int index) {
  // The form can be filled before its controls exist, so they are ensured first. After that, 0
  // picks the row count and every other index, even a negative one, picks the device list.
  Content.Ensure();
  (index == 0 ? PocetRadkuItem : SeznamZarizeniItem)->setChecked(true);
}

}  // namespace vemo
