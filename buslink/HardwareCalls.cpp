// Link occupancy, and the requests of the call monitor and of the hardware-ID
// assignment that do not fit the general frame routines: the hang-up frame of
// length 7 and the set-ID request answered by the relay device.
#include <atomic>
#include <cstring>

#include "buslink/Hardware.h"
#include "buslink/HardwareInternal.h"

namespace vemo {
namespace {

constexpr int kHangUpReplyMs = 50;
constexpr int kSetIdAnswerMs = 1000;

// Exchanges waiting at the moment; nested waits count once each. The
// auto-send script's waits count too, from their own thread.
std::atomic<int>& Holds() {
  static std::atomic<int> holds{0};
  return holds;
}

}  // namespace

LinkHold::LinkHold() {
  ++Holds();
}

LinkHold::~LinkHold() {
  --Holds();
}

bool LinkBusy() {
  return Holds() > 0;
}

bool SendCallHangUp(int32_t id, uint8_t value) {
  TBuf frame{};
  const uint8_t bus[] = {ftByte, uint8_t(id), 255, 7, 0, value};
  std::memcpy(frame.data() + 4, bus, sizeof bus);
  BuildBusFrame(frame.data(), kUsbFlagPlain, 7);
  SendConfiguratorFrame(frame.data());
  TBuf reply{};
  return WaitConfiguratorReply(kReplySent, kHangUpReplyMs, reply.data());
}

bool SendSetIdRequest(int32_t relay, int32_t newId) {
  TBuf frame{};
  const uint8_t bus[] = {ftConfig, uint8_t(relay), 255, 8, 0, ccSetId, uint8_t(newId)};
  std::memcpy(frame.data() + 4, bus, sizeof bus);
  BuildBusFrame(frame.data(), kUsbFlagConfig, 8);
  SendConfiguratorFrame(frame.data());
  TBuf answer{};
  if (!WaitBusFrame(ftConfigAnswer, relay, kSetIdAnswerMs, answer.data())) return false;
  return answer[5] == caDone;
}

}  // namespace vemo
