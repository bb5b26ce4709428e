#include "sim/SimClock.h"

#include <chrono>
#include <thread>
#include <vector>

namespace vemo::sim {

void SimScheduler::At(int64_t us, std::function<void()> fn) {
  events_.emplace(std::make_pair(us, seq_++), std::move(fn));
}

bool SimScheduler::NextEventTime(int64_t& t) const {
  if (events_.empty()) return false;
  t = events_.begin()->first.first;
  return true;
}

bool SimScheduler::RunOne(int64_t limit) {
  if (events_.empty() || events_.begin()->first.first > limit) return false;
  auto fn = std::move(events_.begin()->second);
  events_.erase(events_.begin());
  fn();
  return true;
}

void SimScheduler::RunDue() {
  while (RunOne(NowUs())) {
  }
}

// --- virtual clock

void VirtualClock::AdvanceTo(int64_t us) {
  int64_t t;
  while (NextEventTime(t) && t <= us) {
    if (t > nowUs_) nowUs_ = t;
    RunOne(t);
  }
  if (us > nowUs_) nowUs_ = us;
}

void VirtualClock::WaitFor(int maxMs, const std::function<bool()>& done) {
  RunDue();
  if (done()) return;
  // Wake at whole milliseconds so that waits measured in ms end exactly.
  const int64_t deadline = (nowUs_ / 1000 + (maxMs > 0 ? maxMs : 1)) * 1000;
  int64_t t;
  while (NextEventTime(t) && t <= deadline) {
    AdvanceTo(t);
    if (done()) return;
  }
  AdvanceTo(deadline);
}

void VirtualClock::SleepMs(int ms) {
  if (ms > 0) AdvanceTo(nowUs_ + int64_t(ms) * 1000);
}

TimerId VirtualClock::StartTimer(int intervalMs, std::function<void()> callback) {
  const int iv = (intervalMs > 0 ? intervalMs : 1) * 1000;
  TimerId id = nextTimer_++;
  timers_[id] = Timer{iv, nowUs_ + iv, std::move(callback)};
  return id;
}

void VirtualClock::StopTimer(TimerId id) { timers_.erase(id); }

void VirtualClock::RunDueTimers() {
  std::vector<TimerId> due;
  for (auto& [id, t] : timers_)
    if (t.dueUs <= nowUs_ && !t.running) due.push_back(id);
  for (TimerId id : due) {
    auto it = timers_.find(id);
    if (it == timers_.end()) continue;  // stopped by an earlier callback
    Timer& t = it->second;
    while (t.dueUs <= nowUs_) t.dueUs += t.intervalUs;
    t.running = true;
    auto cb = t.cb;
    cb();
    it = timers_.find(id);
    if (it != timers_.end()) it->second.running = false;
  }
}

void VirtualClock::RunFor(int ms) {
  const int64_t end = nowUs_ + int64_t(ms) * 1000;
  for (;;) {
    RunDueTimers();
    int64_t next = end;
    int64_t t;
    if (NextEventTime(t) && t < next) next = t;
    for (auto& [id, tm] : timers_)
      if (tm.dueUs < next) next = tm.dueUs;
    if (next <= nowUs_) next = nowUs_;
    AdvanceTo(next);
    if (nowUs_ >= end) {
      RunDueTimers();
      return;
    }
  }
}

// --- real clock

RealSimClock::RealSimClock()
    : originNs_(std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::steady_clock::now().time_since_epoch())
                    .count()) {}

int64_t RealSimClock::NowUs() {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::steady_clock::now().time_since_epoch())
                .count();
  return (ns - originNs_) / 1000;
}

void RealSimClock::WaitFor(int maxMs, const std::function<bool()>& done) {
  const int64_t deadline = NowUs() + int64_t(maxMs > 0 ? maxMs : 1) * 1000;
  for (;;) {
    RunDue();
    if (done()) return;
    const int64_t now = NowUs();
    if (now >= deadline) return;
    int64_t wake = deadline;
    int64_t t;
    if (NextEventTime(t) && t < wake) wake = t;
    if (wake > now) std::this_thread::sleep_for(std::chrono::microseconds(wake - now));
  }
}

}  // namespace vemo::sim
