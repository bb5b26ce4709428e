/*
 * Offers firmware targets as texts and turns the chosen text back into an update.
 * CollectFirmwareTargets builds the items from the interface's description and the device list,
 * and also sets the limit in the shared firmware image. A configurator item is then served by
 * loading its file and updating from that image, a device item by RunDeviceFirmwareItem. The texts
 * are the only link between offering and running, so both sides must build them alike.
 */
#include "mainwindow/FirmwareCommands.h"

#include <algorithm>
#include <filesystem>

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "mainwindow/Devices.h"

namespace vemo {

namespace {

constexpr size_t kGenerationChars = 20;
constexpr const char* kSelectedPrefix = "Vybrané:";
constexpr const char* kSerialPrefix = "Rychle:";

// The error_code overload makes a failed lookup count as a missing file instead of throwing.
bool FileExists(const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(name, ec);
}

void AddOnce(std::vector<std::string>& items, const std::string& item) {
  if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
}

}  // namespace

bool ConfiguratorGeneration(const std::string& description, int32_t& imageLimit,
                            std::string& typeText) {
  // Both item texts are exactly 20 characters long, so whatever follows them in the description is
  // ignored. A shorter description is taken whole and matches neither.
  const std::string head = description.substr(0, kGenerationChars);
  imageLimit = 0;
  if (head == kConfiguratorV1Item) {
    imageLimit = kConfiguratorV1ImageLimit;
    typeText = kConfiguratorV1TypeText;
  } else if (head == kConfiguratorV2Item) {
    imageLimit = kConfiguratorV2ImageLimit;
    typeText = kConfiguratorV2TypeText;
  }
  return imageLimit != 0;
}

FirmwareTargets CollectFirmwareTargets(const std::string& description, int32_t selectedIndex) {
  FirmwareTargets t;
  // A reference, so the call below writes the limit straight into the shared image. An unknown
  // interface leaves 0 there; the device updates set their own limit when they begin.
  int32_t& limit = FirmwareImage().ImageLimit;
  if (ConfiguratorGeneration(description, limit, t.typeText)) {
    // The generation is read back from the limit, which works only while the two limits differ.
    const bool v1 = limit == kConfiguratorV1ImageLimit;
    t.configuratorFile = FirmwareFile(v1 ? kConfiguratorV1Name : kConfiguratorV2Name);
    if (!FileExists(t.configuratorFile)) {
      // Returning here also leaves out the device items.
      t.endSilently = true;
      return t;
    }
    t.items.push_back(v1 ? kConfiguratorV1Item : kConfiguratorV2Item);
  }
  const std::vector<TZarizeni>& list = Devices();
  const std::string name = DeviceTypeName(kSerialFirmwareType, true);
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].Typ != kSerialFirmwareType) continue;
    // Several devices of this type share one item. With types 72, 10, 72 and index 2 selected, the
    // items are the name and the name with the "Vybrané:" prefix.
    AddOnce(t.items, name);
    if (int32_t(i) == selectedIndex) AddOnce(t.items, kSelectedPrefix + name);
  }
  // The serial item needs this device to be the only entry in the list.
  if (list.size() == 1 && list[0].Typ == kSerialFirmwareType)
    t.items.push_back(kSerialPrefix + name);
  return t;
}

bool IsConfiguratorItem(const std::string& item) {
  return item == kConfiguratorV1Item || item == kConfiguratorV2Item;
}

bool LoadConfiguratorImage(const std::string& file) {
  std::string error;
  LoadHexFile(error, file, 0);
  if (error.empty()) return true;
  ClearFirmwareImage();
  Ui().MessageBox(MsgKind::Error, error, mbAbort);
  return false;
}

bool UpdateConfiguratorFromImage(const std::string& typeText) {
  std::string error;
  UpdateConfiguratorFirmware(error, typeText);
  // The image is dropped and the progress window hidden on both outcomes, before a message box
  // waits for the user.
  ClearFirmwareImage();
  Progress().Hide();
  if (!error.empty()) {
    Ui().MessageBox(MsgKind::Error, error, mbAbort);
    return false;
  }
  Ui().MessageBox(MsgKind::Information, "Firmware update proveden", mbOK);
  return true;
}

bool UpdateConfiguratorFromFile(const std::string& file, const std::string& typeText) {
  // A failed load skips the update, so its error box is the only one.
  return LoadConfiguratorImage(file) && UpdateConfiguratorFromImage(typeText);
}

// Items are compared as whole texts; one that matches none of the three does nothing.
void RunDeviceFirmwareItem(const std::string& item, FirmwareWindow& window, int32_t selectedIndex,
                           const HexViewQuery& hexView) {
  const std::string name = DeviceTypeName(kSerialFirmwareType, true);
  if (item == name) {
    UpdateAllDevicesFirmware(window, kSerialFirmwareType, kFirmwareEraseTimeoutMs, hexView);
  } else if (item == kSelectedPrefix + name) {
    UpdateDeviceFirmware(window, selectedIndex, kFirmwareEraseTimeoutMs);
  } else if (item == kSerialPrefix + name) {
    // Whatever the outcome, the link comes back to its normal rate.
    SetConfiguratorHighSpeed();
    UpdateFirmwareSerial(window, kFirmwareEraseTimeoutMs, kSerialFirmwareType, kSerialReadyText);
    SetConfiguratorNormalSpeed();
  }
}

}  // namespace vemo
