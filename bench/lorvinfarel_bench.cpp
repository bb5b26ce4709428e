// The Lorvin Farel service window: the CPU its voltage page's poll uses on
// the real clock (11 requests a second; a spinning wait would show cpu close
// to real), and one redraw of the 256-point microphone curve.
#include <benchmark/benchmark.h>

#include <QChartView>
#include <QLineSeries>

#include "bench/BenchSetup.h"
#include "devices/phones/LorvinFarelServis.h"
#include "devices/phones/LorvinFarelServisUnit.h"
#include "sim/devices/LorvinFarel.h"

namespace vemo::bench {
namespace {

void BM_VoltagePagePoll60s(benchmark::State& state) {
  PollSetup s;
  auto& phone = static_cast<sim::LorvinFarel&>(s.bus.Add(std::make_unique<sim::LorvinFarel>(47)));
  LorvinFarelServisView view;
  view.page = [] { return int(lfpNapeti); };
  view.visible = [] { return true; };
  LorvinFarelServis servis(view);
  servis.ID = 47;
  for (auto _ : state) {
    servis.Show();
    RunTimerFor(s.clock, 60'000);
    servis.Hide();
  }
  state.counters["requests"] = double(phone.serviceRequests.size());
}
BENCHMARK(BM_VoltagePagePoll60s)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_MicrophoneCurveRedraw(benchmark::State& state) {
  TLorvinFarelServisForm form;
  form.resize(700, 500);
  form.BuildCharts();
  form.GrafMikrofonu->resize(600, 360);
  SpectrumValues maxima{};
  int n = 0;
  for (auto _ : state) {
    for (int k = 0; k < kSpectrumPoints; ++k) maxima[size_t(k)] = (k * 97 + n) % 60000;
    ++n;
    form.DrawMicrophone(maxima);
    form.GrafMikrofonu->viewport()->repaint();
  }
}
BENCHMARK(BM_MicrophoneCurveRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vemo::bench
