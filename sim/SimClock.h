// Time for the simulated bus. The virtual clock moves only when the program
// waits, so a 200 ms timeout costs no real time and is exact; the real clock
// lets the program run the simulated bus interactively and in benchmarks.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "buslink/Ports.h"

namespace vemo::sim {

class SimScheduler {
 public:
  virtual ~SimScheduler() = default;
  virtual int64_t NowUs() = 0;
  // Runs `fn` at time `us` (or at once on the next RunDue when already past).
  void At(int64_t us, std::function<void()> fn);
  void After(int64_t us, std::function<void()> fn) { At(NowUs() + us, std::move(fn)); }
  // Runs every event whose time has come, in time order.
  virtual void RunDue();
  // Blocks until `done()` holds or `maxMs` has passed, running events meanwhile.
  virtual void WaitFor(int maxMs, const std::function<bool()>& done) = 0;
  // Guards the simulated world: events, the bus and the driver's calls, so a
  // second thread of the program may use the link too.
  std::recursive_mutex& Mutex() const { return mutex_; }

 protected:
  // Both with the mutex held.
  bool NextEventTime(int64_t& t) const;
  // Runs the earliest event if it is due at or before `limit`.
  bool RunOne(int64_t limit);

 private:
  mutable std::recursive_mutex mutex_;
  std::multimap<std::pair<int64_t, uint64_t>, std::function<void()>> events_;
  uint64_t seq_ = 0;
};

// Virtual time in microseconds; also the program's clock port in tests.
// With a second thread of the program announced, time moves on only while
// both threads wait on it; whichever waits last moves it and wakes the other.
// Timers are the window thread's alone.
class VirtualClock : public SimScheduler, public ClockPort {
 public:
  int64_t NowUs() override { return nowUs_.load(); }
  void WaitFor(int maxMs, const std::function<bool()>& done) override;

  // ClockPort
  int64_t NowMs() override { return nowUs_.load() / 1000; }
  void SleepMs(int ms) override;
  TimerId StartTimer(int intervalMs, std::function<void()> callback) override;
  void StopTimer(TimerId id) override;
  void ThreadStarting() override;
  void ThreadEnded() override;
  void CallPending() override;
  // What the window thread runs, inside its own waits, when another thread
  // waits for a call it posted there (a forms test passes Qt's posted
  // calls). Set on the window thread.
  void SetServeCalls(std::function<void()> serve);

  // Moves time to `us`, running simulator events on the way (not timers).
  void AdvanceTo(int64_t us);
  // Fires the port timers that are due; the fakes call it when the program
  // processes window messages.
  void RunDueTimers();
  // Lets `ms` pass as if the window loop were idle: events and timers run.
  void RunFor(int ms);

 private:
  struct Timer {
    int intervalUs;
    int64_t dueUs;
    std::function<void()> cb;
    bool running = false;
  };
  struct Waiter {
    int64_t targetUs;
    const std::function<bool()>* done;
    bool released = false;
  };
  // Blocks until `done` holds or time reaches `targetUs`.
  void Wait(int64_t targetUs, const std::function<bool()>* done);
  // With the mutex held and every thread waiting: to the next event or
  // target, then releases the waiters that are through.
  void Step();
  void SetNow(int64_t us) { nowUs_.store(us); }

  std::atomic<int64_t> nowUs_{1'000'000};  // start away from 0 so elapsed-time bugs show
  std::map<TimerId, Timer> timers_;
  TimerId nextTimer_ = 1;
  std::condition_variable_any wake_;
  std::vector<Waiter*> waiters_;
  int threads_ = 1;
  bool callPending_ = false;
  std::thread::id serveThread_;
  std::function<void()> serve_;
};

// Wall-clock time for interactive use of the simulated bus.
class RealSimClock : public SimScheduler {
 public:
  RealSimClock();
  int64_t NowUs() override;
  void WaitFor(int maxMs, const std::function<bool()>& done) override;

 private:
  int64_t originNs_;
};

}  // namespace vemo::sim
