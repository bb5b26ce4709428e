// The program's main block: binds the ports to Qt, creates every form in the
// start-up order (rescaled to the screen's density) and runs the message loop.
// With VEMO_SIM naming a bus file the simulated configurator is listed beside
// the real interfaces.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "buslink/HesloUnit.h"
#include "buslink/Ports.h"
#include "buslink/ProgressUnit.h"
#include "buslink/QtDialogPorts.h"
#include "buslink/QtLanguage.h"
#include "buslink/QtPorts.h"
#include "devices/access/CteckaPN512.h"
#include "devices/access/RozhraniCtecky.h"
#include "devices/other/GSMCommon.h"
#include "devices/panels/NastavitI2CTlacitka.h"
#include "mainwindow/DataFolder.h"
#include "mainwindow/FormsUnit.h"
#include "mainwindow/MainModel.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/ProgramFamilies.h"
#include "mainwindow/ProgramForms.h"
#include "platform/usb/CompositeDriver.h"
#include "platform/usb/FtdiDriver.h"
#include "sim/SimBus.h"
#include "sim/SimClock.h"
#include "sim/devices/EveryFamily.h"
#include "tools/ServisControlUnit.h"

namespace {

class StartupProbe : public QObject {
 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::WindowActivate) return true;
    if (e->type() == QEvent::Paint) QTimer::singleShot(0, qApp, &QApplication::quit);
    return QObject::eventFilter(o, e);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Czech whatever the locale; without Qt's translation the program still runs.
  if (!vemo::UseCzechLanguage(app))
    std::fprintf(stderr, "Qt's Czech translation (qtbase_cs.qm) is missing\n");
  vemo::QtUi ui;
  vemo::QtClock clock;
  vemo::HeadlessProgress progress;
  vemo::SetPorts({&ui, &progress, &clock});

  std::unique_ptr<vemo::sim::RealSimClock> simClock;
  std::unique_ptr<vemo::sim::SimBus> simBus;
  // The simulated configurator, when asked for, is listed before the real devices.
  auto driver = std::make_unique<vemo::CompositeDriver>();
  // The run-time files may lie beside the program rather than in the
  // folder it was started from; a bus file named relative to the latter
  // still counts from there.
  std::error_code ec;
  const std::string startFolder = std::filesystem::current_path(ec).string();
  const std::string dataFolder =
      vemo::FindDataFolder(startFolder, QCoreApplication::applicationDirPath().toStdString());
  if (const char* busFile = std::getenv("VEMO_SIM")) {
    simClock = std::make_unique<vemo::sim::RealSimClock>();
    simBus = std::make_unique<vemo::sim::SimBus>(*simClock);
    vemo::sim::AddEveryFamily(*simBus);
    std::string err;
    const std::string busPath = std::filesystem::absolute(busFile, ec).string();
    if (!simBus->LoadBusFile(busPath, err)) std::fprintf(stderr, "VEMO_SIM: %s\n", err.c_str());
    driver->Add(vemo::sim::MakeSimDriver(*simBus));
  }
  driver->Add(vemo::MakeFtdiDriver());
  vemo::MainState().InterfaceDriver = driver.get();

  std::vector<std::string> args;
  const QStringList qargs = QCoreApplication::arguments();
  for (qsizetype i = 1; i < qargs.size(); ++i) args.push_back(qargs[i].toStdString());

  if (!dataFolder.empty() && dataFolder != startFolder)
    std::filesystem::current_path(dataFolder, ec);
  vemo::RegisterProgramFamilies();
  // The SIM PIN of new gateway entries is a setting.
  vemo::LoadDefaultPIN(vemo::kDorevozodivoIni);
  // So is the fixed part of new MIFARE reader entries.
  vemo::LoadCteckaDefaultFixedPart(vemo::kDorevozodivoIni);
  // And the I2C button modules' unlock word.
  vemo::LoadI2CButtonsPassword(vemo::kDorevozodivoIni);
  // And the password of reader interfaces in projects that lack one.
  vemo::LoadDefaultInterfacePassword(vemo::kDorevozodivoIni);
  std::vector<QWidget*> forms = vemo::CreateForms(vemo::ProgramForms(), args, vemo::CurrentScreenDensity());
  vemo::ConnectServisButton(*vemo::MainForm, *vemo::ServisControlForm.Raw());
  // From here on the progress window is the cancel flag and password prompts
  // use the shared password dialog.
  vemo::DialogUi dialogUi(*vemo::HesloForm.Raw());
  dialogUi.parent = vemo::MainForm;
  vemo::SetPorts({&dialogUi, vemo::ProgressForm.Raw(), &clock});
  ui.parent = vemo::MainForm;
  QObject::connect(vemo::MainForm, &vemo::TMainForm::Closed, &app, &QApplication::quit);
  // For the start-up benchmark: leave once the window has been painted, and
  // keep its first activation (the interface search) out of the measurement.
  StartupProbe probe;
  if (std::getenv("VEMO_QUIT_WHEN_SHOWN")) vemo::MainForm->installEventFilter(&probe);
  vemo::MainForm->show();
  // Without a window manager nothing activates the window by itself.
  vemo::MainForm->activateWindow();
  if (dataFolder.empty())
    QTimer::singleShot(0, vemo::MainForm, [] {
      vemo::Ui().MessageBox(vemo::MsgKind::Warning, vemo::kDataFolderMissingText, vemo::mbOK);
    });
  const int rc = app.exec();

  vemo::SetPorts({&ui, &progress, &clock});
  ui.parent = nullptr;
  vemo::DestroyForms(forms);
  vemo::MainState().InterfaceDriver = nullptr;
  return rc;
}
