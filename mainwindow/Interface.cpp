/*
 * Lists the USB devices, decides which one a search opens, and opens it with the line settings of
 * its kind. ListInterfaces and OpenInterface both skip devices without a description, so an item
 * index means the same device in both as long as the driver's list has not changed. OpenInterface
 * returns its result in OpenedInterface, but the open link and HardwareKind live in the shared
 * hardware state. The firmware date it reads from a configurator is what WarnConfiguratorFirmware
 * takes.
 */
#include "mainwindow/Interface.h"

#include <memory>

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "platform/usb/UsbDriver.h"
#include "platform/usb/UsbLink.h"

namespace vemo {
namespace {

constexpr int kConfiguratorBaud = 57600;
constexpr int kRfidReaderBaud = 9600;
constexpr int kLatencyMs = 2;
constexpr int kReadTimeoutMs = 1;
constexpr int kWriteTimeoutMs = 0;
// Upper limit of read attempts. With the 1 ms sleep after each miss, a silent configurator costs
// at least 100 ms before the date is given up.
constexpr int kDateReplies = 100;
constexpr uint8_t kFirmwareDateReply = 10;
// Configurators with older firmware need an update.
constexpr int kMinDay = 13, kMinMonth = 4, kMinYear = 2018;

bool StartsWith(std::string_view s, std::string_view prefix) {
  // substr shortens itself to the text's length, so a text shorter than the prefix simply compares
  // unequal.
  return s.substr(0, prefix.size()) == prefix;
}

std::unique_ptr<UsbDevice> OpenAt(UsbDriver& driver, const std::string& location) {
  std::string error;
  // A failure is recorded on the shared link, with a fallback text when the driver gives none, and
  // the caller gets null.
  std::unique_ptr<UsbDevice> device = driver.Open(location, error);
  if (!device)
    Hw().usb.Record("UsbOpen", UsbStatus::Fail(error.empty() ? "Device not found" : error));
  return device;
}

// After the ping the configurator is asked for its firmware date straight on
// the link; the answer is read without processing window messages.
void ReadConfiguratorDate(OpenedInterface& r) {
  Clock().SleepMs(50);
  PingConfigurator();
  Clock().SleepMs(20);
  const uint8_t request[2] = {4, 2};
  WriteUsb(request, 2);
  Clock().SleepMs(20);
  TBuf reply{};
  for (int i = 0; i < kDateReplies; ++i) {
    // Replies of another type are passed over and polling goes on. When no date arrives, hasDate
    // stays false and the caller still has an open configurator.
    const int32_t t = PrectiPrikaz(reply.data());
    if (t == kFirmwareDateReply) {
      r.hasDate = true;
      // The year arrives as an offset from 2000: reply bytes 18, 4, 13 give 13.4.2018.
      r.year = 2000 + reply[0];
      r.month = reply[1];
      r.day = reply[2];
      return;
    }
    // A frame it dropped is no date.
    if (t == -1) RepollCutFrame(0);
    Clock().SleepMs(1);
  }
}

}  // namespace

bool IsConfiguratorDescription(std::string_view description) {
  return StartsWith(description, kConfiguratorPrefix);
}

bool IsRfidReaderDescription(std::string_view description) {
  return description == kRfidReaderDescription;
}

bool IsV2ConfiguratorText(std::string_view text) {
  return text == kConfiguratorV2;
}

bool StartsAsV2Configurator(std::string_view text) {
  return StartsWith(text, kConfiguratorV2);
}

bool ListInterfaces(UsbDriver& driver, std::vector<std::string>& items) {
  items.clear();
  std::string error;
  const std::vector<UsbDeviceInfo> devices = driver.List(error);
  // The error text is the only sign of failure; an empty device list without a text counts as
  // success.
  if (!error.empty()) return false;
  for (const UsbDeviceInfo& d : devices)
    if (!d.description.empty()) items.push_back(d.description);
  return true;
}

InterfaceChoice ChooseInterface(const std::vector<std::string>& items, int previousIndex,
                                const std::string& previousText) {
  if (items.empty()) return {};
  // A single item, or no earlier selection, leads to a configurator search. With no earlier
  // selection, items "USB RFID Reader" and "Vemo configurator" give index 1; if none is a
  // configurator, index 0 stays and OpenInterface can still open a reader there.
  if (items.size() == 1 || previousIndex < 0) {
    int index = 0;
    if (previousIndex < 0)
      for (size_t i = 0; i < items.size(); ++i)
        if (IsConfiguratorDescription(items[i])) {
          index = int(i);
          break;
        }
    return {InterfaceChoice::OpenFirstConfigurator, index};
  }
  // With several items the old selection holds only if the same text is still at the same
  // position. Otherwise nothing is chosen, since the index may now mean another device.
  if (previousIndex < int(items.size()) && items[size_t(previousIndex)] == previousText)
    return {InterfaceChoice::OpenSelected, previousIndex};
  return {};
}

void ApplyConfiguratorLine(UsbLink& link) {
  link.SetBaudRate(kConfiguratorBaud);
  link.SetDataCharacteristics(8, UsbStopBits::One, UsbParity::None);
  link.SetFlowControlNone();
  link.SetLatencyTimer(kLatencyMs);
  link.SetTimeouts(kReadTimeoutMs, kWriteTimeoutMs);
}

// Unlike the configurator's line, this one leaves the latency timer as it is.
void ApplyRfidReaderLine(UsbLink& link) {
  link.SetBaudRate(kRfidReaderBaud);
  link.SetDataCharacteristics(8, UsbStopBits::One, UsbParity::None);
  link.SetFlowControlNone();
  link.SetTimeouts(kReadTimeoutMs, kWriteTimeoutMs);
}

OpenedInterface OpenInterface(UsbDriver& driver, int selectedIndex, bool firstConfigurator) {
  OpenedInterface r;
  HardwareState& hw = Hw();
  // Cleared first, so that the early returns below do not leave the kind of the interface that was
  // closed.
  hw.HardwareKind = 0;
  // Probing is silent; opening and setting up the line report the driver's text.
  hw.usb.showErrors = false;
  if (IsUsbOpen()) CloseUsb();
  std::string error;
  const std::vector<UsbDeviceInfo> devices = driver.List(error);
  if (!error.empty()) {
    hw.usb.showErrors = true;
    return r;
  }
  int j = -1;
  for (const UsbDeviceInfo& d : devices) {
    hw.usb.showErrors = false;
    if (d.description.empty()) continue;
    hw.usb.showErrors = true;
    // Counts only devices with a description, to match the item indexes of ListInterfaces.
    ++j;
    if ((j == selectedIndex || firstConfigurator) && IsConfiguratorDescription(d.description)) {
      // A search moves on to the next configurator, while a device picked by index ends the call
      // with Stopped.
      if (d.location.empty()) {
        if (firstConfigurator) continue;
        return r;
      }
      // Selection, outcome and kind are set before the open, so they stand even when it fails. The
      // reader branch below sets them only after a successful open.
      r.selected = j;
      r.outcome = OpenedInterface::Configurator;
      hw.HardwareKind = hkConfigurator;
      std::unique_ptr<UsbDevice> device = OpenAt(driver, d.location);
      // Without a device the line setup would only repeat the open error.
      if (!device) return r;
      hw.usb.Attach(std::move(device));
      // The line must be set up before the date is read, because the ping and the request already
      // travel over this link.
      ApplyConfiguratorLine(hw.usb);
      ReadConfiguratorDate(r);
      return r;
    }
    // firstConfigurator does not matter here: a search also opens a reader, if it sits at
    // selectedIndex and no usable configurator comes before it.
    if (j == selectedIndex && IsRfidReaderDescription(d.description)) {
      if (d.location.empty()) return r;
      std::unique_ptr<UsbDevice> device = OpenAt(driver, d.location);
      if (!device) return r;  // a reader that did not open is not reported as ready
      hw.usb.Attach(std::move(device));
      ApplyRfidReaderLine(hw.usb);
      ClearUsbError();
      r.selected = j;
      r.outcome = OpenedInterface::RfidReader;
      hw.HardwareKind = hkRfidReader;
      return r;
    }
  }
  // Reached when no device matched, which includes an empty list and a search whose configurators
  // all lacked a location.
  hw.usb.showErrors = true;
  r.outcome = OpenedInterface::NotSupported;
  return r;
}

std::string FirmwareDateText(int day, int month, int year) {
  return std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(year);
}

void WarnConfiguratorFirmware(int day, int month, int year) {
  const std::string date = FirmwareDateText(day, month, year);
  // The limit itself passes: firmware of 13.4.2018 gives no warning, 12.4.2018 does.
  if (!IsDateNotBefore(day, month, year, kMinDay, kMinMonth, kMinYear))
    Ui().MessageBox(MsgKind::Warning,
                    "Konfigurátor má starý firmware z data " + date +
                        ",\r\nJe nutno provést update firmware pomocí tlačítka FIRMWARE",
                    mbOK);
  const TReferenceDate& ref = DeviceChecks().ReferenceDate;
  // The arguments are swapped against the check above: here the reference date must not be before
  // the firmware's. With a reference of 16.7.2024, firmware of 17.7.2024 warns and firmware of
  // 16.7.2024 does not.
  if (!IsDateNotBefore(ref.Day, ref.Month, ref.Year, day, month, year))
    Ui().MessageBox(MsgKind::Warning,
                    "Konfigurátor má novější firmware z data " + date +
                        ", než je SW konfigurátoru.\r\nDoporučuji stáhnout novou verzi SW "
                        "konfigurátoru ze stránek Halvorstek",
                    mbOK);
}

void ShowInterfaceNotFound() {
  Ui().MessageBox(MsgKind::Error,
                  "USB Vemo konfigurátor nenalezen\r\nZkuste opojit a připojit konfigurátor", mbOK);
}

void ShowInterfaceNotSupported() {
  Ui().MessageBox(MsgKind::Error, "Zařízení není podporováno systémem Vemo", mbOK);
}

}  // namespace vemo
