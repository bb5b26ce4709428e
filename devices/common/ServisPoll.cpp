/*
 * Keeps a repeating poll and the user's commands from overlapping on one link, and holds the
 * checks, pause and reset that service windows run around them. A command given while the link is
 * busy goes into a queue, which is drained after the next direct command or by a call of
 * RunPending. The timer handle doubles as the polling flag, zero meaning stopped.
 */
#include "devices/common/ServisPoll.h"

#include <algorithm>

#include "buslink/Hardware.h"
#include "mainwindow/ConfigModeEntry.h"

namespace vemo {

void WarnIfFailed(bool ok) {
  if (!ok) Ui().MessageBox(MsgKind::Warning, kRequestFailedText, mbOK);
}

// The length byte counts eight bytes besides the parameters: three parameters give 11 and fill
// f[11] to f[13]. More than 247 parameters would overflow that byte.
TBuf DspRequest(uint8_t sub, const std::vector<uint8_t>& params) {
  TBuf f{};
  f[7] = uint8_t(8 + params.size());
  f[10] = sub;
  std::copy(params.begin(), params.end(), f.begin() + 11);
  return f;
}

void ServisPoll::StartTimer(int intervalMs) {
  // Stopping first keeps a restart from leaving the old timer running with its handle lost.
  StopTimer();
  interval_ = intervalMs;
  // The link state is taken before the tick, so only a loss during this tick stops the timer here.
  timer_ = Clock().StartTimer(intervalMs, [this] {
    const bool linked = IsUsbConnected();
    OnTimer();
    // The tick's failed call has told of a pulled configurator: no further
    // tick to tell it again.
    if (linked && !IsUsbConnected()) StopTimer();
  });
}

void ServisPoll::StopTimer() {
  if (timer_ == 0) return;
  Clock().StopTimer(timer_);
  timer_ = 0;
}

void ServisPoll::Command(std::function<void()> run) {
  if (LinkBusy()) {
    if (latestOnly_) pending_.clear();
    pending_.push_back(std::move(run));
    return;
  }
  run();
  // Commands clicked while `run` held the link were queued, so they get their turn now.
  RunPending();
}

void ServisPoll::RunPending() {
  while (!pending_.empty() && !LinkBusy()) {
    // The command leaves the queue before it runs, since it may itself queue or clear commands.
    // The link is tested again before the next one.
    auto run = std::move(pending_.front());
    pending_.pop_front();
    run();
  }
}

bool ServisPoll::TickMayRun(bool visible) {
  if ((Hw().HardwareKind & hkConfigurator) == 0 || !visible) {
    StopTimer();
    return false;
  }
  return !LinkBusy();
}

bool ServisPoll::LinkStillConnected() {
  if (IsUsbConnected()) return true;
  // The timer stops before the box opens, so no later tick repeats the message.
  StopTimer();
  Ui().MessageBox(MsgKind::Error, kLinkLostText, mbAbort);
  return false;
}

bool ServisLinkReady() {
  if (!CheckHardwareKind(hkConfigurator)) return false;
  if (!IsUsbConnected()) {
    Ui().MessageBox(MsgKind::Error, kLinkLostText, mbAbort);
    return false;
  }
  if (PingConfigurator() != stOk) {
    Ui().MessageBox(MsgKind::Error, kConfiguratorSilentText, mbAbort);
    return false;
  }
  return true;
}

void ServisPause(int ms) {
  // Sleeps in slices of at most 10 ms, the last one cut to the time left, and handles messages
  // after each. Handlers can therefore run inside the pause; zero or less returns at once.
  const int64_t end = Clock().NowMs() + ms;
  for (int64_t now = Clock().NowMs(); now < end; now = Clock().NowMs()) {
    Clock().SleepMs(int(std::min<int64_t>(10, end - now)));
    Ui().ProcessMessages();
  }
}

void ServisReset(int32_t id, const std::string& password, const std::function<void(bool)>& status) {
  constexpr int kResetPauseMs = 200;
  const LinkHold hold;
  Clock().SleepMs(kResetPauseMs);
  // A refused session does not end the sequence: the reset is still tried, so `status` can be
  // called twice.
  if (OpenConfigSessionPassword(id, password) != stOk && status) status(false);
  const bool reset = ResetDevice(id);
  if (status) status(reset);
}

}  // namespace vemo

namespace vemo {

bool ServisStartChecks(int32_t id, const std::string& password, bool incompatibleBox) {
  if (!CheckHardwareKind(hkConfigurator)) {
    if (incompatibleBox) Ui().MessageBox(MsgKind::Error, kIncompatibleText, mbAbort);
    return false;
  }
  if (OpenConfigSessionPassword(id, password) != stOk) {
    Ui().MessageBox(MsgKind::Error, kInitFailedText, mbAbort);
    return false;
  }
  return true;
}

void ShowOverload(const std::string& advice) {
  Ui().MessageBoxTitled(MsgKind::Error, "Přetížení", kOverloadHead + advice, mbOK);
}

}  // namespace vemo
