// The main window's project commands "Uložit" and "Otevřít" (button and the
// items of the menu "Soubor").
#include <QAction>
#include <QPushButton>
#include <QWidget>

#include "mainwindow/MainUnit.h"
#include "mainwindow/Project.h"
#include "mainwindow/QtDeviceList.h"

namespace vemo {

void TMainForm::ConnectProjectCommands() {
  connect(UlozitButton, &QPushButton::clicked, this, &TMainForm::UlozitButtonClick);
  connect(OtevritButton, &QPushButton::clicked, this, &TMainForm::OtevritButtonClick);
  connect(UlozitMI, &QAction::triggered, this, &TMainForm::UlozitButtonClick);
  connect(OtevritMI, &QAction::triggered, this, &TMainForm::OtevritButtonClick);
  for (QPushButton* b : {UlozitButton, OtevritButton}) b->setEnabled(true);
  for (QAction* a : {UlozitMI, OtevritMI}) a->setEnabled(true);
}

void TMainForm::UlozitButtonClick() {
  // Covers the file dialog as well as the writing. The scan with reading calls this slot while
  // holding a lock of its own, so locks must be able to nest.
  ListCommandsLock lock(*this);
  SaveProject(SaveDialog1);
}

void TMainForm::OtevritButtonClick() {
  ListCommandsLock lock(*this);
  // The forms are closed through a callback, which leaves the moment to OpenProject.
  OpenProject(OpenDialog1, [this] { CloseDeviceForms(); });
  // Runs whatever the outcome, since the result of the opening is not looked at.
  Vypis->viewport()->update();
}

}  // namespace vemo
