// Link occupancy and the bus's one operation, and the requests of the call monitor and of the
// hardware-ID assignment that do not fit the general frame routines: the hang-up frame of length 7
// and the set-ID request answered by the relay device.
#include <atomic>
#include <cstring>
#include <functional>
#include <vector>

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

// Runs with a stop of their own (OperationStop) in progress.
std::atomic<int>& Runs() {
  static std::atomic<int> runs{0};
  return runs;
}

// Window events served inside running code, on the window thread.
std::atomic<int>& Serving() {
  static std::atomic<int> serving{0};
  return serving;
}

struct Ownership {
  // The running operation has sent its first frame.
  bool taken = false;
  int32_t refused = 0;
  std::vector<std::function<void()>> stops;
  std::function<void()> ended;
};

Ownership& Owner() {
  static Ownership owner;
  return owner;
}

constexpr int kStoreSize = 16;
constexpr int kDrainReplyMs = 20;

// A store left full by the last operation would drop the first answer of
// this one: flush-poll it empty.
void DrainStore() {
  HardwareState& hw = Hw();
  if (!hw.StoreFull) return;
  hw.StoreFull = false;
  static constexpr uint8_t kFlushPoll[2] = {8, 2};
  static constexpr uint8_t kReplies[2] = {5, 6};
  TBuf buf{};
  for (int i = 0; i <= kStoreSize; ++i) {
    if (WriteUsb(kFlushPoll, 2) != 2) return;
    if (WaitAnyConfiguratorReply(kReplies, 2, kDrainReplyMs, buf.data()) != 5) return;
  }
}

// What one operation leaves in the link is not the next one's: a cut frame
// is polled again by the wait that dropped it, never by a later one.
void StartClean() {
  Hw().CutFrameDropped = false;
  DrainStore();
}

bool RefuseSecondOperation(const char* call) {
  Ownership& o = Owner();
  if (InsideOperation()) {
    ++o.refused;
    return true;
  }
  if (!o.taken && OnWindowThread() && std::strcmp(call, "UsbWrite") == 0) {
    o.taken = true;
    StartClean();
  }
  return false;
}

}  // namespace

LinkHold::LinkHold() {
  ++Holds();
}

LinkHold::~LinkHold() {
  --Holds();
}

bool LinkBusy() {
  return Holds() > 0 || InsideOperation();
}

bool OperationRunning() {
  return InsideOperation() || Runs() > 0;
}

ServingEvents::ServingEvents() : counted_(OnWindowThread()) {
  if (counted_) ++Serving();
}

ServingEvents::~ServingEvents() {
  if (counted_) --Serving();
}

bool InsideOperation() {
  return Serving() > 0 && OnWindowThread();
}

void OperationBoundary() {
  if (!InsideOperation()) Owner().taken = false;
}

int32_t RefusedLinkCalls() {
  return Owner().refused;
}

void GuardLink(UsbLink& usb) {
  Owner().taken = false;
  Owner().refused = 0;
  usb.refuse = RefuseSecondOperation;
}

void StopOperation() {
  if (CurrentPorts().progress && Progress().Visible()) Progress().Hide();
  // A stop may end its run and with it its hook: call a copy of the list.
  const auto stops = Owner().stops;
  for (const auto& stop : stops) stop();
}

OperationStop::OperationStop(std::function<void()> stop) {
  Owner().stops.push_back(std::move(stop));
  ++Runs();
}

OperationStop::~OperationStop() {
  Ownership& o = Owner();
  o.stops.pop_back();
  --Runs();
  if (o.stops.empty() && !OperationRunning() && o.ended) o.ended();
}

void SetOperationEndHook(std::function<void()> hook) {
  Owner().ended = std::move(hook);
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
