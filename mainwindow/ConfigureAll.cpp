#include "mainwindow/ConfigureAll.h"

#include <algorithm>

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "mainwindow/BusMessages.h"
#include "mainwindow/Calls.h"
#include "mainwindow/ConfigModeEntry.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"

namespace vemo {

namespace {

// Lets the configurator settle after the ping before its address is set.
constexpr int kSettleMs = 200;

// The opening question: none when some but not all entries are changed.
bool Confirmed() {
  const auto& list = Devices();
  const size_t changed = size_t(
      std::count_if(list.begin(), list.end(), [](const TZarizeni& e) { return e.Zmena == 1; }));
  const char* second = nullptr;
  if (changed == 0)
    second = kNoneChangedQuestion;
  else if (changed == list.size())
    second = kAllChangedQuestion;
  if (!second) return true;
  return Ui().MessageBox(MsgKind::Confirmation,
                         std::string(kConfigureAllQuestion) + "\r\n" + second,
                         mbYes | mbNo) == mbYes;
}

// The configurator and line checks before the run; false after their
// message (none when no configurator is open).
bool RunLinkReady() {
  if (!CheckHardwareKind(hkConfigurator)) return false;
  if (!IsUsbConnected()) {
    ShowAbortError(kLinkLostText);
    return false;
  }
  PurgeUsb();
  // The run's own 200 ms pause follows the answer, not the ping's 50 ms.
  if (PingConfiguratorNoPause() != stOk) {
    ShowAbortError(kConfiguratorSilentText);
    return false;
  }
  Clock().SleepMs(kSettleMs);
  if (SetConfiguratorAddress(255) != stOk) {
    ShowAbortError(kConfiguratorSilentText);
    return false;
  }
  // Nobody answers ID 255: only a short on line D is of interest here.
  if (ReadDeviceType(255) == stLineShort) {
    ShowAbortError(kLineShortText);
    return false;
  }
  return true;
}

}  // namespace

bool ConfigureEntry(int32_t index) {
  if (index < 0 || index >= int32_t(Devices().size())) return false;
  const int32_t id = Devices()[size_t(index)].ID;
  const int32_t typ = Devices()[size_t(index)].Typ;
  const DeviceFamily* family = FamilyFor(typ);
  if (!family || !family->write) return false;
  std::string password = Devices()[size_t(index)].HesloCfg;
  const bool open = EnterConfigModeQuietWith(id, typ, password);
  // The prompt may have run window events: find the entry again.
  if (index >= int32_t(Devices().size())) return false;
  Devices()[size_t(index)].HesloCfg = password;
  if (!open) return false;
  if (!family->write(index)) return false;
  if (index >= int32_t(Devices().size())) return false;
  Devices()[size_t(index)].Zmena = 0;
  return true;
}

void ConfigureAll(const ConfigureAllView& view) {
  DeviceChecks().IgnoreFirmwareCheck = false;
  if (!Confirmed()) return;
  if (!RunLinkReady()) return;

  const auto setEnabled = [&view](bool enabled) {
    if (view.setWindowEnabled) view.setWindowEnabled(enabled);
  };
  const int32_t count = int32_t(Devices().size());
  Progress().SetGauge(0, count, 0);
  Progress().SetGauge2(true, 0, 100, 0);
  Progress().Show(kConfiguringText);
  setEnabled(false);

  for (int32_t j = 0; j < int32_t(Devices().size()); ++j) {
    Progress().SetGauge2(true, 0, 100, 0);
    Devices()[size_t(j)].Zmena = 1;
    PurgeUsb();
    if (!IsUsbConnected()) break;
    ConfigureEntry(j);
    RefreshDeviceList();
    if (view.repaintList) view.repaintList();
    if (!Progress().Visible()) break;
    Progress().SetGauge(0, count, j + 1);
    Ui().ProcessMessages();
  }

  setEnabled(true);
  Progress().Hide();
}

// --- pieces of the writers

int32_t WriteEepromRegion(int32_t id, int32_t len, const uint8_t* data) {
  return WriteDeviceEeprom(id, id, 0, len, kDeviceEepromBlock, data);
}

int32_t WriteFlashRegion(int32_t id, int32_t len, const uint8_t* data, int32_t block,
                         int32_t answerCmd, int32_t progressStart, int32_t progressEnd) {
  return WriteDeviceFlash(id, len, 0, progressStart, progressEnd, block, answerCmd, data);
}

std::string AtAddressText(const char* prefix, int32_t written) {
  return prefix + std::to_string(written);
}

bool WriterFailed(const std::string& text, bool stopsRun) {
  if (stopsRun) Progress().Hide();
  ShowAbortError(text);
  return false;
}

}  // namespace vemo
