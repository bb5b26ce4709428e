// Start-up: binds the ports to Qt and opens the configurator (real or, with
// VEMO_SIM naming a bus file, the simulated one).
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>

#include "buslink/Hardware.h"
#include "buslink/QtPorts.h"
#include "platform/usb/FtdiDriver.h"
#include "sim/SimBus.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vemo::QtUi ui;
  vemo::QtClock clock;
  vemo::HeadlessProgress progress;
  vemo::SetPorts({&ui, &progress, &clock});

  QWidget window;
  window.setWindowTitle(QString("Konfigurátor Vemo v ") + VEMO_VERSION);
  auto* layout = new QVBoxLayout(&window);
  auto* status = new QLabel(&window);
  layout->addWidget(status);

  std::unique_ptr<vemo::sim::RealSimClock> simClock;
  std::unique_ptr<vemo::sim::SimBus> simBus;
  std::unique_ptr<vemo::UsbDriver> driver;
  if (const char* busFile = std::getenv("VEMO_SIM")) {
    simClock = std::make_unique<vemo::sim::RealSimClock>();
    simBus = std::make_unique<vemo::sim::SimBus>(*simClock);
    std::string err;
    if (!simBus->LoadBusFile(busFile, err)) status->setText(QString::fromStdString(err));
    driver = vemo::sim::MakeSimDriver(*simBus);
  } else {
    driver = vemo::MakeFtdiDriver();
  }
  std::string err;
  auto devices = driver->List(err);
  if (!devices.empty()) {
    auto dev = driver->Open(devices.front().location, err);
    if (dev) {
      vemo::Hw().usb.Attach(std::move(dev));
      vemo::Hw().HardwareKind = vemo::hkConfigurator;
      status->setText(QString::fromStdString("Otevřeno: " + devices.front().description));
    }
  }
  if (status->text().isEmpty()) status->setText("Konfigurátor nenalezen");
  window.resize(480, 200);
  window.show();
  const int rc = app.exec();
  vemo::CloseUsb();
  return rc;
}
