// The main window's "Konfigurovat": every listed device written in one run.
#include <QAction>
#include <QPushButton>

#include "mainwindow/ConfigureAll.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/QtDeviceList.h"

namespace vemo {

void TMainForm::ConnectConfigureCommands() {
  KonfigurovatButton->setEnabled(true);
  KonfigurovatMI->setEnabled(true);
  connect(KonfigurovatButton, &QPushButton::clicked, this, &TMainForm::KonfigurovatButtonClick);
  connect(KonfigurovatMI, &QAction::triggered, this, &TMainForm::KonfigurovatButtonClick);
}

bool TMainForm::ConfigureEntry(int32_t Index) {
  const bool written = vemo::ConfigureEntry(Index);
  Vypis->viewport()->update();
  return written;
}

void TMainForm::KonfigurovatButtonClick() {
  // Also over the checks before the run, while the window is still enabled.
  ListCommandsLock lock(*this);
  ConfigureAllView view;
  view.setWindowEnabled = [this](bool enabled) { setEnabled(enabled); };
  view.repaintList = [this] { Vypis->viewport()->update(); };
  ConfigureAll(view);
}

}  // namespace vemo
