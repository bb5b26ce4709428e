// The main window's bulk read of a Gensa 6P holding 1024 codes (EEPROM 26
// bytes, the button map and the actions in blocks of 8, then one request
// per code), on the virtual clock, beside the wire minimum of the same
// exchanges.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/BenchSetup.h"
#include "bench/BenchWire.h"
#include "devices/panels/Dvere.h"
#include "sim/devices/DoorPanel.h"

namespace {

using namespace vemo;

void BM_BulkRead6PWith1024Codes(benchmark::State& state) {
  bench::VirtualSetup s;
  auto& panel =
      static_cast<sim::DoorPanel&>(s.bus.Add(std::make_unique<sim::DoorPanel>(52, kGensa6PType)));
  panel.configMode = true;
  for (int k = 0; k < kMaxCodeListRecords; ++k) {
    const uint8_t rec[8] = {uint8_t(k % 255 + 1), 2, 1, 2, 3, 4, 5, uint8_t(k)};
    std::copy(rec, rec + 8, panel.flash.begin() + kPanelCodesAt + 8 * k);
  }
  uint8_t eeprom[kPanelEepromSize];
  double virtualUs = 0, wireUs = 0;
  for (auto _ : state) {
    s.progress.Show("");
    const size_t first = s.bus.SentOnBus().size();
    const int64_t t0 = s.clock.NowUs();
    bool codesRead = false;
    if (!ReadDvereDevice(kGensa6PType, 52, eeprom, codesRead) ||
        DoorPanels().CodeList.size() != size_t(kMaxCodeListRecords))
      state.SkipWithError("read failed");
    virtualUs += double(s.clock.NowUs() - t0);
    wireUs += double(bench::FramesMinimumUs(s.bus, first));
  }
  const double n = double(state.iterations());
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["wire_min_ms"] = wireUs / n / 1000.0;
  state.counters["virtual_over_wire"] = virtualUs / wireUs;
}
BENCHMARK(BM_BulkRead6PWith1024Codes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
