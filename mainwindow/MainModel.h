// State and rules of the main window that need no window system: the reference
// date and Dorevozodivo.ini, the device-icon file rules, window placement, the
// caption's version and the exit broadcast.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "buslink/Hardware.h"

namespace vemo {

class UsbDriver;

// The program's reference date (TReferenceDate) is the bus link's: firmware
// dates are compared with it there. The main window sets it at creation.
constexpr const char* kBuiltInReferenceDate = "2024/07/16";
constexpr const char* kDorevozodivoIni = "Dorevozodivo.ini";

// "YYYY/MM/DD" split at "/"; parts that are missing or no number read as 0.
TReferenceDate ParseReferenceDate(std::string_view text);
// Dates compare by day + 32 * month + 384 * year.
int64_t DateKey(int year, int month, int day);
inline int64_t DateKey(const TReferenceDate& d) {
  return DateKey(d.Year, d.Month, d.Day);
}

// Reads the optional Dorevozodivo.ini at `path`: its date replaces `date` only
// when it is later; `varovaniUkladani` takes [Konfigurace] VarovaniUkladani
// (default true). Nothing changes when the file is missing.
void ReadDorevozodivo(const std::string& path, TReferenceDate& date, bool& varovaniUkladani);

// Program-wide state of the main window's unit.
struct MainWindowState {
  TReferenceDate ReferenceDate;
  // The driver whose devices the interface choice lists (real or simulated).
  UsbDriver* InterfaceDriver = nullptr;
};
MainWindowState& MainState();
void ResetMainState();

// --- device icons "Images/dt*.png"

// The type code in a device-icon file name: the four characters after "dt"
// read as a hexadecimal number; -1 when they are none, or for code 0.
int IconTypeCode(std::string_view fileName);

// The files matching dt*.png in `folder` (names only, sorted); empty when the
// folder is missing.
std::vector<std::string> ListIconFiles(const std::string& folder);

// The image list the icons go into, indexed by type code.
class DeviceIconList {
 public:
  virtual ~DeviceIconList() = default;
  virtual int Count() const = 0;
  // Appends a copy of image 0 (white as the mask colour).
  virtual void AppendCopyOfFirst() = 0;
  // Loads the PNG file into the image at `index`.
  virtual void Replace(int index, const std::string& path) = 0;
};

// Applies the icon files of `folder` to `list`: a code below Count() - 1
// replaces its image; a code below 256 first extends the list with copies of
// image 0 until an image follows it; other files are skipped.
void LoadDeviceIcons(const std::string& folder, DeviceIconList& list);

// --- placement, caption

// The left edge a form created at `x` is shown at: 1920 is taken off once
// when x is 1920 or more, then the main window's monitor's left edge is added.
int MonitorLeftFor(int x, int monitorLeft);

// The build version as four numbers joined by dots ("1.0.0" -> "1.0.0.0").
std::string FileVersionText(std::string_view buildVersion);
// The version this program was built as.
std::string ProgramFileVersion();

// --- exit

// The broadcast that ends configuration mode on every device: configurator
// command 1 with a bus frame of type 1 to ID 0, command 2.
constexpr std::array<uint8_t, 11> kExitBroadcast = {1, 11, 5, 0, 1, 0, 255, 7, 0, 2, 9};

// Sends the exit broadcast when the configurator is open and connected, then
// closes whatever interface is open.
void EndConfigurationAndClose();

}  // namespace vemo
