/*
 * Keeps a time-ordered queue of events and runs them on the thread that waits, against virtual or
 * steady-clock time. In virtual time, WaitFor and AdvanceTo register a target through Wait; once
 * as many waiters are registered as threads are counted, Step jumps to the next event or target
 * and releases those that are through. Events run with the recursive mutex held, so they may
 * schedule further ones. Timers are kept apart from that queue, and RunFor interleaves the two.
 */
#include "sim/SimClock.h"

#include <chrono>
#include <thread>
#include <vector>

namespace vemo::sim {

void SimScheduler::At(int64_t us, std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  // The sequence number breaks ties, so events set for the same microsecond run in the order they
  // were added.
  events_.emplace(std::make_pair(us, seq_++), std::move(fn));
}

bool SimScheduler::NextEventTime(int64_t& t) const {
  if (events_.empty()) return false;
  t = events_.begin()->first.first;
  return true;
}

bool SimScheduler::RunOne(int64_t limit) {
  if (events_.empty() || events_.begin()->first.first > limit) return false;
  // Taken out of the queue before the call, since `fn` may add events or run others itself.
  auto fn = std::move(events_.begin()->second);
  events_.erase(events_.begin());
  fn();
  return true;
}

void SimScheduler::RunDue() {
  std::lock_guard lock(mutex_);
  while (RunOne(NowUs())) {
  }
}

// --- virtual clock

void VirtualClock::Step() {
  int64_t next = INT64_MAX;
  for (const Waiter* w : waiters_) next = std::min(next, w->targetUs);
  int64_t t;
  // On a tie the event goes first, so a waiter whose time is up still sees its effect.
  if (NextEventTime(t) && t <= next) {
    if (t > nowUs_) SetNow(t);
    while (RunOne(nowUs_)) {
    }
  } else if (next > nowUs_) {
    SetNow(next);
  }
  for (Waiter* w : waiters_)
    if ((w->done && (*w->done)()) || nowUs_ >= w->targetUs) w->released = true;
  // Waiters live on the stack of Wait, so their pointers must be gone before that call returns.
  std::erase_if(waiters_, [](const Waiter* w) { return w->released; });
  wake_.notify_all();
}

void VirtualClock::Wait(int64_t targetUs, const std::function<bool()>* done) {
  std::unique_lock lock(Mutex());
  Waiter w{targetUs, done};
  waiters_.push_back(&w);
  while (!w.released) {
    if (callPending_ && serve_ && std::this_thread::get_id() == serveThread_) {
      // Serving is no waiting: time stands still meanwhile.
      callPending_ = false;
      // Deregistered while serving, or the other thread would count as the last waiter and move
      // time.
      std::erase(waiters_, &w);
      lock.unlock();
      serve_();
      lock.lock();
      waiters_.push_back(&w);
      continue;
    }
    if (int(waiters_.size()) >= threads_)
      Step();
    else
      wake_.wait(lock);
  }
}

void VirtualClock::AdvanceTo(int64_t us) {
  {
    std::lock_guard lock(Mutex());
    if (us <= nowUs_) {
      while (RunOne(us)) {
      }
      return;
    }
  }
  Wait(us, nullptr);
}

void VirtualClock::WaitFor(int maxMs, const std::function<bool()>& done) {
  int64_t deadline;
  {
    std::lock_guard lock(Mutex());
    while (RunOne(nowUs_)) {
    }
    if (done()) return;
    // Wake at whole milliseconds so that waits measured in ms end exactly.
    deadline = (nowUs_ / 1000 + (maxMs > 0 ? maxMs : 1)) * 1000;
  }
  Wait(deadline, &done);
}

void VirtualClock::SleepMs(int ms) {
  if (ms > 0) AdvanceTo(nowUs_ + int64_t(ms) * 1000);
}

void VirtualClock::ThreadStarting() {
  std::lock_guard lock(Mutex());
  ++threads_;
}

void VirtualClock::ThreadEnded() {
  std::lock_guard lock(Mutex());
  --threads_;
  // With one thread fewer, a waiter already blocked may now be the last and has to step.
  wake_.notify_all();
}

void VirtualClock::CallPending() {
  std::lock_guard lock(Mutex());
  callPending_ = true;
  wake_.notify_all();
}

void VirtualClock::SetServeCalls(std::function<void()> serve) {
  std::lock_guard lock(Mutex());
  serve_ = std::move(serve);
  serveThread_ = std::this_thread::get_id();
}

TimerId VirtualClock::StartTimer(int intervalMs, std::function<void()> callback) {
  const int iv = (intervalMs > 0 ? intervalMs : 1) * 1000;
  TimerId id = nextTimer_++;
  timers_[id] = Timer{iv, nowUs_ + iv, std::move(callback)};
  return id;
}

void VirtualClock::StopTimer(TimerId id) {
  timers_.erase(id);
}

void VirtualClock::RunDueTimers() {
  // Ids are collected first because callbacks may start or stop timers during the loop.
  std::vector<TimerId> due;
  for (auto& [id, t] : timers_)
    if (t.dueUs <= nowUs_ && !t.running) due.push_back(id);
  for (TimerId id : due) {
    auto it = timers_.find(id);
    if (it == timers_.end()) continue;  // stopped by an earlier callback
    // Missed periods collapse into one call: due at 1,010,000 every 10,000 us, at 1,035,000 it
    // fires once and is next due at 1,040,000.
    Timer& t = it->second;
    while (t.dueUs <= nowUs_) t.dueUs += t.intervalUs;
    t.running = true;
    // A copy, so a callback that stops its own timer doesn't destroy the function being run.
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
    {
      std::lock_guard lock(Mutex());
      if (NextEventTime(t) && t < next) next = t;
    }
    for (auto& [id, tm] : timers_)
      if (tm.dueUs < next) next = tm.dueUs;
    // An overdue timer must not pull the target into the past.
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
    int64_t wake = deadline;
    {
      std::lock_guard lock(Mutex());
      while (RunOne(NowUs())) {
      }
      // Tested before the deadline, so a condition met during the last sleep is still seen.
      if (done()) return;
      int64_t t;
      if (NextEventTime(t) && t < wake) wake = t;
    }
    const int64_t now = NowUs();
    if (now >= deadline) return;
    if (wake > now) std::this_thread::sleep_for(std::chrono::microseconds(wake - now));
  }
}

}  // namespace vemo::sim
