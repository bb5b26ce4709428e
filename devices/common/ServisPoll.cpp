#include "devices/common/ServisPoll.h"

#include "buslink/Hardware.h"
#include "mainwindow/ConfigModeEntry.h"

namespace vemo {

void ServisPoll::StartTimer(int intervalMs) {
  StopTimer();
  interval_ = intervalMs;
  timer_ = Clock().StartTimer(intervalMs, [this] { OnTimer(); });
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
  RunPending();
}

void ServisPoll::RunPending() {
  while (!pending_.empty() && !LinkBusy()) {
    auto run = std::move(pending_.front());
    pending_.pop_front();
    run();
  }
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

}  // namespace vemo
