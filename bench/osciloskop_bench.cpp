// The line oscilloscope's drawing on a 1024 × 600 screen: one acquisition
// step (channel 1 erased, grid, new trace) against one full repaint with all
// four channels shown. Both are reported beside the 200 ms acquisition tick
// as the share of it they take.
#include <benchmark/benchmark.h>

#include <cmath>

#include "tools/OsciloskopUnit.h"

namespace vemo::bench {
namespace {

TSampleBuffer Wave(double phase) {
  TSampleBuffer b{};
  for (int k = 0; k < kOscCapture; ++k)
    b[size_t(k)] = uint8_t(std::lround(120 + 30 * std::sin(2 * M_PI * k / 18.0 + phase)));
  return b;
}

struct Scope {
  TOsciloskop form;
  Scope() {
    form.Obrazovka->resize(1024, 600);
    form.EnsureScreen();
    form.DrawCapture(Wave(0));
  }
};

void Report(benchmark::State& state, double cpuUs) {
  const double perStep = cpuUs / double(state.iterations());
  state.counters["us"] = perStep;
  state.counters["share_of_tick"] = perStep / (kOscTimerMs * 1000.0);
}

double NowUs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

void BM_AcquisitionStep(benchmark::State& state) {
  Scope s;
  const TSampleBuffer waves[2] = {Wave(0), Wave(1)};
  double us = 0;
  int i = 0;
  for (auto _ : state) {
    const double t0 = NowUs();
    s.form.DrawCapture(waves[i ^= 1]);
    us += NowUs() - t0;
  }
  Report(state, us);
}
BENCHMARK(BM_AcquisitionStep);

void BM_FullRepaint(benchmark::State& state) {
  Scope s;
  for (int c = 1; c < kOscChannels; ++c) {
    s.form.State.ch[size_t(c)].samples = s.form.State.ch[0].samples;
    s.form.State.ch[size_t(c)].shown = true;
    s.form.State.ch[size_t(c)].offset = 1000 * c;
  }
  double us = 0;
  for (auto _ : state) {
    const double t0 = NowUs();
    s.form.ObrazovkaPaint();
    us += NowUs() - t0;
  }
  Report(state, us);
}
BENCHMARK(BM_FullRepaint);

}  // namespace
}  // namespace vemo::bench
