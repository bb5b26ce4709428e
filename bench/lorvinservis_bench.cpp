// The Gensa Lorvin service window's page-0 poll on the real clock: two
// requests every 200 ms. The CPU the program uses is compared with the real
// time the same polls take on the wire (a spinning wait would show CPU close
// to real), for one tick and over 60 s.
#include <benchmark/benchmark.h>

#include <QTabWidget>

#include "bench/BenchSetup.h"
#include "devices/panels/GensaLorvinServisUnit.h"
#include "sim/devices/GensaLorvin.h"

namespace vemo::bench {
namespace {

struct LorvinPoll : PollSetup {
  LorvinPoll() {
    panel = &static_cast<sim::GensaLorvin&>(bus.Add(std::make_unique<sim::GensaLorvin>(50)));
    form.DeviceID = 50;
    form.DevicePassword = "trombix";
    form.show();
    form.PageControl1->setCurrentIndex(lpIO);
  }
  ~LorvinPoll() { form.hide(); }
  sim::GensaLorvin* panel = nullptr;
  TGensaLorvinServisForm form;
};

void BM_LorvinIOPageTick(benchmark::State& state) {
  LorvinPoll s;
  for (auto _ : state) s.form.Servis.OnTimer();
  state.counters["requests"] = double(s.panel->serviceRequests.size());
}
BENCHMARK(BM_LorvinIOPageTick)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_LorvinIOPagePoll60s(benchmark::State& state) {
  LorvinPoll s;
  for (auto _ : state) RunTimerFor(s.clock, 60'000);
  state.counters["requests"] = double(s.panel->serviceRequests.size());
}
BENCHMARK(BM_LorvinIOPagePoll60s)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace vemo::bench
