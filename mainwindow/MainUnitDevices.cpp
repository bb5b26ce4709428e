// The main window's device list: the list view, the dispatch to the device
// forms, the list commands (Přidat, Odebrat, Smazat, Konflikty) and entering
// configuration mode for the device forms.
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "buslink/Ports.h"
#include "mainwindow/ConfigModeEntry.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/PridatUnit.h"
#include "mainwindow/QtDeviceList.h"

namespace vemo {

void TMainForm::BuildDeviceList(QWidget* client) {
  // The view is the parent of the model and the delegate and so deletes them; setModel and
  // setItemDelegate take no ownership themselves.
  auto* view = new TVypisView(client);
  view->setObjectName("Vypis");
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  // The model asks for the hex setting through a callback, so it can follow a later switch without
  // being rebuilt.
  VypisModel = new DeviceListModel([this] { return HexView(); }, view);
  view->setModel(VypisModel);
  view->setItemDelegate(new DeviceListDelegate(ObrazkyZarizeni, VypisItemHeight, view));
  connect(view, &TVypisView::Clicked, this, &TMainForm::VypisClick);
  // VypisItemIndex, SetVypisItemIndex and the repaints after commands use this pointer unchecked,
  // so the list must be built before any of them runs.
  Vypis = view;
}

void TMainForm::ConnectDeviceCommands() {
  connect(PridatButton, &QPushButton::clicked, this, &TMainForm::PridatButtonClick);
  connect(OdebratButton, &QPushButton::clicked, this, &TMainForm::OdebratButtonClick);
  connect(SmazatButton, &QPushButton::clicked, this, &TMainForm::SmazatButtonClick);
  connect(BitBtn2, &QPushButton::clicked, this, &TMainForm::BitBtn2Click);
  for (QPushButton* b : {PridatButton, OdebratButton, SmazatButton, BitBtn2}) b->setEnabled(true);
}

// --- the list

int32_t TMainForm::AddDevice(int32_t id, int32_t typ) {
  // The vemo:: prefix selects the free function. Without it the name would resolve to this method,
  // which would call itself without end; the same holds for the wrappers below.
  return vemo::AddDevice(id, typ);
}

void TMainForm::ClearDevices() {
  vemo::ClearDevices();
}

void TMainForm::RefreshDeviceList() {
  vemo::RefreshDeviceList();
}

int32_t TMainForm::CountByID(int32_t id) const {
  return vemo::CountByID(id);
}

bool TMainForm::CheckIDConflict(const std::string& prefix, int32_t exceptIndex, int32_t id) {
  return vemo::CheckIDConflict(prefix, exceptIndex, id);
}

int TMainForm::VypisItemIndex() const {
  return Vypis->ItemIndex();
}

void TMainForm::SetVypisItemIndex(int index) {
  Vypis->SetItemIndex(index);
}

// --- dispatch

void TMainForm::CloseDeviceForms() {
  HideDeviceForms();
}

void TMainForm::VypisClick() {
  // The open form goes first, so a click on another row never leaves two forms up.
  // RefreshPhoneForm also calls this slot to reload a visible form.
  CloseDeviceForms();
  ShowDeviceForm(VypisItemIndex());
}

// --- commands

void TMainForm::PridatButtonClick() {
  if (!PridatForm) return;
  // The proposed ID is filled in before ShowModal, which does not return until the dialog closes.
  PridatForm->Edit1->setText(QString::number(ProposeFreeID()));
  PridatForm->ShowModal();
}

void TMainForm::OdebratButtonClick() {
  const int index = VypisItemIndex();
  // Covers both no selection (-1) and an index past the end, since the question below reads the
  // entry directly.
  if (index < 0 || index >= int(Devices().size())) return;
  const std::string question =
      "Opravdu chcete odebrat zařízení " + std::to_string(Devices()[size_t(index)].ID) + " ?";
  // The question names the device's ID and not its row: row 0 holding ID 17 asks about 17.
  if (Ui().MessageBox(MsgKind::Confirmation, question, mbYes | mbNo) != mbYes) return;
  // Forms close while the entry still exists, so none stays open on an entry that is gone.
  CloseDeviceForms();
  RemoveDevice(index);
}

void TMainForm::SmazatButtonClick() {
  if (Ui().MessageBox(MsgKind::Warning, "Opravdu vymazat celý seznam ?", mbYes | mbNo) != mbYes)
    return;
  // The same order as in OdebratButtonClick: forms first, then the entries they show.
  CloseDeviceForms();
  ClearDevices();
}

void TMainForm::BitBtn2Click() {
  CheckAllIDConflicts();
}

// --- configuration mode

bool TMainForm::EnterConfigMode(QWidget* window, int32_t id, int32_t typ, std::string& password) {
  // Stays empty when there is no window to block. Otherwise it holds the raw pointer, so the
  // window has to live until the call returns.
  WindowEnabler enabler;
  if (window) enabler = [window](bool enabled) { window->setEnabled(enabled); };
  return EnterConfigModeWith(enabler, id, typ, password, HexView());
}

bool TMainForm::EnterConfigModeQuiet(int32_t id, int32_t typ, std::string& password) {
  // Unlike EnterConfigMode, this variant passes neither a window to disable nor the hex setting.
  return EnterConfigModeQuietWith(id, typ, password);
}

}  // namespace vemo
