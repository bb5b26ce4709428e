#include "mainwindow/ReadDevices.h"

#include <algorithm>
#include <cstring>

#include "buslink/CodeTable.h"
#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "mainwindow/BusMessages.h"
#include "mainwindow/ConfigModeEntry.h"
#include "mainwindow/Project.h"
#include "platform/Utf8.h"

namespace vemo {

namespace {

constexpr int32_t kReaderBlock = 32;
constexpr int32_t kReaderRounds = 96;
constexpr int32_t kPauseMs = 50;

// Configuration mode for reading: without a password, then with the
// program-wide one, then with the ones the user types. Results other than a
// refusal do not stop the read: its steps fail on their own.
void OpenForReading(int32_t id) {
  bool cancelled = false;
  OpenConfigModeWithPrompt(id, Cipher().DefaultPassword, cancelled);
}

// The checks of a run that does not follow a scan; false after their message
// (none when no interface is open).
bool PrepareLink(const ReadAllView& view) {
  if (!CheckHardwareKind(hkConfigurator)) return false;
  if (!IsUsbConnected()) {
    ShowAbortError(kLinkLostText);
    return false;
  }
  if (view.closeDeviceForms)
    view.closeDeviceForms();
  else
    HideDeviceForms();
  if (view.clearSelection) view.clearSelection();
  PurgeUsb();
  if (PingConfigurator() != stOk) {
    Progress().Hide();
    ShowAbortError(kConfiguratorSilentText);
    return false;
  }
  if (SetConfiguratorAddress(255) != stOk) {
    ShowAbortError(kConfiguratorSilentText);
    Progress().Hide();
    return false;
  }
  return true;
}

}  // namespace

int32_t AddDeviceAndRefresh(int32_t id, int32_t typ) {
  const int32_t index = AddDevice(id, typ);
  RefreshDeviceList();
  return index;
}

bool ReadDevice(int32_t index, int32_t id, int32_t typ) {
  if (index < 0 || index >= int32_t(Devices().size())) return false;
  if (!CheckBusID(id)) return false;
  // Several devices answering to this ID: the probe has asked whether to go on.
  if (CheckDuplicateID(id, true)) return false;
  CheckFirmwareDate(id, typ);
  OpenForReading(id);
  if (CountByID(id) != 1) return false;

  const DeviceFamily* family = FamilyFor(typ);
  if (!family || !family->read) return false;
  DeviceReadData data;
  if (!family->read(index, id, typ, data)) {
    // A failure has had its word; a Stop says here that the entry is kept.
    if (!Progress().Visible()) ShowAbortError(kReadStoppedText);
    return false;
  }
  // The read ran window events: the entry must still be there.
  if (index >= int32_t(Devices().size())) return false;
  DecodeDevice(index, typ, data);
  Devices()[size_t(index)].Zmena = 0;
  RefreshDeviceList();
  return true;
}

void DecodeDevice(int32_t index, int32_t typ, const DeviceReadData& data) {
  if (index < 0 || index >= int32_t(Devices().size())) return;
  TZarizeni& entry = Devices()[size_t(index)];
  entry.Popis.clear();
  const DeviceFamily* family = FamilyFor(typ);
  if (family && family->decode) family->decode(entry, typ, data, entry.Popis);
  // The record keeps the device's bytes; the list and the project its text.
  entry.Popis = DeviceBytesToText(entry.Popis);
}

std::string ReadingCaption(const TZarizeni& entry, bool hexView) {
  return "Čtu zařízení: " + DeviceIdText(entry.ID, hexView) + ", " +
         DeviceTypeName(entry.Typ, true);
}

void ReadAll(bool withChecks, const ReadAllView& view) {
  if (withChecks && !PrepareLink(view)) return;
  const int32_t count = int32_t(Devices().size());
  Progress().SetGauge(0, count, 0);
  Progress().SetGauge2(true);
  Progress().Show("Čtu zařízení");
  for (int32_t i = 0; i < int32_t(Devices().size()); ++i) {
    const TZarizeni& entry = Devices()[size_t(i)];
    const int32_t id = entry.ID, typ = entry.Typ;
    Progress().SetTitle(ReadingCaption(entry, view.hexView));
    ReadDevice(i, id, typ);
    if (!Progress().Visible()) return;
    Progress().SetGauge(0, count, i + 1);
    Clock().SleepMs(kPauseMs);
  }
  Progress().Hide();
}

// --- read steps

bool ReadEepromStep(int32_t id, int32_t len, uint8_t* dest) {
  return ReadDeviceEeprom(id, 0, len, kDeviceEepromBlock, dest) == len;
}

bool ReadFlashStep(int32_t id, int32_t len, int32_t address, int32_t block, uint8_t* dest) {
  return ReadDeviceFlash(255, id, len, address, block, dest);
}

bool ReadReaderFlash(int32_t id, uint8_t level, uint8_t* dest) {
  if (!ReadFlashStep(id, kReaderFlashSize, 0, kReaderBlock, dest)) return false;
  if (level != 2) return true;
  const CipherState& cipher = Cipher();
  for (int32_t a = 0; a < kReaderFlashSize; a += kReaderBlock)
    CodeTableDecrypt(cipher.SessionKey.data(), dest + a, int32_t(cipher.SessionKey.size()),
                     kReaderBlock, kReaderRounds);
  if (std::memcmp(dest, cipher.CodeTable.data(), cipher.CodeTable.size()) != 0) {
    ShowAbortError(kFlashDecipherFailedText);
    return false;
  }
  return true;
}

}  // namespace vemo
