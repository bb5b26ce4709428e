// CPU the link spends while it waits on the bus, and per request/answer
// exchange. cpu_time is the process's CPU (program and in-process simulator);
// real_time is the wall clock. A tight polling loop would show cpu ~= real.
#include <benchmark/benchmark.h>

#include "bench/BenchSetup.h"

namespace {

using namespace vemo;

using bench::RealSetup;
using bench::VirtualSetup;

void TypeRequest(int id) {
  uint8_t f[kBufSize] = {1, 11, 3, 7, 1, uint8_t(id), 255, 7, 0, 9, 0};
  f[10] = uint8_t(1 + id + 255 + 7 + 0 + 9);
  SendConfiguratorFrame(f);
}

void BM_SilentWaitBusAnswer200ms(benchmark::State& state) {
  RealSetup s;
  TBuf buf{};
  for (auto _ : state) benchmark::DoNotOptimize(WaitBusAnswer(10, 12, 200, true, buf.data()));
  state.counters["wakeups"] =
      benchmark::Counter(double(s.ui.processed) / double(state.iterations()));
}
BENCHMARK(BM_SilentWaitBusAnswer200ms)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_TypeRequestRealClock(benchmark::State& state) {
  RealSetup s;
  s.bus.AddGeneric(12, 31);
  TBuf buf{};
  for (auto _ : state) {
    TypeRequest(12);
    if (!WaitBusAnswer(10, 12, 200, true, buf.data())) state.SkipWithError("no answer");
  }
}
BENCHMARK(BM_TypeRequestRealClock)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// On the virtual clock nothing waits: this is the CPU of one exchange alone.
void BM_TypeRequestVirtualClock(benchmark::State& state) {
  VirtualSetup s;
  s.bus.AddGeneric(12, 31);
  TBuf buf{};
  int64_t virtualUs = 0;
  for (auto _ : state) {
    const int64_t t0 = s.clock.NowUs();
    TypeRequest(12);
    if (!WaitBusAnswer(10, 12, 200, true, buf.data())) state.SkipWithError("no answer");
    virtualUs += s.clock.NowUs() - t0;
    s.bus.ClearTrace();
  }
  state.counters["virtual_ms"] =
      benchmark::Counter(double(virtualUs) / 1000.0 / double(state.iterations()));
}
BENCHMARK(BM_TypeRequestVirtualClock)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
