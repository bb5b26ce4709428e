// The program's main block: binds the ports to Qt, creates every form in the
// start-up order (rescaled to the screen's density) and runs the message loop.
// With VEMO_SIM naming a bus file the interfaces are the simulated configurator's.
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "buslink/CodeTable.h"
#include "buslink/HesloUnit.h"
#include "buslink/ProgressUnit.h"
#include "buslink/QtDialogPorts.h"
#include "buslink/QtPorts.h"
#include "buslink/SelectUnit.h"
#include "buslink/UlozitKonfiguraciUnit.h"
#include "buslink/WaitUnit.h"
#include "mainwindow/AboutUnit.h"
#include "mainwindow/FormsUnit.h"
#include "mainwindow/MainModel.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/PridatUnit.h"
#include "platform/usb/FtdiDriver.h"
#include "sim/SimBus.h"

namespace {

// The forms that exist, one line each, at their place in vemo::kFormOrder.
const vemo::FormFactory kForms[] = {
    {"TMainForm", &vemo::MakeForm<vemo::TMainForm, &vemo::MainForm>},
    {"TPridatForm", &vemo::MakeForm<vemo::TPridatForm, &vemo::PridatForm>},
    {"TProgressForm", &vemo::MakeForm<vemo::TProgressForm, &vemo::ProgressForm>},
    {"TWaitForm", &vemo::MakeForm<vemo::TWaitForm, &vemo::WaitForm>},
    {"TAboutForm", &vemo::MakeForm<vemo::TAboutForm, &vemo::AboutForm>},
    {"THesloForm",
     [] {
       // Offers the default device password, read from the settings at start-up.
       vemo::HesloForm =
           new vemo::THesloForm(QString::fromStdString(vemo::Cipher().DefaultPassword));
       return static_cast<QWidget*>(vemo::HesloForm);
     }},
    {"TUlozitKonfiguraciForm",
     &vemo::MakeForm<vemo::TUlozitKonfiguraciForm, &vemo::UlozitKonfiguraciForm>},
    {"TSelectForm", &vemo::MakeForm<vemo::TSelectForm, &vemo::SelectForm>},
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vemo::QtUi ui;
  vemo::QtClock clock;
  vemo::HeadlessProgress progress;
  vemo::SetPorts({&ui, &progress, &clock});

  std::unique_ptr<vemo::sim::RealSimClock> simClock;
  std::unique_ptr<vemo::sim::SimBus> simBus;
  std::unique_ptr<vemo::UsbDriver> driver;
  if (const char* busFile = std::getenv("VEMO_SIM")) {
    simClock = std::make_unique<vemo::sim::RealSimClock>();
    simBus = std::make_unique<vemo::sim::SimBus>(*simClock);
    std::string err;
    if (!simBus->LoadBusFile(busFile, err)) std::fprintf(stderr, "VEMO_SIM: %s\n", err.c_str());
    driver = vemo::sim::MakeSimDriver(*simBus);
  } else {
    driver = vemo::MakeFtdiDriver();
  }
  vemo::MainState().InterfaceDriver = driver.get();

  std::vector<std::string> args;
  const QStringList qargs = QCoreApplication::arguments();
  for (qsizetype i = 1; i < qargs.size(); ++i) args.push_back(qargs[i].toStdString());

  std::vector<QWidget*> forms = vemo::CreateForms(kForms, args, vemo::CurrentScreenDensity());
  // From here on the progress window is the cancel flag and password prompts
  // use the shared password dialog.
  vemo::DialogUi dialogUi(*vemo::HesloForm);
  dialogUi.parent = vemo::MainForm;
  vemo::SetPorts({&dialogUi, vemo::ProgressForm, &clock});
  ui.parent = vemo::MainForm;
  QObject::connect(vemo::MainForm, &vemo::TMainForm::Closed, &app, &QApplication::quit);
  vemo::MainForm->show();
  // Without a window manager nothing activates the window by itself.
  vemo::MainForm->activateWindow();
  const int rc = app.exec();

  vemo::SetPorts({&ui, &progress, &clock});
  ui.parent = nullptr;
  vemo::DestroyForms(forms);
  vemo::MainState().InterfaceDriver = nullptr;
  return rc;
}
