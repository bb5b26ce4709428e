// The link attached to the simulated configurator for the benchmarks, with
// null ports, on the real clock or on the virtual one.
#pragma once

#include <memory>
#include <string>

#include "bench/BenchPorts.h"
#include "buslink/Hardware.h"
#include "sim/SimBus.h"

namespace vemo::bench {

// `clock` serves the program, `busClock` the simulator.
class SimLink {
 public:
  SimLink(ClockPort& clock, sim::SimScheduler& busClock) : bus{busClock} {
    ResetHardware();
    SetPorts({&ui, &progress, &clock});
    driver = sim::MakeSimDriver(bus);
    std::string err;
    Hw().usb.Attach(driver->Open(sim::kSimLocation, err));
    Hw().HardwareKind = hkConfigurator;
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

}  // namespace vemo::bench
