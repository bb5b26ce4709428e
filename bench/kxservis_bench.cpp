// The KX service window's page-0 poll on the real clock: four requests every
// 300 ms. The CPU the program uses is compared with the real time the same
// polls take on the wire (a spinning wait would show CPU close to real), for
// one tick and over 60 s.
#include <benchmark/benchmark.h>

#include <QTabWidget>

#include "bench/BenchSetup.h"
#include "devices/kxpanel/GensaLorvinKXServisUnit.h"
#include "sim/devices/GensaLorvinKX.h"

namespace vemo::bench {
namespace {

struct KXPoll : PollSetup {
  KXPoll() {
    panel = &static_cast<sim::GensaLorvinKX&>(bus.Add(std::make_unique<sim::GensaLorvinKX>(60)));
    form.DeviceID = 60;
    form.DevicePassword = "trombix";
    form.show();
    form.PageControl1->setCurrentIndex(kpIO);
  }
  ~KXPoll() { form.hide(); }
  sim::GensaLorvinKX* panel = nullptr;
  TGensaLorvinKXServisForm form;
};

void BM_KXIOPageTick(benchmark::State& state) {
  KXPoll s;
  for (auto _ : state) s.form.Timer1Timer();
  state.counters["requests"] = double(s.panel->serviceRequests.size());
}
BENCHMARK(BM_KXIOPageTick)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_KXIOPagePoll60s(benchmark::State& state) {
  KXPoll s;
  for (auto _ : state) RunTimerFor(s.clock, 60'000);
  state.counters["requests"] = double(s.panel->serviceRequests.size());
}
BENCHMARK(BM_KXIOPagePoll60s)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace vemo::bench
