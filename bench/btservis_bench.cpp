// The Bluetooth reader's debug window: 10 000 monitor lines the configurator
// holds when a tick comes are fetched and logged in one batch (one repaint
// of the log), with the CPU and the virtual time the fetch takes; and the CPU of an
// idle 200 ms tick on the real clock, against the tick's real time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/BenchSetup.h"
#include "bench/BenchWire.h"
#include "controls/LogViewUnit.h"
#include "devices/access/CteckaBTServisUnit.h"
#include "sim/devices/BTReader.h"

namespace vemo::bench {
namespace {

constexpr int kLines = 10'000;

void BM_MonitorBurst(benchmark::State& state) {
  double cpuUs = 0, virtualUs = 0, lines = 0, renders = 0;
  for (auto _ : state) {
    state.PauseTiming();
    VirtualSetup s;
    s.bus.bufferCapacity = kLines + 16;
    auto& dev = static_cast<sim::BTReaderDevice&>(s.bus.Add(sim::MakeBTReaderDevice(76)));
    dev.monitoring = true;
    TCteckaBTServisForm form;
    form.Servis.DeviceID = 76;
    form.show();
    form.Servis.Shown();
    for (int i = 0; i < kLines; ++i)
      dev.MonitorMessage(s.bus, 32, "+RSSI=" + std::to_string(i) + "\r\n");
    // Every line is in the configurator when the tick comes.
    s.clock.AdvanceTo(s.clock.NowUs() + int64_t(kLines) * 20'000);
    const int rendersBefore = form.DebugResults->RenderCount();
    state.ResumeTiming();
    const int64_t t0 = s.clock.NowUs();
    const double c0 = CpuUs();
    form.Servis.OnTimer();
    cpuUs += CpuUs() - c0;
    virtualUs += double(s.clock.NowUs() - t0);
    state.PauseTiming();
    lines = double(form.DebugResults->LineCount() - 1);
    renders = double(form.DebugResults->RenderCount() - rendersBefore);
    form.hide();
    state.ResumeTiming();
  }
  const double n = double(state.iterations());
  state.counters["lines"] = lines;
  state.counters["renders"] = renders;
  state.counters["cpu_ms"] = cpuUs / n / 1000;
  state.counters["virtual_ms"] = virtualUs / n / 1000;
  // The least the fetch can take: per line the 2-byte poll and the ~24-byte
  // reply at the USB rate.
  sim::VirtualClock c;
  sim::SimBus b{c};
  const double wireUs = double(kLines) * 26 * double(b.ByteUs(b.usbBaud));
  state.counters["wire_ms"] = wireUs / 1000;
  state.counters["virtual_per_wire"] = virtualUs / n / wireUs;
}
BENCHMARK(BM_MonitorBurst)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// An idle tick: the fetch finds nothing.
void BM_IdleTick(benchmark::State& state) {
  PollSetup s;
  s.bus.Add(sim::MakeBTReaderDevice(76));
  TCteckaBTServisForm form;
  form.Servis.DeviceID = 76;
  form.show();
  form.Servis.Shown();
  form.Servis.TimerOn();
  double cpuUs = 0, realUs = 0;
  for (auto _ : state) {
    const auto r0 = std::chrono::steady_clock::now();
    const double c0 = CpuUs();
    RunTimerFor(s.clock, 200);
    cpuUs += CpuUs() - c0;
    realUs += double(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - r0)
            .count());
  }
  const double n = double(state.iterations());
  state.counters["cpu_ms_per_tick"] = cpuUs / n / 1000;
  state.counters["cpu_share"] = cpuUs / realUs;
  form.hide();
}
BENCHMARK(BM_IdleTick)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(25)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace vemo::bench
