#include "devices/common/ServisPoll.h"

#include <algorithm>

#include "buslink/Hardware.h"
#include "mainwindow/ConfigModeEntry.h"

namespace vemo {

TBuf DspRequest(uint8_t sub, const std::vector<uint8_t>& params) {
  TBuf f{};
  f[7] = uint8_t(8 + params.size());
  f[10] = sub;
  std::copy(params.begin(), params.end(), f.begin() + 11);
  return f;
}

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
  Ui().MessageBox(MsgKind::Error, kOverloadHead + advice, mbOK);
}

}  // namespace vemo
