// Downloading a 64 KiB file from the newer panel's memory card in 96-byte
// blocks, and a 50 kB file from the older panel's card in 48-byte blocks to
// the disk, through the whole stack, on the virtual clock. Reported beside the
// virtual time: the wire minimum of the same exchanges (the open, every block
// request and its answer, the close: each byte's serial time on USB and on
// the bus, the panel's answer time and the USB latency along the critical
// path), their ratio, and the CPU per block (program and in-process
// simulator).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/BenchSetup.h"
#include "bench/BenchWire.h"
#include "buslink/Hardware.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "sim/devices/MemoryCard.h"

namespace {

using namespace vemo;
using bench::CpuUs;

constexpr int kPanel = 60;
constexpr int32_t kFileSize = 64 * 1024;
constexpr int32_t kBlock = 96;

void BM_DownloadCardFile64K(benchmark::State& state) {
  bench::VirtualSetup s;
  sim::SimDevice& panel = s.bus.AddGeneric(kPanel, 65);
  panel.card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Newer);
  sim::Bytes data(kFileSize);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 31 + i / 256);
  panel.card->AddFile("/LOGS/Access.log", data);
  double virtualUs = 0, wireUs = 0, cpuUs = 0;
  const int blocks = (kFileSize + kBlock - 1) / kBlock;
  for (auto _ : state) {
    s.progress.Show("");
    const size_t first = s.bus.SentOnBus().size();
    const int64_t t0 = s.clock.NowUs();
    const double c0 = CpuUs();
    DPole got;
    if (!DownloadRemoteFileToBytes(kPanel, kFileSize, kBlock, "/LOGS/Access.log", true, got) ||
        got != data)
      state.SkipWithError("download failed");
    cpuUs += CpuUs() - c0;
    virtualUs += double(s.clock.NowUs() - t0);
    wireUs += double(bench::CardFileMinimumUs(s.bus, first, kFileSize));
    s.bus.ClearTrace();
  }
  const double n = double(state.iterations());
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["wire_min_ms"] = wireUs / n / 1000.0;
  state.counters["virtual_over_wire"] = virtualUs / wireUs;
  state.counters["cpu_us_per_block"] = cpuUs / n / blocks;
}
BENCHMARK(BM_DownloadCardFile64K)->Unit(benchmark::kMillisecond);

// Číst of the Gensa Lorvin file manager: 50 kB, blocks of 48, to a file.
void BM_CopyOlderCardFile50k(benchmark::State& state) {
  constexpr int kOlder = 50;
  constexpr int32_t kSize = 50'000, kOlderBlock = 48;
  bench::VirtualSetup s;
  sim::SimDevice& panel = s.bus.AddGeneric(kOlder, 41);
  panel.card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Older);
  sim::Bytes data(kSize);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7 + i / 48);
  panel.card->AddFile("\\ZVONEK.WAV", data);
  const vemo::testing::TempFolder folder("files_bench");
  const std::string dir = folder.Dir();
  double virtualUs = 0, wireUs = 0;
  for (auto _ : state) {
    s.progress.Show("");
    const size_t first = s.bus.SentOnBus().size();
    const int64_t t0 = s.clock.NowUs();
    if (!DownloadRemoteFileToDisk(kOlder, kSize, kOlderBlock, "ZVONEK.WAV", dir, false))
      state.SkipWithError("download failed");
    virtualUs += double(s.clock.NowUs() - t0);
    wireUs += double(bench::CardFileMinimumUs(s.bus, first, kSize));
    s.bus.ClearTrace();
  }
  std::filesystem::remove_all(dir);
  const double n = double(state.iterations());
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["wire_min_ms"] = wireUs / n / 1000.0;
  state.counters["virtual_over_wire"] = virtualUs / wireUs;
}
BENCHMARK(BM_CopyOlderCardFile50k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
