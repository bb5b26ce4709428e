// The main window's reading of listed devices ("Přečíst prvky v seznamu" and
// the read step of the scans) and the reader login the reader and module
// forms call.
#include <QAction>
#include <QPushButton>
#include <QWidget>

#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/QtDeviceList.h"
#include "mainwindow/ReadDevices.h"
#include "mainwindow/ReaderLogin.h"

namespace vemo {

void TMainForm::ConnectReadCommands() {
  for (QAction* a : {ReadItems, ScanReadItemsMI}) {
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, &TMainForm::ReadItemsClick);
  }
}

int32_t TMainForm::AddDeviceAndRefresh(int32_t id, int32_t typ) {
  // The new entry's index is kept over the repaint and handed back, so the caller can go on with
  // that entry.
  const int32_t index = vemo::AddDeviceAndRefresh(id, typ);
  Vypis->viewport()->update();
  return index;
}

void TMainForm::ReadDevice(int32_t index, int32_t id, int32_t typ) {
  vemo::ReadDevice(index, id, typ);
  Vypis->viewport()->update();
}

void TMainForm::DecodeDevice(int32_t index, int32_t typ, const DeviceReadData& data) {
  vemo::DecodeDevice(index, typ, data);
}

void TMainForm::ReadAll(bool withChecks) {
  // The scans call this with a lock already held; this one nests inside it and also covers a call
  // from the menu.
  ListCommandsLock lock(*this);
  ReadAllView view;
  // Read once here, so a switch of the hex setting during the run has no effect on it.
  view.hexView = HexView();
  view.closeDeviceForms = [this] { CloseDeviceForms(); };
  // An index of -1 leaves no row selected.
  view.clearSelection = [this] { SetVypisItemIndex(-1); };
  vemo::ReadAll(withChecks, view);
  // Shows the read values and marks in the list, also after a run that ended early.
  Vypis->viewport()->update();
}

void TMainForm::ReadItemsClick() {
  ProhledatButton->setFocus();
  // The menu command asks for the checks; the reads that follow a scan pass false.
  ReadAll(true);
}

uint8_t TMainForm::AuthenticateDevice(int32_t id, const std::string& password, bool showErrors,
                                      QWidget* window, std::string& usedPassword,
                                      std::array<uint8_t, 8>& key) {
  // Without a window the enabler stays empty. With one it keeps the raw pointer, so the window
  // must outlive the login; the password used and the key come back through the reference
  // parameters.
  WindowEnabler enabler;
  if (window) enabler = [window](bool enabled) { window->setEnabled(enabled); };
  return vemo::AuthenticateDevice(id, password, showErrors, enabler, usedPassword, key);
}

}  // namespace vemo
