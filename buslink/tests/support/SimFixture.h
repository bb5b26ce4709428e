// A link on the simulated configurator, on the virtual clock, with scripted
// ports: the base of every end-to-end bus test.
#pragma once

#include <gtest/gtest.h>

#include "buslink/Hardware.h"
#include "buslink/tests/support/FakePorts.h"
#include "sim/SimBus.h"

namespace vemo::testing {

class SimFixture : public ::testing::Test {
 protected:
  sim::VirtualClock clock;
  sim::SimBus bus{clock};
  FakeUi ui;
  FakeProgress progress;
  std::unique_ptr<UsbDriver> driver;

  void SetUp() override {
    ResetHardware();
    SetPorts({&ui, &progress, &clock});
    ui.onProcessMessages = [this] { clock.RunDueTimers(); };
    driver = sim::MakeSimDriver(bus);
    std::string err;
    auto dev = driver->Open(sim::kSimLocation, err);
    ASSERT_TRUE(dev) << err;
    Hw().usb.Attach(std::move(dev));
    Hw().HardwareKind = hkConfigurator;
  }

  void TearDown() override {
    CloseUsb();
    ResetHardware();
    SetPorts({});
  }

  // Moves the clock to the next whole millisecond so waits start on a boundary.
  void AlignToMs() { clock.AdvanceTo((clock.NowUs() / 1000 + 1) * 1000); }

  // Bytes the PC wrote since the trace was last cleared, one entry per write.
  std::vector<sim::Bytes> PcWrites() const {
    std::vector<sim::Bytes> out;
    for (const auto& e : bus.Trace())
      if (e.fromPc) out.push_back(e.bytes);
    return out;
  }

  // How many of the PC's writes were exactly `b`.
  int CountWrites(const sim::Bytes& b) const {
    int n = 0;
    for (const auto& w : PcWrites()) n += w == b;
    return n;
  }

  // Carried frames (configurator command 1) the PC wrote, whole.
  std::vector<sim::Bytes> CarriedWrites() const {
    std::vector<sim::Bytes> out;
    for (const auto& w : PcWrites())
      if (!w.empty() && w[0] == 1) out.push_back(w);
    return out;
  }
};

}  // namespace vemo::testing
