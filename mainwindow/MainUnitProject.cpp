// The main window's project commands "Uložit" and "Otevřít" (button and the
// items of the menu "Soubor").
#include <QAction>
#include <QPushButton>
#include <QWidget>
#include <initializer_list>
#include <utility>
#include <vector>

#include "mainwindow/MainUnit.h"
#include "mainwindow/Project.h"
#include "mainwindow/QtDeviceList.h"

namespace vemo {

namespace {

// While a project is saved or opened, the commands that change the device
// list are off: the save walks the list by position while window events run.
class ListCommandsLock {
 public:
  explicit ListCommandsLock(TMainForm& f) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             f.ProhledatButton, f.KonfigurovatButton, f.PridatButton, f.OdebratButton,
             f.SmazatButton, f.VzorButton, f.OtevritButton, f.UlozitButton, f.NastavitHeslaBtn,
             f.HeslaButton, f.ServisBtn})
      Off(w);
    for (QAction* a :
         {f.OtevritMI, f.UlozitMI, f.ProhledatMI, f.RychleProhledatItem, f.RychleProhledatCteniItem,
          f.FastScanItem, f.FastScanReadItem, f.ReadItems, f.KonfigurovatMI, f.ScanProhledatMI,
          f.ScanRychleProhledatMI, f.ScanRychleProhledatCteniMI, f.ScanSeznamMI,
          f.ScanSeznamCteniMI, f.ScanReadItemsMI})
      Off(a);
  }
  ~ListCommandsLock() {
    for (auto& [w, on] : widgets_) w->setEnabled(on);
    for (auto& [a, on] : actions_) a->setEnabled(on);
  }
  ListCommandsLock(const ListCommandsLock&) = delete;
  ListCommandsLock& operator=(const ListCommandsLock&) = delete;

 private:
  void Off(QWidget* w) {
    if (!w) return;
    widgets_.emplace_back(w, w->isEnabled());
    w->setEnabled(false);
  }
  void Off(QAction* a) {
    if (!a) return;
    actions_.emplace_back(a, a->isEnabled());
    a->setEnabled(false);
  }
  std::vector<std::pair<QWidget*, bool>> widgets_;
  std::vector<std::pair<QAction*, bool>> actions_;
};

}  // namespace

void TMainForm::ConnectProjectCommands() {
  connect(UlozitButton, &QPushButton::clicked, this, &TMainForm::UlozitButtonClick);
  connect(OtevritButton, &QPushButton::clicked, this, &TMainForm::OtevritButtonClick);
  connect(UlozitMI, &QAction::triggered, this, &TMainForm::UlozitButtonClick);
  connect(OtevritMI, &QAction::triggered, this, &TMainForm::OtevritButtonClick);
  for (QPushButton* b : {UlozitButton, OtevritButton}) b->setEnabled(true);
  for (QAction* a : {UlozitMI, OtevritMI}) a->setEnabled(true);
}

void TMainForm::UlozitButtonClick() {
  ListCommandsLock lock(*this);
  SaveProject(SaveDialog1);
}

void TMainForm::OtevritButtonClick() {
  ListCommandsLock lock(*this);
  OpenProject(OpenDialog1, [this] { CloseDeviceForms(); });
  Vypis->viewport()->update();
}

}  // namespace vemo
