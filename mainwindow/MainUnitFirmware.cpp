// The main window's firmware commands: "Firmware" (button and menu item)
// offers the targets the Firmware folder and the device list allow in the
// list chooser; "Vybrat firmware" updates the configurator from a file the
// user picks.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "buslink/FirmwareUnit.h"
#include "buslink/Hardware.h"
#include "buslink/ModalResult.h"
#include "buslink/Ports.h"
#include "buslink/SelectUnit.h"
#include "mainwindow/FirmwareCommands.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/QtFormText.h"

namespace vemo {

void TMainForm::ConnectFirmwareCommands() {
  connect(FirmwareBtn, &QPushButton::clicked, this, &TMainForm::FirmwareBtnClick);
  connect(FirmwareMI, &QAction::triggered, this, &TMainForm::FirmwareBtnClick);
  connect(VybratFirmwareMI, &QAction::triggered, this, &TMainForm::VybratFirmwareMIClick);
  FirmwareBtn->setEnabled(true);
  FirmwareMI->setEnabled(true);
  VybratFirmwareMI->setEnabled(true);
}

void TMainForm::FirmwareBtnClick() {
  if (!CheckHardwareKind(hkConfigurator)) return;
  TSelectForm* chooser = SelectForm;
  if (!chooser || !FirmwareForm) return;
  // Held until the method returns, so over the modal chooser and the update as well, whichever
  // exit is taken.
  ListCommandsLock lock(*this);
  chooser->SelectListBox->clear();
  chooser->Label1->setText(QString::fromUtf8(kFirmwareChooserText));
  // Reset before the targets are collected, so a limit from an earlier run does not carry over.
  FirmwareImage().ImageLimit = 0;
  // Taken once, so the row used to collect the targets is also the row RunDeviceFirmwareItem gets
  // after the dialog.
  const int32_t selected = VypisItemIndex();
  const FirmwareTargets targets = CollectFirmwareTargets(Text(DeviceSelect), selected);
  // Tested before the empty check; the other way round, a silent end with no items would bring up
  // the error box.
  if (targets.endSilently) return;
  if (targets.items.empty()) {
    Ui().MessageBox(MsgKind::Error, kUnknownFirmwareTargetText, mbAbort);
    return;
  }
  for (const std::string& item : targets.items)
    chooser->SelectListBox->addItem(QString::fromStdString(item));
  chooser->SelectListBox->setCurrentRow(0);
  // A row of -1 must not reach the cast to size_t below, where it would become a huge index.
  if (chooser->ShowModal() != mrOk || chooser->ItemIndex() < 0) return;
  // The chooser lines were added in the order of targets.items, so row 2 is items[2]. Sorting the
  // list box would break this match.
  const std::string item = targets.items[size_t(chooser->ItemIndex())];
  if (IsConfiguratorItem(item)) {
    // After a successful update the interfaces are searched and opened anew; a failed one leaves
    // the box and connection state as they are here.
    if (UpdateConfiguratorFromFile(targets.configuratorFile, targets.typeText)) ProhledatUSBClick();
    return;
  }
  RunDeviceFirmwareItem(item, *FirmwareForm, selected, [this] { return HexView(); });
}

void TMainForm::VybratFirmwareMIClick() {
  std::string file;
  // The file is picked first, so cancelling the dialog ends the command before the hardware check.
  if (!Ui().OpenFileDialog(FirmwareDialog, file)) return;
  if (!CheckHardwareKind(hkConfigurator)) return;
  ListCommandsLock lock(*this);
  std::string typeText;
  // The text of the selected interface decides the generation. The image limit and typeText are
  // handed over for the update that follows, so this has to come before it.
  if (!ConfiguratorGeneration(Text(DeviceSelect), FirmwareImage().ImageLimit, typeText)) {
    Ui().MessageBox(MsgKind::Error, kUnknownFirmwareTargetText, mbAbort);
    return;
  }
  if (Ui().MessageBox(MsgKind::Confirmation, "Opravdu provést update firmwaru?", mbYes | mbNo) !=
      mbYes)
    return;
  if (UpdateConfiguratorFromFile(file, typeText)) ProhledatUSBClick();
}

}  // namespace vemo
