// Choosing and opening the USB interface: which listed devices are a
// configurator or the USB RFID reader, which one a search opens, the line
// settings of each kind, the configurator's firmware date and its warnings.
// The main window's interface combo box shows the descriptions listed here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vemo {

class UsbDriver;
class UsbLink;

constexpr const char* kConfiguratorPrefix = "Vemo configurator";  // both hardware versions
constexpr const char* kConfiguratorV2 = "Vemo configurator v2";
constexpr const char* kRfidReaderDescription = "USB RFID Reader";

// Begins with "Vemo configurator".
bool IsConfiguratorDescription(std::string_view description);
// Exactly "USB RFID Reader".
bool IsRfidReaderDescription(std::string_view description);
// Exactly "Vemo configurator v2": its comparator setting is checked on opening.
bool IsV2ConfiguratorText(std::string_view text);
// Begins with "Vemo configurator v2": the hardware settings command applies.
bool StartsAsV2Configurator(std::string_view text);

// The descriptions of the listed devices whose description could be read (a
// device listed with an empty description has none), in the driver's order.
// False, with nothing listed, when the driver cannot list its devices.
bool ListInterfaces(UsbDriver& driver, std::vector<std::string>& items);

// What a search opens after rebuilding the list.
struct InterfaceChoice {
  enum Action { NotFound, OpenFirstConfigurator, OpenSelected };
  Action action = NotFound;
  int index = -1;  // the item to select
};
// `previousIndex` and `previousText` are the selection before the list was
// rebuilt (-1 when nothing was selected).
InterfaceChoice ChooseInterface(const std::vector<std::string>& items, int previousIndex,
                                const std::string& previousText);

// The line settings of each kind.
void ApplyConfiguratorLine(UsbLink& link);
void ApplyRfidReaderLine(UsbLink& link);

struct OpenedInterface {
  enum Outcome {
    Stopped,       // nothing more to do (driver failure, unreadable location)
    Configurator,  // opened as the configurator
    RfidReader,    // opened as the USB RFID reader
    NotSupported,  // no listed device fits
  };
  Outcome outcome = Stopped;
  int selected = -1;                 // item index of the opened device
  bool hasDate = false;              // the configurator reported its firmware date
  int day = 0, month = 0, year = 0;  // four-digit year
};

// Closes the open interface and opens the device at item `selectedIndex` of
// the list, or with `firstConfigurator` the first configurator that can be
// located, with the line settings of its kind; sets HardwareKind. For the
// configurator it pings it and asks for its firmware date. Shows the driver's
// error texts of opening and line setup only.
OpenedInterface OpenInterface(UsbDriver& driver, int selectedIndex, bool firstConfigurator);

// "d.m.yyyy" without leading zeros.
std::string FirmwareDateText(int day, int month, int year);
// Warns, after the configurator's date was shown, when its firmware is older
// than 13.4.2018 or newer than the reference date.
void WarnConfiguratorFirmware(int day, int month, int year);
// The box of a search that found nothing to open.
void ShowInterfaceNotFound();
void ShowInterfaceNotSupported();

}  // namespace vemo
