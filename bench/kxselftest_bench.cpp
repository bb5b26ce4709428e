// The KX self-test's whole run against the default simulated panel, in
// virtual time: against the fixed waits of its steps plus the wire minimum
// of every exchange it made, with the CPU the run took.
#include <benchmark/benchmark.h>

#include <QPushButton>
#include <QTabWidget>

#include "bench/BenchSetup.h"
#include "bench/BenchWire.h"
#include "devices/kxpanel/GensaLorvinKXSelfTest.h"
#include "devices/kxpanel/GensaLorvinKXServisUnit.h"
#include "sim/devices/GensaLorvinKX.h"

namespace vemo::bench {
namespace {

// The steps' own waits: the dots and pauses, and the measurement's polls
// (one for 500 ms, two for 1000 ms).
constexpr double kFixedWaitsMs = 10 * 400 + 5 * 200 + 100 + 100 + 5 * 200 + 3 * 5 * 200 +
                                 2 * 5 * 100 + 3 * 500 + 300 + 500 + 200;

// The answer's length on the bus of a frame the run sent.
int KXSelfTestAnswerLength(const sim::Bytes& f, size_t modules) {
  if (f[5] != ccService) return 7;
  switch (f[6]) {
    case 2:
      return 19;
    case 6:
      return 44;
    case 13:
      return 14;
    case 20:
      return 12;
    case 26:
      return int(9 + 2 * modules);
    case 8:
    case 43:
    case 36:
      return 11;
    case 17:
      return 10;
    case 28:
      return 43;
    case 38:
    case 39:
    case 44:
      return 9;
    case 45:
      return f[8] == 18 ? 27 : 11;
    case 22:
      return 77;
    default:
      return 8;  // acknowledged
  }
}

void BM_KXSelfTestRun(benchmark::State& state) {
  VirtualSetup s;
  auto& panel =
      static_cast<sim::GensaLorvinKX&>(s.bus.Add(std::make_unique<sim::GensaLorvinKX>(60)));
  TGensaLorvinKXServisForm form;
  form.DeviceID = 60;
  form.DevicePassword = "trombix";
  form.show();
  form.PageControl1->setCurrentIndex(kpTest);
  double virtualUs = 0, wireUs = 0, cpuUs = 0;
  for (auto _ : state) {
    const size_t before = s.bus.SentOnBus().size();
    const int64_t t0 = s.clock.NowUs();
    const double c0 = CpuUs();
    form.TestBtnClick();
    cpuUs += CpuUs() - c0;
    virtualUs += double(s.clock.NowUs() - t0);
    if (form.TestBtn->text() != "Spustit") state.SkipWithError("run did not end");
    if (wireUs == 0) {
      const auto& sent = s.bus.SentOnBus();
      for (size_t i = before; i < sent.size(); ++i)
        wireUs += double(ExchangeMinimumUs(s.bus, int(sent[i].size()),
                                           KXSelfTestAnswerLength(sent[i], panel.modules.size())));
    }
  }
  const double n = double(state.iterations());
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["waits_plus_wire_ms"] = kFixedWaitsMs + wireUs / 1000.0;
  state.counters["virtual_over_reference"] = virtualUs / n / (kFixedWaitsMs * 1000.0 + wireUs);
  state.counters["cpu_ms"] = cpuUs / n / 1000.0;
}
BENCHMARK(BM_KXSelfTestRun)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vemo::bench
