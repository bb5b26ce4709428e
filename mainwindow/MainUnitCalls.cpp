// The main window's hardware-ID assignment and call for the device forms,
// and the buttons "Zakázat" and "Povolit" with their block menu.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QVariant>

#include "buslink/Hardware.h"
#include "buslink/ModalResult.h"
#include "buslink/SpojeniUnit.h"
#include "mainwindow/Calls.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/QtDeviceList.h"

namespace vemo {

// Each button shares its slot with the matching menu item, so a change to a slot changes both ways
// in.
void TMainForm::ConnectCallCommands() {
  connect(ZakazBtn, &QPushButton::clicked, this, &TMainForm::ZakazBtnClick);
  connect(ZakazatMI, &QAction::triggered, this, &TMainForm::ZakazBtnClick);
  connect(PovolBtn, &QPushButton::clicked, this, &TMainForm::PovolBtnClick);
  connect(PovolitMI, &QAction::triggered, this, &TMainForm::PovolBtnClick);
  connect(VybreneBM, &QAction::triggered, this, &TMainForm::VybreneBMClick);
  for (QPushButton* b : {ZakazBtn, PovolBtn}) {
    b->setEnabled(true);
    // With this policy Qt emits customContextMenuRequested on a right click. The two popup
    // connections below depend on it and would stay silent without it.
    b->setContextMenuPolicy(Qt::CustomContextMenu);
  }
  connect(ZakazBtn, &QWidget::customContextMenuRequested, this, &TMainForm::ZakazBtnContextPopup);
  connect(PovolBtn, &QWidget::customContextMenuRequested, this, &TMainForm::PovolBtnContextPopup);
  for (QAction* a : {ZakazatMI, PovolitMI, VybreneBM}) a->setEnabled(true);
}

bool TMainForm::AssignHWID(int32_t NewID, int32_t Typ) {
  // The callback lets the free function move the selection in the list without knowing the view.
  const bool added = AssignHWIDWith(VypisItemIndex(), NewID, Typ,
                                    [this](int32_t index) { SetVypisItemIndex(index); });
  Vypis->viewport()->update();
  return added;
}

int TMainForm::CallDevice() {
  return CallDeviceWith(VypisItemIndex(), ShowCallMonitor);
}

void TMainForm::ZakazBtnClick() {
  // The last argument is the device type. BlockTypeItemClick passes a real one there, a plain
  // click passes 0.
  SendButtonsCommand(false, 0, 0);
}

void TMainForm::PovolBtnClick() {
  SendButtonsCommand(true, 0, 0);
}

void TMainForm::RebuildBlockMenu() {
  // A copy of the action list, so removing actions in the loop does not shift the indexes being
  // walked.
  const QList<QAction*> items = BlockMenu->actions();
  // Starts at 1 because the action at position 0 is permanent; everything after it is rebuilt for
  // each popup.
  for (qsizetype i = 1; i < items.size(); ++i) {
    BlockMenu->removeAction(items[i]);
    // removeAction only detaches the action. Deleting it also drops its connection, whose lambda
    // holds the raw pointer.
    delete items[i];
  }
  for (int32_t type : BlockMenuTypes()) {
    QAction* item = BlockMenu->addAction(QString::fromStdString(DeviceTypeName(type, true)));
    item->setData(int(type));
    connect(item, &QAction::triggered, this, [this, item] { BlockTypeItemClick(item); });
  }
}

void TMainForm::ZakazBtnContextPopup(const QPoint& pos) {
  // Both buttons share one menu and popup() returns at once, so the mode has to be stored before
  // the menu opens for the item handlers to read later.
  EnableMode = false;
  RebuildBlockMenu();
  BlockMenu->popup(ZakazBtn->mapToGlobal(pos));
}

void TMainForm::PovolBtnContextPopup(const QPoint& pos) {
  EnableMode = true;
  RebuildBlockMenu();
  BlockMenu->popup(PovolBtn->mapToGlobal(pos));
}

void TMainForm::VybreneBMClick() {
  SendButtonsToEntry(EnableMode, VypisItemIndex());
}

void TMainForm::BlockTypeItemClick(QObject* Sender) {
  auto* item = qobject_cast<QAction*>(Sender);
  // Only the type items carry a device type as data; VybreneBM has its own slot.
  if (!item || item == VybreneBM || !BlockMenu->actions().contains(item)) return;
  SendButtonsCommand(EnableMode, 0, item->data().toInt());
}

}  // namespace vemo
