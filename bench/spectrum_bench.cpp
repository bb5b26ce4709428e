// The spectra of the hands-free phones: the Nerda's 64-page near-spectrum
// read in virtual time against its wire minimum, one redraw of the 256 near
// points on the chart, and one speaker-spectrum recomputation.
#include <benchmark/benchmark.h>

#include <QChartView>
#include <QLineSeries>

#include "bench/BenchSetup.h"
#include "bench/BenchWire.h"
#include "devices/phones/SpectrumPageUnit.h"
#include "devices/phones/SpectrumTransfer.h"
#include "sim/devices/NerdaRK14.h"

namespace vemo::bench {
namespace {

constexpr int kPageAnswerLen = 43;  // 8 + kind, address and 32 bytes

void BM_NerdaNearRead(benchmark::State& state) {
  VirtualSetup s;
  // The simulated phone and the tools are both given 49, so change the two together.
  s.bus.Add(std::make_unique<sim::NerdaRK14>(49));
  SpectrumTools tools(DspDevice::NerdaRK14);
  tools.ID = 49;
  double virtualUs = 0, wireUs = 0, cpuUs = 0;
  for (auto _ : state) {
    s.bus.ClearTrace();
    const size_t before = s.bus.SentOnBus().size();
    const int64_t t0 = s.clock.NowUs();
    const double c0 = CpuUs();
    if (!tools.Read(SpectrumKind::Blizke)) state.SkipWithError("read failed");
    cpuUs += CpuUs() - c0;
    virtualUs += double(s.clock.NowUs() - t0);
    // The minimum is summed once, while wireUs is still 0, over the frames from index before
    // onward. Each frame sent is paired with its answer length: 7 bytes when f[5] is ccInitConfig,
    // otherwise a full page of 43.
    if (wireUs == 0) {
      const auto& sent = s.bus.SentOnBus();
      for (size_t i = before; i < sent.size(); ++i) {
        const auto& f = sent[i];
        wireUs += double(ExchangeMinimumUs(s.bus, int(f.size()),
                                           f[5] == ccInitConfig ? 7 : kPageAnswerLen));
      }
    }
  }
  const double n = double(state.iterations());
  // virtualUs adds up over the iterations and is divided by n, but wireUs already belongs to a
  // single read. Three reads totalling 600000 us against 160000 us of wire give 200 ms, 160 ms and
  // a ratio of 1.25.
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["wire_min_ms"] = wireUs / 1000.0;
  state.counters["virtual_over_wire"] = virtualUs / n / wireUs;
  state.counters["cpu_us_per_page"] = cpuUs / n / 64;
}
BENCHMARK(BM_NerdaNearRead)->Unit(benchmark::kMillisecond);

void BM_NearChartRedraw(benchmark::State& state) {
  SpectrumTools tools(DspDevice::NerdaRK14);
  TSpectrumPage page(tools);
  page.resize(700, 400);
  page.BuildChart();
  page.Graf->resize(560, 360);
  int n = 0;
  for (auto _ : state) {
    // Adding n shifts the data on each pass, so no redraw gets the values of the one before: point
    // 10 holds 970, then 971.
    for (size_t k = 0; k < kNearValues; ++k) tools.Spectra.Near[k] = int32_t((k * 97 + n) % 30000);
    ++n;
    page.SpectrumSelectClick();
    page.Graf->viewport()->repaint();
  }
}
BENCHMARK(BM_NearChartRedraw)->Unit(benchmark::kMicrosecond);

void BM_SpeakerRecomputation(benchmark::State& state) {
  DspSpectra s;
  for (size_t k = 0; k < kSpectrumPointCount; ++k) {
    // The inputs are filled once, outside the timing. The microphone values cycle from 50 to 119
    // and never reach zero.
    s.MicResponse[k] = int32_t(50 + k % 70);
    s.SpeakerResponse[k] = int32_t(9000 + 13 * k);
  }
  for (auto _ : state) {
    RecomputeSpeakerSpectrum(s, "2.5");
    benchmark::DoNotOptimize(s.Speaker);
  }
}
BENCHMARK(BM_SpeakerRecomputation)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vemo::bench
