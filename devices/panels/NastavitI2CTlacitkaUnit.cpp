/*
 * Shows the dialog that gives I2C button modules their addresses one after another and leaves the
 * work itself to Model. Prepare fills the fields and puts the counter back to 1, then ShowModal
 * runs the dialog; a click on Pokračovat hands the field texts to Model.Pokracovat and, on
 * success, copies the advanced values back. The widget pointers stay null until BuildContent has
 * run, so Prepare and the log call Content.Ensure first. Adresa, PrvniTlacitko, IDZarizeni and
 * CisloPanelu are references into Model, so caller and model share one state.
 */
#include "devices/panels/NastavitI2CTlacitkaUnit.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>

#include "buslink/ModalResult.h"
#include "buslink/QtPlacement.h"
#include "devices/panels/QtPanelWidgets.h"

namespace vemo {

FormRef<TI2CTlacitkaForm> I2CTlacitkaForm;

TI2CTlacitkaForm::TI2CTlacitkaForm(QWidget* parent) : QDialog(parent) {
  setObjectName("I2CTlacitkaForm");
  setWindowTitle(Q("Nastavení I2C tlačítek"));
  Model.log = [this](const std::string& line) {
    Content.Ensure();
    Memo1->appendPlainText(Q(line));
  };
  resize(380, 360);
  designedLeft_ = x();
  Content.Start([this] { BuildContent(); });
}

void TI2CTlacitkaForm::BuildContent() {
  auto* top = new QVBoxLayout(this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  top->addWidget(Memo1);
  QFont bold = font();
  bold.setBold(true);
  Label1 = new QLabel(Q("Stiskněte tlačítka 1 a 2 na panelu 1"), this);
  Label1->setObjectName("Label1");
  Label1->setFont(bold);
  auto* label2 = new QLabel(Q("Držte je stlačená a klikněte na Pokračovat"), this);
  label2->setFont(bold);
  top->addWidget(Label1);
  top->addWidget(label2);
  auto* form = new QFormLayout;
  AdresaEdit = new QLineEdit(this);
  AdresaEdit->setObjectName("AdresaEdit");
  TlacitkoEdit = new QLineEdit(this);
  TlacitkoEdit->setObjectName("TlacitkoEdit");
  ZvetseniSpin = new QSpinBox(this);
  ZvetseniSpin->setObjectName("ZvetseniSpin");
  ZvetseniSpin->setRange(0, 16);
  ZvetseniSpin->setValue(4);
  form->addRow(Q("Adresa (Hex)"), AdresaEdit);
  form->addRow(Q("První tlačítko"), TlacitkoEdit);
  form->addRow(Q("Zvětšení tlačítka"), ZvetseniSpin);
  top->addLayout(form);
  auto* buttons = new QHBoxLayout;
  KonecButton = new QPushButton(Q("Konec"), this);
  KonecButton->setObjectName("KonecButton");
  BitBtn2 = new QPushButton(Q("Pokračovat"), this);
  BitBtn2->setObjectName("BitBtn2");
  buttons->addStretch();
  buttons->addWidget(KonecButton);
  buttons->addWidget(BitBtn2);
  top->addLayout(buttons);
  // Konec rejects the dialog, so ShowModal answers mrCancel even after modules were set; their
  // number comes from Model.ModulesSet.
  connect(KonecButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtn2, &QPushButton::clicked, this, &TI2CTlacitkaForm::BitBtn2Click);
}

void TI2CTlacitkaForm::Prepare(int32_t id, const std::string& addressText) {
  Content.Ensure();
  Memo1->clear();
  CisloPanelu = 1;
  IDZarizeni = id;
  AdresaEdit->setText(Q(addressText));
  TlacitkoEdit->setText("1");
  Label1->setText(Q(Model.LabelText()));
}

int TI2CTlacitkaForm::ShowModal() {
  return exec() == QDialog::Accepted ? mrOk : mrCancel;
}

void TI2CTlacitkaForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, such as a restore after minimizing;
  // placing the form again then would undo the user's own move.
  if (!e->spontaneous()) PlaceForm(*this, designedLeft_);
}

void TI2CTlacitkaForm::BitBtn2Click() {
  // When the step fails, the fields and the label stay as they are, so the same module can be
  // tried again.
  if (!Model.Pokracovat(AdresaEdit->text().toStdString(), TlacitkoEdit->text().toStdString(),
                        ZvetseniSpin->value()))
    return;
  AdresaEdit->setText(Q(Model.AddressText()));
  TlacitkoEdit->setText(Q(std::to_string(PrvniTlacitko)));
  Label1->setText(Q(Model.LabelText()));
}

}  // namespace vemo
