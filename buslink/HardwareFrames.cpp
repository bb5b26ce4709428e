// Bus frames carried by the configurator, configuration mode, the ping of the
// configurator and its own bus address.
#include <cstring>

#include "buslink/DeviceConstants.h"
#include "buslink/Hardware.h"
#include "buslink/HardwareInternal.h"
#include "buslink/Ports.h"

namespace vemo {
namespace {

constexpr int kConfiguratorMs = 50;
constexpr uint8_t kCarry = 1;
constexpr uint8_t kRepeat = 5;

bool LengthFits(int32_t len) {
  return len >= 7 && len <= kMaxBusFrame;
}

// A write that fails with the driver's IO error means the link is gone:
// report it at once instead of waiting out every try.
bool LinkLost() {
  return !IsUsbConnected();
}

// Sends a prepared configurator frame up to 5 times; each try waits for a
// ConfigAnswer from `id`. `decide` maps an answer to a final status, or to 1
// to send again.
template <typename Decide>
int32_t SendWithTries(const uint8_t* frame, int32_t id, int32_t cmd, Decide decide) {
  Hw().LineShort = false;
  TBuf answer{};
  for (int i = 0; i < kTries; ++i) {
    SendConfiguratorFrame(frame);
    if (LinkLost()) return stNotConnected;
    if (!WaitBusAnswer(cmd, id, kAnswerMs, true, answer.data())) continue;
    const int32_t r = decide(answer.data());
    if (r <= 0) return r;
  }
  return NoAnswerStatus();
}

int32_t InitConfigResult(const uint8_t* answer) {
  if (answer[5] == caPassword) return stPassword;
  if (answer[5] == caDone) return stOk;
  return 1;  // any other code: as if it had not answered
}

}  // namespace

int32_t BuildBusFrame(uint8_t* frame, int32_t usbFlag, int32_t len) {
  if (!LengthFits(len)) return 0;
  frame[0] = kCarry;
  frame[1] = uint8_t(len + 4);
  frame[2] = kRepeat;
  frame[3] = uint8_t(usbFlag);
  frame[4 + 3] = uint8_t(len);
  BusChecksum(frame);
  return len + 4;
}

void BusChecksum(uint8_t* frame) {
  uint8_t* bus = frame + 4;
  const int len = bus[3];
  if (len < 1) return;
  unsigned sum = 0;
  for (int i = 0; i < len - 1; ++i) sum += bus[i];
  bus[len - 1] = uint8_t(sum);
}

bool SendBusFrameRecord(const uint8_t* busFrame, int32_t usbFlag) {
  return SendBusFrameRecordEx(busFrame, usbFlag, kRepeat);
}

bool SendBusFrameRecordEx(const uint8_t* busFrame, int32_t usbFlag, int32_t repeat) {
  const int32_t len = busFrame[3];
  if (!LengthFits(len)) return false;
  TBuf frame{};
  std::memcpy(frame.data() + 4, busFrame, size_t(len));
  BuildBusFrame(frame.data(), usbFlag, len);
  frame[2] = uint8_t(repeat);
  SendConfiguratorFrame(frame.data());
  return true;
}

int32_t OpenConfigSession(int32_t id) {
  ClearUsbError();
  if (!IsUsbConnected()) return stNotConnected;
  TBuf frame{};
  const uint8_t bus[] = {ftConfig,          uint8_t(id),      255, 9, 0, ccInitConfig,
                         kInitConfigGuard1, kInitConfigGuard2};
  std::memcpy(frame.data() + 4, bus, sizeof bus);
  BuildBusFrame(frame.data(), kUsbFlagConfig, 9);
  return SendWithTries(frame.data(), id, 0, InitConfigResult);
}

int32_t OpenConfigSessionPassword(int32_t id, const std::string& password) {
  ClearUsbError();
  if (int32_t(password.size()) > kMaxPasswordBytes) return stTooLong;
  if (!IsUsbConnected()) return stNotConnected;
  const int32_t len = int32_t(password.size()) + 10;
  TBuf bus{};
  const uint8_t head[] = {ftConfig,          uint8_t(id),      255, uint8_t(len), 0, ccInitConfig,
                          kInitConfigGuard1, kInitConfigGuard2};
  std::memcpy(bus.data(), head, sizeof head);
  std::memcpy(bus.data() + 8, password.data(), password.size());
  bus[8 + password.size()] = 0;
  // Built here so that every try sends the same bytes.
  TBuf frame{};
  std::memcpy(frame.data() + 4, bus.data(), size_t(len));
  BuildBusFrame(frame.data(), kUsbFlagConfig, len);
  return SendWithTries(frame.data(), id, 0, InitConfigResult);
}

int32_t CloseConfigSession(int32_t id) {
  ClearUsbError();
  if (!IsUsbConnected()) return stNotConnected;
  TBuf frame{};
  const uint8_t bus[] = {ftConfig, uint8_t(id), 255, 7, 0, ccStopConfig};
  std::memcpy(frame.data() + 4, bus, sizeof bus);
  BuildBusFrame(frame.data(), kUsbFlagConfig, 7);
  return SendWithTries(frame.data(), id, caDone, [](const uint8_t*) { return stOk; });
}

int32_t PingConfiguratorNoPause() {
  ClearUsbError();
  if (!IsUsbConnected()) return stNotConnected;
  TBuf frame{};
  frame[0] = 0;
  frame[1] = 2;
  SendConfiguratorFrame(frame.data());
  if (LinkLost()) return stNotConnected;
  TBuf reply{};
  if (WaitConfiguratorReply(255, kConfiguratorMs, reply.data())) return stOk;
  // LineShort is left as the last bus wait set it.
  return NoAnswerStatus();
}

int32_t PingConfigurator() {
  const int32_t r = PingConfiguratorNoPause();
  if (r == stOk) Clock().SleepMs(kConfiguratorMs);
  return r;
}

int32_t SetConfiguratorAddress(int32_t address) {
  ClearUsbError();
  if (!IsUsbConnected()) return stNotConnected;
  TBuf frame{};
  frame[0] = 5;
  frame[1] = 3;
  frame[2] = uint8_t(address);
  SendConfiguratorFrame(frame.data());
  if (LinkLost()) return stNotConnected;
  TBuf reply{};
  if (WaitConfiguratorReply(1, kConfiguratorMs, reply.data())) return stOk;
  return NoAnswerStatus();
}

}  // namespace vemo
