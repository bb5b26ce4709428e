// The configurator link: the one USB connection, configurator frames and
// replies, and the waits that collect bus frames by polling the configurator.
// Every bus exchange of the program goes through here.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/usb/UsbLink.h"

namespace vemo {

struct TDevType {
  int32_t Value = 0;
  std::string Name;
  std::string ShortName;
};

// Kinds of opened hardware (bit set).
constexpr int32_t hkConfigurator = 1;
constexpr int32_t hkRfidReader = 2;

constexpr int kBufSize = 1024;
using TBuf = std::array<uint8_t, kBufSize>;

// Program-wide link state; tests create it fresh with ResetHardware().
struct HardwareState {
  UsbLink usb;              // UsbHandle is usb.IsOpen(); UsbErrorText is usb.ErrorText()
  int32_t HardwareKind = 0;
  bool LineShort = false;
  int32_t HwDelta = -1;
  std::vector<TDevType> DevTypes;
};

HardwareState& Hw();
void ResetHardware();

// --- link and driver
bool CheckHardwareKind(int32_t kind);
void GetDeviceTypeName(std::string& name, int32_t type, bool hexIfUnknown);
void GetDeviceTypeShortName(std::string& name, int32_t type, bool hexIfUnknown);
std::string DeviceTypeName(int32_t type, bool hexIfUnknown);
bool IsUsbOpen();
bool IsUsbConnected();
const std::string& UsbErrorText();
void ClearUsbError();
void CloseUsb();
void PurgeUsb();
void SendBreak(int32_t milliseconds);
void SendConfiguratorFrame(const uint8_t* frame);
int32_t WriteUsb(const uint8_t* data, int32_t count);
int32_t ReadUsb(uint8_t* buf, int32_t count);
int32_t ReadUsbExact(uint8_t* buf, int32_t count, int32_t timeoutMs);
int32_t ReadUsbWithin(uint8_t* buf, int32_t count, int32_t timeoutMs);
// Waits until the transmit queue is empty or an error was recorded.
void WaitTxEmpty();

// --- replies and waits
int32_t PrectiPrikaz(uint8_t* buf);
bool WaitConfiguratorReply(int32_t replyType, int32_t timeoutMs, uint8_t* buf);
int32_t WaitAnyConfiguratorReply(const uint8_t* types, int32_t count, int32_t timeoutMs,
                                 uint8_t* buf);
bool WaitBusFrame(int32_t frameType, int32_t sourceId, int32_t timeoutMs, uint8_t* buf);
bool WaitBusAnswer(int32_t cmd, int32_t sourceId, int32_t timeoutMs, bool pollFirst, uint8_t* buf);
bool PollBusFrame(int32_t frameType, int32_t sourceId, uint8_t* buf);
bool IsForwardingType(int32_t type);

}  // namespace vemo
