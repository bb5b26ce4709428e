// Reading a 256-byte EEPROM through the whole stack from a simulated device,
// in blocks of 8 and of 32, on the virtual clock. Reported beside the virtual
// time: the wire minimum of the exchanges the read must make, counted from
// its length and block alone (every byte's serial time on USB and on the
// bus, the device's answer time and the USB latency along the critical path
// of each request, poll and acknowledgement), the frames sent against those
// needed, and the CPU per block (program and in-process simulator).
#include <benchmark/benchmark.h>

#include "bench/BenchSetup.h"
#include "bench/BenchWire.h"
#include "sim/devices/GsmGateway.h"
#include "sim/devices/MemoryDevice.h"

namespace {

using namespace vemo;
using bench::CpuUs;

void BM_ReadEeprom256(benchmark::State& state) {
  const int block = int(state.range(0));
  bench::VirtualSetup s;
  sim::SimBus& bus = s.bus;
  sim::VirtualClock& clock = s.clock;
  bench::NullProgress& progress = s.progress;
  bus.Add(std::make_unique<sim::MemoryDevice>(12, 31));
  uint8_t buf[256];
  double virtualUs = 0, cpuUs = 0, frames = 0;
  const int blocks = (256 + block - 1) / block;
  // Configuration mode opened, as every EEPROM read does, then the blocks.
  const std::vector<bench::Needed> needed = {bench::InitConfig(), bench::MemoryReads(256, block)};
  const double wireUs = double(bench::NeededMinimumUs(bus, needed));
  for (auto _ : state) {
    progress.Show("");
    bus.ClearTrace();
    const int64_t sentBefore = int64_t(bus.SentOnBus().size());
    const int64_t t0 = clock.NowUs();
    const double c0 = CpuUs();
    if (ReadDeviceEeprom(12, 0, 256, block, buf) != 256) state.SkipWithError("short read");
    cpuUs += CpuUs() - c0;
    virtualUs += double(clock.NowUs() - t0);
    frames += double(int64_t(bus.SentOnBus().size()) - sentBefore);
  }
  const double n = double(state.iterations());
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["wire_min_ms"] = wireUs / 1000.0;
  state.counters["virtual_over_wire"] = virtualUs / n / wireUs;
  state.counters["cpu_us_per_block"] = cpuUs / n / blocks;
  state.counters["frames_over_needed"] = frames / n / double(bench::NeededFrames(needed));
}
BENCHMARK(BM_ReadEeprom256)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// The GSM gateway's whole event log: 0xF800 bytes of its record memory in
// 32-byte requests (command 23), configuration mode open.
void BM_ReadGsmLog(benchmark::State& state) {
  bench::VirtualSetup s;
  sim::SimBus& bus = s.bus;
  auto& gw = static_cast<sim::GsmGateway&>(bus.Add(std::make_unique<sim::GsmGateway>(81)));
  gw.configMode = true;
  std::vector<uint8_t> buf(0xF800);
  double virtualUs = 0, cpuUs = 0, frames = 0;
  // Configuration mode opened, then 32-byte requests with a 32-bit address,
  // each answered with its bytes.
  const std::vector<bench::Needed> needed = {bench::InitConfig(), {7 + 5, 32 + 12, 0xF800 / 32}};
  for (auto _ : state) {
    s.progress.Show("");
    const size_t firstFrame = bus.SentOnBus().size();
    const int64_t t0 = s.clock.NowUs();
    const double c0 = CpuUs();
    if (ReadDeviceRecords32(81, 2048, 0xF800, 32, 5, buf.data()) != 0xF800)
      state.SkipWithError("short read");
    cpuUs += CpuUs() - c0;
    virtualUs += double(s.clock.NowUs() - t0);
    frames += double(bus.SentOnBus().size() - firstFrame);
  }
  const double n = double(state.iterations());
  const double wireUs = double(bench::NeededMinimumUs(bus, needed)) * n;
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["wire_min_ms"] = wireUs / n / 1000.0;
  state.counters["virtual_over_wire"] = virtualUs / wireUs;
  state.counters["cpu_over_virtual"] = cpuUs / virtualUs;
  state.counters["frames_over_needed"] = frames / n / double(bench::NeededFrames(needed));
}
BENCHMARK(BM_ReadGsmLog)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
