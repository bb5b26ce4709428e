// The main window's password commands: "Náhodná hesla", "Nastavit hesla",
// "Seznam" (and the item "Vytvořit seznam") and "Vzor/Nastavit".
#include <QAction>
#include <QPushButton>

#include "buslink/Ports.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/PhonePasswords.h"

namespace vemo {

void TMainForm::ConnectPasswordCommands() {
  connect(HeslaButton, &QPushButton::clicked, this, &TMainForm::HeslaButtonClick);
  connect(NastavitHeslaBtn, &QPushButton::clicked, this, &TMainForm::NastavitHeslaBtnClick);
  connect(SeznamBtn, &QPushButton::clicked, this, &TMainForm::SeznamBtnClick);
  connect(SeznamMI, &QAction::triggered, this, &TMainForm::SeznamBtnClick);
  connect(VzorButton, &QPushButton::clicked, this, &TMainForm::VzorButtonClick);
  for (QPushButton* b : {HeslaButton, NastavitHeslaBtn, SeznamBtn, VzorButton}) b->setEnabled(true);
  SeznamMI->setEnabled(true);
}

void TMainForm::RefreshPhoneForm() {
  if (PhoneFormVisible()) VypisClick();
}

void TMainForm::HeslaButtonClick() {
  if (RandomPhonePasswords()) RefreshPhoneForm();
}

void TMainForm::NastavitHeslaBtnClick() {
  std::string text;
  if (!Ui().PromptText("Nastavit heslo", "Zadejte nové heslo pro všechny telefony", text)) return;
  if (SetCommonPhonePassword(text)) RefreshPhoneForm();
}

void TMainForm::SeznamBtnClick() {
  ExportPhonePasswordList(ExportDialog);
}

void TMainForm::VzorButtonClick() {
  // The red marks show when the list is next drawn.
  CopyTemplate(VypisItemIndex());
}

}  // namespace vemo
