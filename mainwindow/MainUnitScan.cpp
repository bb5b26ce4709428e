// The main window's bus scans: "Prohledat" and the items of the Hardware menu
// and of ScanMenu, and the save offer after a complete quick scan with reading.
#include <QAction>
#include <QPushButton>
#include <QWidget>

#include "buslink/ModalResult.h"
#include "buslink/Ports.h"
#include "buslink/UlozitKonfiguraciUnit.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/QtDeviceList.h"
#include "mainwindow/Scans.h"

namespace vemo {

namespace {

ReadAllView ScanView(TMainForm& form) {
  // The callbacks hold a reference to the form, so the view may be used only while the form lives.
  // The hex setting is a snapshot from the start of the scan.
  ReadAllView view;
  view.hexView = form.HexView();
  view.closeDeviceForms = [&form] { form.CloseDeviceForms(); };
  view.clearSelection = [&form] { form.SetVypisItemIndex(-1); };
  return view;
}

}  // namespace

void TMainForm::ConnectScanCommands() {
  connect(ProhledatButton, &QPushButton::clicked, this, &TMainForm::RychleProhledatCteniItemClick);
  ProhledatButton->setEnabled(true);
  // Each row ties a menu item and its popup twin to one handler. A new scan needs only a row here,
  // and the loop below enables and connects both actions.
  const struct {
    QAction* menuItem;
    QAction* popupItem;
    void (TMainForm::*handler)();
  } items[] = {
      {ProhledatMI, ScanProhledatMI, &TMainForm::ProhledatMIClick},
      {RychleProhledatItem, ScanRychleProhledatMI, &TMainForm::RychleProhledatItemClick},
      {RychleProhledatCteniItem, ScanRychleProhledatCteniMI,
       &TMainForm::RychleProhledatCteniItemClick},
      {FastScanItem, ScanSeznamMI, &TMainForm::FastScanItemClick},
      {FastScanReadItem, ScanSeznamCteniMI, &TMainForm::FastScanReadItemClick},
  };
  for (const auto& item : items) {
    for (QAction* a : {item.menuItem, item.popupItem}) {
      a->setEnabled(true);
      connect(a, &QAction::triggered, this, item.handler);
    }
  }
}

bool TMainForm::FastSearch(int32_t FromID, int32_t ToID) {
  ListCommandsLock lock(*this);
  // The result only tells the caller whether reading may follow; the list is repaired on screen by
  // the repaint in either case.
  const bool ok = vemo::FastSearch(FromID, ToID, ScanView(*this));
  Vypis->viewport()->update();
  return ok;
}

bool TMainForm::RequestDeviceList(int32_t DestID) {
  ListCommandsLock lock(*this);
  // The lock ends with this method. A caller that goes on to read needs its own lock around both
  // steps.
  const bool ok = vemo::RequestDeviceList(DestID, ScanView(*this));
  Vypis->viewport()->update();
  return ok;
}

void TMainForm::ProhledatMIClick() {
  ListCommandsLock lock(*this);
  SequentialScan(ScanView(*this));
  Vypis->viewport()->update();
}

void TMainForm::RychleProhledatItemClick() {
  ProhledatButton->setFocus();
  // This slot only searches; RychleProhledatCteniItemClick runs the same ID range and then reads.
  FastSearch(1, 255);
}

void TMainForm::RychleProhledatCteniItemClick() {
  // Held from the search through the reading and the save offer.
  ListCommandsLock lock(*this);
  ProhledatButton->setFocus();
  if (FastSearch(1, 255)) {
    // The pause separates the end of the search from the first read. It is skipped together with
    // the reading when the search fails.
    Clock().SleepMs(kReadAfterScanMs);
    ReadAll(false);
  }
  // Offered also after a failed search, for what it found and read.
  if (!ShouldOfferSave(VarovaniUkladani) || !UlozitKonfiguraciForm) return;
  TUlozitKonfiguraciForm& offer = *UlozitKonfiguraciForm;
  // Centred across the main window and 30 pixels below its top. With x 100, width 1000 and an
  // offer 400 wide, the left edge is 100 + 500 - 200 = 400.
  offer.move(x() + width() / 2 - offer.width() / 2, y() + 30);
  // Saving goes through the normal slot, with its file dialog and a nested lock; any other answer
  // leaves the list unsaved.
  if (offer.ShowModal() == mrYes) UlozitButtonClick();
}

void TMainForm::FastScanItemClick() {
  ProhledatButton->setFocus();
  RequestDeviceList(0);
}

void TMainForm::FastScanReadItemClick() {
  // RequestDeviceList and ReadAll each lock only for themselves. Without this outer lock the list
  // commands would be free during the pause between them.
  ListCommandsLock lock(*this);
  ProhledatButton->setFocus();
  if (RequestDeviceList(0)) {
    Clock().SleepMs(kReadAfterScanMs);
    ReadAll(false);
  }
}

}  // namespace vemo
