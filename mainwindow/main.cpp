// The program's main block: binds the ports to Qt, creates every form in the
// start-up order (rescaled to the screen's density) and runs the message loop.
// With VEMO_SIM naming a bus file the simulated configurator is listed beside
// the real interfaces.
#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "buslink/CodeTable.h"
#include "buslink/FirmwareUnit.h"
#include "buslink/Hardware.h"
#include "buslink/HesloUnit.h"
#include "buslink/InvertovatSpektrumUnit.h"
#include "buslink/Nastavenikonf2Unit.h"
#include "buslink/NotaUnit.h"
#include "buslink/OpravneniUnit.h"
#include "buslink/ProgressUnit.h"
#include "buslink/QtDialogPorts.h"
#include "buslink/QtLanguage.h"
#include "buslink/QtPorts.h"
#include "buslink/SelectUnit.h"
#include "buslink/SpojeniUnit.h"
#include "buslink/TextEditUnit.h"
#include "buslink/UlozitKonfiguraciUnit.h"
#include "buslink/VyberZvukuUnit.h"
#include "buslink/WaitUnit.h"
#include "buslink/ZadatVyrazSpektrumUnit.h"
#include "devices/access/CteckaBTServisUnit.h"
#include "devices/access/CteckaBTUnit.h"
#include "devices/access/CteckaMifareKXServisUnit.h"
#include "devices/access/CteckaMifareKXUnit.h"
#include "devices/access/CteckaRFIDKXServisUnit.h"
#include "devices/access/CteckaRFIDKXUnit.h"
#include "devices/access/PristupRDUnit.h"
#include "devices/access/PristupSDUnit.h"
#include "devices/access/PruvodceVytvorenimKartyUnit.h"
#include "devices/access/RozhraniCteckyServisUnit.h"
#include "devices/access/RozhraniCteckyUnit.h"
#include "devices/access/SeznamCipuUnit.h"
#include "devices/access/VyberDnuUnit.h"
#include "devices/kxpanel/GensaLorvinKXServisUnit.h"
#include "devices/kxpanel/GensaLorvinKXUnit.h"
#include "devices/kxpanel/KXLogUnit.h"
#include "devices/kxpanel/PristupKXSDUnit.h"
#include "devices/kxpanel/PristupKXUnit.h"
#include "devices/other/AnyDeviceServisUnit.h"
#include "devices/other/AnyDeviceUnit.h"
#include "devices/other/BranaUnit.h"
#include "devices/other/DornUnit.h"
#include "devices/other/GSM2.h"
#include "devices/other/GSM2Unit.h"
#include "devices/other/GSMServisUnit.h"
#include "devices/other/GSMUnit.h"
#include "devices/other/GXLUnit.h"
#include "devices/other/KameraUnit.h"
#include "devices/other/OpenThermUnit.h"
#include "devices/other/RU5Unit.h"
#include "devices/other/RU6Unit.h"
#include "devices/other/SeznamGSMUnit.h"
#include "devices/other/ZdrojCasuUnit.h"
#include "devices/other/ZdrojStavUnit.h"
#include "devices/other/ZdrojUnit.h"
#include "devices/panels/AkceUnit.h"
#include "devices/panels/DvereUnit.h"
#include "devices/panels/Gensa6PServisUnit.h"
#include "devices/panels/Gensa6PUnit.h"
#include "devices/panels/Gensa7YServisUnit.h"
#include "devices/panels/Gensa7YUnit.h"
#include "devices/panels/GensaBixServisUnit.h"
#include "devices/panels/GensaBixUnit.h"
#include "devices/panels/GensaBixVovuServisUnit.h"
#include "devices/panels/GensaBixVovuUnit.h"
#include "devices/panels/GensaLorvinServisUnit.h"
#include "devices/panels/GensaLorvinUnit.h"
#include "devices/panels/GensaZRServisUnit.h"
#include "devices/panels/GensaZRUnit.h"
#include "devices/panels/KeyboardReconfigUnit.h"
#include "devices/panels/NastaveniJmenovkyUnit.h"
#include "devices/panels/NastavitI2CTlacitkaUnit.h"
#include "devices/panels/TextLogUnit.h"
#include "devices/panels/VytvoreniSeznamuJmenovekUnit.h"
#include "devices/panels/VyzvaneniGensaUnit.h"
#include "devices/panels/iButtonUnit.h"
#include "devices/phones/BastraLorvinServisUnit.h"
#include "devices/phones/BastraLorvinUnit.h"
#include "devices/phones/CorselLorvinServisUnit.h"
#include "devices/phones/CorselLorvinUnit.h"
#include "devices/phones/LorvinFarelServisUnit.h"
#include "devices/phones/LorvinFarelUnit.h"
#include "devices/phones/NB4Unit.h"
#include "devices/phones/NerdaRK14ServisUnit.h"
#include "devices/phones/NerdaRK14Unit.h"
#include "devices/phones/TelefonBixUnit23.h"
#include "devices/phones/TelefonBixVovuServisUnit.h"
#include "devices/phones/TelefonKeyTestUnit.h"
#include "devices/phones/TelefonUnit.h"
#include "mainwindow/AboutUnit.h"
#include "mainwindow/DataFolder.h"
#include "mainwindow/FormsUnit.h"
#include "mainwindow/MainModel.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/PridatUnit.h"
#include "mainwindow/ProgramFamilies.h"
#include "mainwindow/ProgramForms.h"
#include "platform/usb/CompositeDriver.h"
#include "platform/usb/FtdiDriver.h"
#include "sim/SimBus.h"
#include "sim/devices/EveryFamily.h"
#include "tools/AudioAnalyzerUnit.h"
#include "tools/AutoSendUnit.h"
#include "tools/CryptUnit.h"
#include "tools/EEPROMUnit.h"
#include "tools/HexDecUnit.h"
#include "tools/I2CAnalyzerUnit.h"
#include "tools/OsciloskopUnit.h"
#include "tools/SPIUnit.h"
#include "tools/ServisControlUnit.h"
#include "tools/TesterSelectCommandUnit.h"
#include "tools/TesterUnit.h"
#include "tools/VoltmetrUnit.h"
#include "tools/VykazUnit.h"
#include "tools/VysledkyAkustikyUnit.h"
#include "tools/ZmeritLinkuUnit.h"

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
