// The Gensa Bix and Gensa ZR service windows' page-0 poll on the real clock:
// the Bix asks for its state and voltages every 300 ms, the ZR for its state.
// The CPU the program uses is compared with the real time the same polls
// take on the wire, for one tick and over 60 s. And the Gensa Bix production
// test on the virtual clock, beside its fixed waits plus the wire minimum of
// its requests.
#include <benchmark/benchmark.h>

#include <QTabWidget>

#include "bench/BenchSetup.h"
#include "bench/BenchWire.h"
#include "devices/panels/GensaBixServisUnit.h"
#include "devices/panels/GensaBixTest.h"
#include "devices/panels/GensaZRServisUnit.h"
#include "sim/devices/GensaBix.h"
#include "sim/devices/GensaZR.h"

namespace vemo::bench {
namespace {

template <typename Form, typename Panel>
struct BixPoll : PollSetup {
  explicit BixPoll(std::unique_ptr<Panel> p) {
    panel = &static_cast<Panel&>(bus.Add(std::move(p)));
    form.ID = panel->id;
    form.show();
    form.PageControl1->setCurrentIndex(bpIOBix);
    form.PageControl1Change();
  }
  ~BixPoll() { form.hide(); }
  Panel* panel = nullptr;
  Form form;
};

std::unique_ptr<sim::GensaBixPanel> Bix() {
  return std::make_unique<sim::GensaBixPanel>(1, sim::GensaBixPanel::kGensaBix);
}
std::unique_ptr<sim::GensaZRPanel> ZR() {
  auto p = std::make_unique<sim::GensaZRPanel>(55);
  p->SetPassword("");
  return p;
}

void BM_BixIOPageTick(benchmark::State& state) {
  BixPoll<TGensaBixServisForm, sim::GensaBixPanel> s(Bix());
  for (auto _ : state) s.form.Servis.OnTimer();
  state.counters["requests"] = double(s.panel->serviceRequests.size());
}
BENCHMARK(BM_BixIOPageTick)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_BixIOPagePoll60s(benchmark::State& state) {
  BixPoll<TGensaBixServisForm, sim::GensaBixPanel> s(Bix());
  for (auto _ : state) RunTimerFor(s.clock, 60'000);
  state.counters["requests"] = double(s.panel->serviceRequests.size());
}
BENCHMARK(BM_BixIOPagePoll60s)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_ZRIOPageTick(benchmark::State& state) {
  BixPoll<TGensaZRServisForm, sim::GensaZRPanel> s(ZR());
  for (auto _ : state) s.form.Servis.OnTimer();
  state.counters["requests"] = double(s.panel->serviceRequests.size());
}
BENCHMARK(BM_ZRIOPageTick)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_ZRIOPagePoll60s(benchmark::State& state) {
  BixPoll<TGensaZRServisForm, sim::GensaZRPanel> s(ZR());
  for (auto _ : state) RunTimerFor(s.clock, 60'000);
  state.counters["requests"] = double(s.panel->serviceRequests.size());
}
BENCHMARK(BM_ZRIOPagePoll60s)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The answer a test request gets: acknowledge 8 bytes, readings 8 + data.
int BixTestAnswerLength(const sim::Bytes& f) {
  if (f[5] != ccService) return 7;
  switch (f[6]) {
    case bsStateBix:
    case bsDipBix:
      return 10;
    case bsVoltagesBix:
      return 20;
    case bsVolumeTestBix:
      return 16;
    default:
      return 8;
  }
}

void BM_BixProductionTest(benchmark::State& state) {
  VirtualSetup s;
  auto& panel = static_cast<sim::GensaBixPanel&>(s.bus.Add(Bix()));
  panel.waitFrames = false;
  GensaBixServis servis(BixKind::Bix, {});
  servis.ID = panel.id;
  GensaBixTestView view;
  int dots = 0;
  view.appendText = [&](const std::string&) { ++dots; };
  GensaBixTest test(servis, view);
  double virtualUs = 0, fixedUs = 0, wireUs = 0;
  for (auto _ : state) {
    dots = 0;
    const size_t first = s.bus.SentOnBus().size();
    const int64_t t0 = s.clock.NowUs();
    test.Run();
    virtualUs += double(s.clock.NowUs() - t0);
    // The swing's passes before its result, each 20 ms of listening from the
    // 11th on but the one that heard it.
    fixedUs += 1000.0 * (GensaBixTest::FixedWaitsMs(BixKind::Bix, dots) + 20 * (dots - 11));
    for (size_t i = first; i < s.bus.SentOnBus().size(); ++i) {
      const sim::Bytes& f = s.bus.SentOnBus()[i];
      wireUs += double(ExchangeMinimumUs(s.bus, int(f.size()), BixTestAnswerLength(f)));
    }
  }
  const double n = double(state.iterations());
  state.counters["swing_passes"] = dots;
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["fixed_waits_ms"] = fixedUs / n / 1000.0;
  state.counters["wire_min_ms"] = wireUs / n / 1000.0;
  state.counters["waits_plus_wire_ms"] = (fixedUs + wireUs) / n / 1000.0;
  state.counters["virtual_over_waits_plus_wire"] = virtualUs / (fixedUs + wireUs);
}
BENCHMARK(BM_BixProductionTest)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vemo::bench
