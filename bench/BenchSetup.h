// The link attached to the simulated configurator for the benchmarks, with
// null ports, on the real clock or on the virtual one.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "bench/BenchPorts.h"
#include "buslink/Hardware.h"
#include "sim/SimBus.h"

namespace vemo::bench {

// A fresh link on the simulated configurator of `bus`, with `ports`.
inline std::unique_ptr<UsbDriver> AttachSimLink(sim::SimBus& bus, const Ports& ports) {
  ResetHardware();
  SetPorts(ports);
  auto driver = sim::MakeSimDriver(bus);
  std::string err;
  Hw().usb.Attach(driver->Open(sim::kSimLocation, err));
  Hw().HardwareKind = hkConfigurator;
  return driver;
}

// `clock` serves the program, `busClock` the simulator.
class SimLink {
 public:
  SimLink(ClockPort& clock, sim::SimScheduler& busClock) : bus{busClock} {
    driver = AttachSimLink(bus, {&ui, &progress, &clock});
  }
  ~SimLink() { CloseUsb(); }
  SimLink(const SimLink&) = delete;
  SimLink& operator=(const SimLink&) = delete;

  NullUi ui;
  NullProgress progress;
  sim::SimBus bus;
  std::unique_ptr<UsbDriver> driver;
};

// The clocks live in bases of their own so they exist before the link.
struct RealClocks {
  SteadyClock clock;
  sim::RealSimClock simClock;
};
struct VirtualClocks {
  sim::VirtualClock clock;
};

// Program and simulator on the steady clock: waits really wait.
struct RealSetup : RealClocks, SimLink {
  RealSetup() : SimLink(clock, simClock) {}
};

// Program and simulator on one virtual clock: nothing waits.
struct VirtualSetup : VirtualClocks, SimLink {
  VirtualSetup() : SimLink(clock, clock) {}
};

// The steady clock with the one timer of the window, run by the benchmark.
class TimerClock : public SteadyClock {
 public:
  TimerId StartTimer(int intervalMs, std::function<void()> cb) override {
    interval = intervalMs;
    due = NowMs() + intervalMs;
    callback = std::move(cb);
    return 1;
  }
  void StopTimer(TimerId) override { callback = nullptr; }
  int interval = 0;
  int64_t due = 0;
  std::function<void()> callback;
};

struct TimerClocks {
  TimerClock clock;
  sim::RealSimClock simClock;
};
struct PollSetup : TimerClocks, SimLink {
  PollSetup() : SimLink(clock, simClock) {}
};

// Runs the window's timer on the real clock until it stops or `ms` passed.
inline void RunTimerFor(TimerClock& clock, int64_t ms) {
  const int64_t end = clock.NowMs() + ms;
  while (clock.callback && clock.NowMs() < end) {
    const int64_t wait = clock.due - clock.NowMs();
    if (wait > 0) clock.SleepMs(int(wait));
    clock.due = clock.NowMs() + clock.interval;
    auto cb = clock.callback;
    cb();
  }
}

}  // namespace vemo::bench
