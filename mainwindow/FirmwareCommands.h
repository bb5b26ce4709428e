// The main window's firmware commands without their windows: the targets the
// chooser offers for the open interface and the device list, and running the
// chosen one. The configurator's update loads its HEX file here; the device
// updates load theirs themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "buslink/Firmware.h"
#include "mainwindow/FirmwareUpdate.h"

namespace vemo {

constexpr int32_t kSerialFirmwareType = 72;
constexpr const char* kConfiguratorV1Item = "Vemo configurator v1";
constexpr const char* kConfiguratorV2Item = "Vemo configurator v2";
// The configurators' images, found by FirmwareFile.
constexpr const char* kConfiguratorV1Name = "Dorevozodivo.hex";
constexpr const char* kConfiguratorV2Name = "Zezorirudivi2.hex";
constexpr const char* kConfiguratorV1File = "Firmware/Dorevozodivo.hex";
constexpr const char* kConfiguratorV2File = "Firmware/Zezorirudivi2.hex";
constexpr const char* kFirmwareChooserText = "Vyberte zařízení pro aktualizaci firmwaru";
constexpr const char* kUnknownFirmwareTargetText =
    "Neznámé zařízení. Neumím provést update firmwaru";

// The generation the interface's description names (its first 20
// characters): sets the image limit and the type text its bootloader must
// report; false, limit 0, when it names neither.
bool ConfiguratorGeneration(const std::string& description, int32_t& imageLimit,
                            std::string& typeText);

struct FirmwareTargets {
  std::vector<std::string> items;  // in the chooser's order
  std::string configuratorFile;    // the configurator item's HEX file
  std::string typeText;            // what its bootloader must report
  // The configurator's own file is missing: the command ends silently.
  bool endSilently = false;
};
// The chooser's items for the interface `description` and the device list
// with entry `selectedIndex` selected (-1: none). Sets the image limit.
FirmwareTargets CollectFirmwareTargets(const std::string& description, int32_t selectedIndex);

bool IsConfiguratorItem(const std::string& item);

// Loads `file` (base 0) and updates the configurator; clears the image, hides
// the progress window and shows the error or "Firmware update proveden".
// True on success: the caller lists and opens the interfaces again.
bool UpdateConfiguratorFromFile(const std::string& file, const std::string& typeText);
// Its two steps. The load clears the image and shows the error when it fails.
bool LoadConfiguratorImage(const std::string& file);
bool UpdateConfiguratorFromImage(const std::string& typeText);

// Runs a device item of the chooser: every handset by broadcast, the
// selected one, or the one on the direct serial link at 230400 Bd.
void RunDeviceFirmwareItem(const std::string& item, FirmwareWindow& window, int32_t selectedIndex,
                           const HexViewQuery& hexView = {});

}  // namespace vemo
