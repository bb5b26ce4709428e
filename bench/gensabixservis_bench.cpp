// The Gensa Bix and Gensa ZR service windows' page-0 poll on the real clock:
// the Bix asks for its state and voltages every 300 ms, the ZR for its state.
// The CPU the program uses is compared with the real time the same polls
// take on the wire, for one tick and over 60 s.
#include <benchmark/benchmark.h>

#include <QTabWidget>

#include "bench/BenchSetup.h"
#include "devices/panels/GensaBixServisUnit.h"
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

}  // namespace
}  // namespace vemo::bench
