// The KX panel's card lists: the access list of 1 000 and 5 000 card rows
// written to "/CODES" (256 erases, one write per non-empty file) on the
// virtual clock beside the wire minimum of the same exchanges, with the CPU
// per row; and 100 000 log lines into the log viewer.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include "bench/BenchSetup.h"
#include "bench/BenchWire.h"
#include "devices/kxpanel/GensaLorvinKXCodes.h"
#include "devices/kxpanel/KXLogUnit.h"
#include "platform/Rtl.h"
#include "sim/devices/GensaLorvinKX.h"
#include "sim/devices/MemoryCard.h"

namespace {

using namespace vemo;

// The multiplier is odd and the product wraps modulo 2^32, so different indexes give different,
// widely scattered codes: 0 gives 0 and 1 gives 0x9E3779B1. The arithmetic is unsigned because
// signed overflow would be undefined.
std::vector<KXSDRow> CardRows(int n) {
  std::vector<KXSDRow> rows;
  rows.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    const std::string code = IntToHex(int32_t(uint32_t(i) * 2654435761u), 8);
    rows.push_back({"MiFare 1k", "Uživatel", code, "0", "60", "0010", "0",
                    "Jméno " + std::to_string(i), "", code});
  }
  return rows;
}

// The row count comes from the benchmark's argument, 1000 or 5000. Panel and card are set up once,
// so the second iteration writes to the card as the first left it.
void BM_KXWriteCodes(benchmark::State& state) {
  bench::VirtualSetup s;
  auto& panel =
      static_cast<sim::GensaLorvinKX&>(s.bus.Add(std::make_unique<sim::GensaLorvinKX>(60)));
  panel.card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Newer);
  panel.card->AddDir("/CODES");
  panel.card->AddDir("/LOGS");
  const std::vector<KXSDRow> rows = CardRows(int(state.range(0)));
  double virtualUs = 0, wireUs = 0, cpuUs = 0;
  for (auto _ : state) {
    // Taken afresh in each iteration, so that the wire minimum starts from this run's frames.
    const size_t first = s.bus.SentOnBus().size();
    const int64_t t0 = s.clock.NowUs();
    const double c0 = bench::CpuUs();
    // A true result counts as refusal and marks the benchmark as failed.
    if (WriteKXCodesToSD(60, "trombix", rows)) state.SkipWithError("rows refused");
    cpuUs += bench::CpuUs() - c0;
    virtualUs += double(s.clock.NowUs() - t0);
    // Worked out from the recorded frames, so it must come before the trace is cleared.
    wireUs += double(bench::CardFileMinimumUs(s.bus, first, 0));
    s.bus.ClearTrace();
  }
  const double n = double(state.iterations());
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["wire_min_ms"] = wireUs / n / 1000.0;
  state.counters["virtual_over_wire"] = virtualUs / wireUs;
  state.counters["cpu_us_per_row"] = cpuUs / n / double(rows.size());
}
BENCHMARK(BM_KXWriteCodes)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The text is built once, outside the timing. Its heading and rows have the same six tab-separated
// columns.
void BM_KXLogViewer100k(benchmark::State& state) {
  std::string text = "Datum\tČas\tČtečka\tČíslo\tID\tJméno\n";
  for (int i = 0; i < 100'000; ++i)
    text += "17.12.2026\t5:04:" + std::to_string(i % 60) + "\t1\t" + std::to_string(i) +
            "\t60\tJméno majitele " + std::to_string(i) + "\n";
  TKXLogForm form;
  form.show();
  double ms = 0;
  for (auto _ : state) {
    // Measures elapsed time, not CPU time, and includes clearing the rows of the previous
    // iteration.
    QElapsedTimer t;
    t.start();
    form.ClearRows();
    form.AddLogFileHeader("Access.log");
    form.AddLogLines(text);
    // Handles the events queued by the new rows before the timer is read, so that their cost is
    // counted too.
    QApplication::processEvents();
    ms += double(t.nsecsElapsed()) / 1e6;
  }
  state.counters["ms_per_100k_lines"] = ms / double(state.iterations());
}
BENCHMARK(BM_KXLogViewer100k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
