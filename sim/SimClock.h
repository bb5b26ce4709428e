// Time for the simulated bus. The virtual clock moves only when the program
// waits, so a 200 ms timeout costs no real time and is exact; the real clock
// lets the program run the simulated bus interactively and in benchmarks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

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

 protected:
  bool NextEventTime(int64_t& t) const;
  // Runs the earliest event if it is due at or before `limit`.
  bool RunOne(int64_t limit);

 private:
  std::multimap<std::pair<int64_t, uint64_t>, std::function<void()>> events_;
  uint64_t seq_ = 0;
};

// Virtual time in microseconds; also the program's clock port in tests.
class VirtualClock : public SimScheduler, public ClockPort {
 public:
  int64_t NowUs() override { return nowUs_; }
  void WaitFor(int maxMs, const std::function<bool()>& done) override;

  // ClockPort
  int64_t NowMs() override { return nowUs_ / 1000; }
  void SleepMs(int ms) override;
  TimerId StartTimer(int intervalMs, std::function<void()> callback) override;
  void StopTimer(TimerId id) override;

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
  int64_t nowUs_ = 1'000'000;  // start away from 0 so elapsed-time bugs show
  std::map<TimerId, Timer> timers_;
  TimerId nextTimer_ = 1;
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
