// The main window's USB interface: the search that lists the interfaces in
// DeviceSelect, opening the chosen one, the configurator's firmware date in
// FirmwareLabel, and the settings of the version-2 configurator.
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "buslink/Nastavenikonf2Model.h"
#include "buslink/Nastavenikonf2Unit.h"
#include "mainwindow/Interface.h"
#include "mainwindow/MainModel.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/QtFormText.h"

namespace vemo {
void TMainForm::ConnectInterfaceCommands() {
  ProhledatUSB->setEnabled(true);
  NastaveniHWBtn->setEnabled(true);
  NastaveniHWMI->setEnabled(true);
  DeviceSelect->setEnabled(true);
  connect(ProhledatUSB, &QPushButton::clicked, this, &TMainForm::ProhledatUSBClick);
  connect(NastaveniHWBtn, &QPushButton::clicked, this, &TMainForm::NastaveniHWBtnClick);
  connect(NastaveniHWMI, &QAction::triggered, this, &TMainForm::NastaveniHWBtnClick);
  // Only the user's choice opens another interface, not the search's own changes.
  connect(DeviceSelect, &QComboBox::activated, this, &TMainForm::DeviceSelectChange);
}

void TMainForm::ProhledatUSBClick() {
  // The search closes the open interface, lists what is connected, refills DeviceSelect and then
  // opens the interface that ChooseInterface picks, if any.
  HardwareState& hw = Hw();
  hw.LineShort = false;
  // Switched off only while listing. Both the failure return and the normal path have to switch it
  // on again, or later USB errors would stay hidden.
  hw.usb.showErrors = false;
  if (IsUsbOpen()) CloseUsb();
  // Nothing is open from here on, so DeviceSelectChange must not take any row for the open one.
  openIndex_ = -1;
  std::vector<std::string> items;
  UsbDriver* driver = MainState().InterfaceDriver;
  // On failure the box keeps its old items, because it is cleared only after the listing has
  // succeeded.
  if (!driver || !ListInterfaces(*driver, items)) {
    hw.usb.showErrors = true;
    return;
  }
  // The old index and text are read before clear() wipes them; ChooseInterface needs both to find
  // the earlier choice again.
  const int previousIndex = DeviceSelect->currentIndex();
  const std::string previousText = Text(DeviceSelect);
  DeviceSelect->clear();
  for (const std::string& item : items) DeviceSelect->addItem(Q(item));
  // Filling the box selects nothing by itself.
  DeviceSelect->setCurrentIndex(-1);
  hw.usb.showErrors = true;

  if (items.empty()) {
    FirmwareLabel->setText("Firmware:");
    ShowInterfaceNotFound();
    return;
  }
  const InterfaceChoice choice = ChooseInterface(items, previousIndex, previousText);
  switch (choice.action) {
    case InterfaceChoice::OpenFirstConfigurator:
      DeviceSelect->setCurrentIndex(choice.index);
      // With true, the opened interface may differ from the row set above; OpenInterface then
      // moves the box to the row reported back.
      OpenInterface(true);
      break;
    case InterfaceChoice::OpenSelected:
      DeviceSelect->setCurrentIndex(choice.index);
      OpenInterface(false);
      break;
    case InterfaceChoice::NotFound:
      ShowInterfaceNotFound();
      break;
  }
}

void TMainForm::OpenInterface(bool firstConfigurator) {
  FirmwareLabel->setText("Firmware:");
  UsbDriver* driver = MainState().InterfaceDriver;
  if (!driver) {
    // Without a driver the kind is reset and an open connection is closed, so no command goes on
    // with the old interface.
    Hw().HardwareKind = 0;
    if (IsUsbOpen()) CloseUsb();
    return;
  }
  // Cleared before the attempt, so after a failed opening the user can choose the same row again
  // and DeviceSelectChange will retry it.
  openIndex_ = -1;
  const OpenedInterface r =
      vemo::OpenInterface(*driver, DeviceSelect->currentIndex(), firstConfigurator);
  // Has to precede the check of the box's text below, which must see the interface actually
  // opened.
  if (r.selected >= 0) DeviceSelect->setCurrentIndex(r.selected);
  const bool opened =
      r.outcome == OpenedInterface::Configurator || r.outcome == OpenedInterface::RfidReader;
  // Remembered only when the outcome and the USB state agree; otherwise it stays -1 and the next
  // choice opens again.
  if (opened && IsUsbOpen()) openIndex_ = r.selected;
  switch (r.outcome) {
    case OpenedInterface::Configurator:
      if (!r.hasDate) {
        FirmwareLabel->setText(QString::fromUtf8("Firmware: nezjištěno"));
        break;
      }
      FirmwareLabel->setText(Q("Firmware: " + FirmwareDateText(r.day, r.month, r.year)));
      // The setup dialog is modal, so the firmware warning after this block appears only once it
      // is closed.
      if (IsV2ConfiguratorText(Text(DeviceSelect)) && VemoZezorirudivi2SetForm &&
          VemoZezorirudivi2SetForm.Raw()->NeedsSetup()) {
        VemoZezorirudivi2SetForm->AutoPreset();
        VemoZezorirudivi2SetForm->ShowModal();
      }
      WarnConfiguratorFirmware(r.day, r.month, r.year);
      break;
    case OpenedInterface::RfidReader:
      FirmwareLabel->setText(QString::fromUtf8("RFID Čtečka OK"));
      break;
    case OpenedInterface::NotSupported:
      ShowInterfaceNotSupported();
      break;
    case OpenedInterface::Stopped:
      break;
  }
}

void TMainForm::DeviceSelectChange() {
  // Choosing the interface that is open already is no change.
  if (openIndex_ >= 0 && DeviceSelect->currentIndex() == openIndex_ && IsUsbOpen()) return;
  OpenInterface(false);
}

void TMainForm::NastaveniHWBtnClick() {
  TVemoZezorirudivi2SetForm* form = VemoZezorirudivi2SetForm;
  if (!form || !StartsAsV2Configurator(Text(DeviceSelect))) return;
  uint8_t setting = 0;
  // A failed read ends here, so the form never shows values that did not come from the device.
  if (!ReadConfiguratorMemory(kComparatorSettingAddress, 1, &setting)) return;
  // The low five bits are a step count, each step worth 5 * 0.03125 = 0.15625. A setting of 0x50
  // has 16 there and shows 2.5; the largest, 31, shows 4.84375.
  form->RefEdit->setValue((setting & 31) * 5 * 0.03125);
  // Bits 5 and 6 together form the row 0 to 3: 0x50 has only bit 6 set and gives row 2, 0x60 gives
  // row 3.
  form->DelickaCB->setCurrentIndex(((setting & 0x20) ? 1 : 0) + ((setting & 0x40) ? 2 : 0));
  form->ShowModal();
}

}  // namespace vemo
