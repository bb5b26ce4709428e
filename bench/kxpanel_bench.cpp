// The KX panel form's Přečíst and Zapsat of the 768-byte image (blocks of
// 64; the write with its set-clock request, access-log line and commit), and
// 100 kB written to and read from its card in blocks of 96, on the virtual
// clock, beside the wire minimum of the same exchanges.
#include <benchmark/benchmark.h>

#include "bench/BenchSetup.h"
#include "bench/BenchWire.h"
#include "devices/kxpanel/GensaLorvinKXCard.h"
#include "devices/kxpanel/GensaLorvinKXCommands.h"
#include "sim/devices/GensaLorvinKX.h"
#include "sim/devices/MemoryCard.h"

namespace {

using namespace vemo;

// Adds the simulated panel at address 60, the address every transfer below uses. The bus takes
// ownership, so the returned reference is good only while `s` lives.
sim::GensaLorvinKX& Panel(bench::VirtualSetup& s) {
  auto& panel =
      static_cast<sim::GensaLorvinKX&>(s.bus.Add(std::make_unique<sim::GensaLorvinKX>(60)));
  panel.configMode = true;
  panel.card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Newer);
  panel.card->AddDir("/LOGS");
  return panel;
}

// Calls `run` once per iteration and reports per-iteration averages of the virtual time and of the
// wire minimum, the latter computed from the frames that iteration put on the bus. `run` returns
// false to mark the benchmark as failed.
template <class Run>
void Measure(benchmark::State& state, bench::VirtualSetup& s, const Run& run) {
  double virtualUs = 0, wireUs = 0;
  for (auto _ : state) {
    s.progress.Show("");
    // The trace is not cleared here and keeps growing, so this index keeps earlier iterations'
    // frames out of the minimum.
    const size_t first = s.bus.SentOnBus().size();
    const int64_t t0 = s.clock.NowUs();
    if (!run()) state.SkipWithError("transfer failed");
    virtualUs += double(s.clock.NowUs() - t0);
    wireUs += double(bench::FramesMinimumUs(s.bus, first));
  }
  const double n = double(state.iterations());
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["wire_min_ms"] = wireUs / n / 1000.0;
  // A ratio of the two totals; the iteration count would cancel out.
  state.counters["virtual_over_wire"] = virtualUs / wireUs;
}

void BM_KXPrecist(benchmark::State& state) {
  bench::VirtualSetup s;
  Panel(s);
  KXImage image;
  Measure(state, s, [&] { return ReadKXConfiguration(60, true, {}, image); });
}
BENCHMARK(BM_KXPrecist)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_KXZapsat(benchmark::State& state) {
  bench::VirtualSetup s;
  Panel(s);
  TGensaLorvinKX r;
  SetDefaults(r, "trombix");
  Measure(state, s, [&] { return WriteKXMemory(60, 60, true, {}, r); });
}
BENCHMARK(BM_KXZapsat)->Unit(benchmark::kMillisecond)->Iterations(5);

constexpr int32_t kCardFile = 100'000;

// `run` moves the 100 kB file once; CPU per block beside the times.
template <class Run>
void MeasureCard(benchmark::State& state, bench::VirtualSetup& s, const Run& run) {
  double virtualUs = 0, wireUs = 0, cpuUs = 0;
  for (auto _ : state) {
    s.progress.Show("");
    const size_t first = s.bus.SentOnBus().size();
    const int64_t t0 = s.clock.NowUs();
    // Read inside the virtual-clock pair, so the CPU figure covers all of `run`, including its
    // comparison of the data.
    const double c0 = bench::CpuUs();
    if (!run()) state.SkipWithError("transfer failed");
    cpuUs += bench::CpuUs() - c0;
    virtualUs += double(s.clock.NowUs() - t0);
    wireUs += double(bench::CardFileMinimumUs(s.bus, first, kCardFile));
    // Must follow the minimum, which is worked out from the trace starting at `first`.
    s.bus.ClearTrace();
  }
  const double n = double(state.iterations());
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["wire_min_ms"] = wireUs / n / 1000.0;
  state.counters["virtual_over_wire"] = virtualUs / wireUs;
  // Rounds up so the short last block counts: with blocks of 96, (100000 + 95) / 96 gives 1042.
  state.counters["cpu_us_per_block"] = cpuUs / n / ((kCardFile + kKXCardBlock - 1) / kKXCardBlock);
}

sim::Bytes CardData() {
  sim::Bytes data(kCardFile);
  // i * 13 alone would make every eighth 96-byte block the same, since 8 * 96 * 13 is a multiple
  // of 256. Adding the block number gives 256 different blocks in a row, so a swapped or repeated
  // neighbour shows in the comparison; byte 96 is 1248 + 1, stored as 225.
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 13 + i / 96);
  return data;
}

void BM_KXCardWrite100k(benchmark::State& state) {
  bench::VirtualSetup s;
  sim::GensaLorvinKX& panel = Panel(s);
  const sim::Bytes data = CardData();
  MeasureCard(state, s, [&] {
    // The stored file is looked up only after the write reports success, then compared whole.
    return WriteBytesToSD(60, "DATA.BIN", data.data(), kCardFile) &&
           *panel.card->File("/DATA.BIN") == data;
  });
}
BENCHMARK(BM_KXCardWrite100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_KXCardRead100k(benchmark::State& state) {
  bench::VirtualSetup s;
  sim::GensaLorvinKX& panel = Panel(s);
  const sim::Bytes data = CardData();
  panel.card->AddFile("/DATA.BIN", data);
  sim::Bytes got(kCardFile);
  MeasureCard(state, s, [&] {
    return ReadBytesFromSD(60, "DATA.BIN", got.data(), kCardFile) && got == data;
  });
}
BENCHMARK(BM_KXCardRead100k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
