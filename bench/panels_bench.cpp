// The main window's bulk read of a Gensa 6P holding 1024 codes (EEPROM 26
// bytes, the button map and the actions in blocks of 8, then one request
// per code), the Gensa Lorvin's image read and written and a Gensa Bix
// written, on the virtual clock, beside the wire minimum of the same
// exchanges.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/BenchSetup.h"
#include "bench/BenchWire.h"
#include "devices/panels/Dvere.h"
#include "devices/panels/GensaBix.h"
#include "devices/panels/GensaLorvin.h"
#include "devices/panels/NastaveniJmenovky.h"
#include "mainwindow/DeviceRegistry.h"
#include "sim/devices/DoorPanel.h"
#include "sim/devices/GensaBix.h"
#include "sim/devices/GensaLorvin.h"
#include "sim/devices/MemoryCard.h"
#include "sim/devices/NameplateServer.h"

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

// The Gensa Lorvin's 1024-byte image: 64 FLASH reads of 16 bytes.
void BM_ReadGensaLorvinImage(benchmark::State& state) {
  bench::VirtualSetup s;
  auto& panel = static_cast<sim::GensaLorvin&>(s.bus.Add(std::make_unique<sim::GensaLorvin>(50)));
  panel.configMode = true;
  const DeviceFamily family = MakeGensaLorvinFamily();
  DeviceReadData data;
  double virtualUs = 0, wireUs = 0;
  for (auto _ : state) {
    s.progress.Show("");
    const size_t first = s.bus.SentOnBus().size();
    const int64_t t0 = s.clock.NowUs();
    if (!family.read(0, 50, kGensaLorvinType, data)) state.SkipWithError("read failed");
    virtualUs += double(s.clock.NowUs() - t0);
    wireUs += double(bench::FramesMinimumUs(s.bus, first));
  }
  const double n = double(state.iterations());
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["wire_min_ms"] = wireUs / n / 1000.0;
  state.counters["virtual_over_wire"] = virtualUs / wireUs;
}
BENCHMARK(BM_ReadGensaLorvinImage)->Unit(benchmark::kMillisecond)->Iterations(3);

// The Gensa Lorvin form's Zapsat: 64 FLASH writes of 16 bytes and the
// commit, beside the wire minimum of the same exchanges.
void BM_WriteGensaLorvinImage(benchmark::State& state) {
  bench::VirtualSetup s;
  auto& panel = static_cast<sim::GensaLorvin&>(s.bus.Add(std::make_unique<sim::GensaLorvin>(50)));
  panel.configMode = true;
  const TGensaLorvin r = GensaLorvinDefaults("trombix");
  double virtualUs = 0, wireUs = 0;
  for (auto _ : state) {
    s.progress.Show("");
    const size_t first = s.bus.SentOnBus().size();
    const int64_t t0 = s.clock.NowUs();
    if (!WriteGensaLorvinImage(50, 50, r).empty()) state.SkipWithError("write failed");
    virtualUs += double(s.clock.NowUs() - t0);
    int64_t wire = 0;
    const auto& sent = s.bus.SentOnBus();
    for (size_t i = first; i < sent.size(); ++i)
      wire += bench::ExchangeMinimumUs(s.bus, int(sent[i].size()), 7);
    wireUs += double(wire);
    state.counters["frames"] = double(sent.size() - first);
  }
  const double n = double(state.iterations());
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["wire_min_ms"] = wireUs / n / 1000.0;
  state.counters["virtual_over_wire"] = virtualUs / wireUs;
}
BENCHMARK(BM_WriteGensaLorvinImage)->Unit(benchmark::kMillisecond)->Iterations(3);

// Zapsat of a Gensa Bix holding 1024 access entries: 38 EEPROM frames of 8,
// the FLASH erase, 1040 FLASH frames of 16, beside the wire minimum of the
// same frames plus the panel's erase time.
void BM_WriteGensaBixWith1024Codes(benchmark::State& state) {
  bench::VirtualSetup s;
  auto& panel = static_cast<sim::GensaBixPanel&>(
      s.bus.Add(std::make_unique<sim::GensaBixPanel>(1, kGensaBixType)));
  panel.configMode = true;
  TGensaBix r = GensaBixDefaults(kGensaBixType);
  for (int k = 0; k < kBixMaxCodes; ++k)
    r.Pristupy.push_back({std::to_string(100000 + k), 2, uint8_t(k), 0, 0});
  const TDevMemory image = EncodeGensaBix(kGensaBixType, r);
  double virtualUs = 0, wireUs = 0;
  for (auto _ : state) {
    s.progress.Show("");
    const size_t first = s.bus.SentOnBus().size();
    const int64_t t0 = s.clock.NowUs();
    if (!WriteGensaBixMemory(1, image).empty()) state.SkipWithError("write failed");
    virtualUs += double(s.clock.NowUs() - t0);
    int64_t wire = int64_t(panel.eraseMs) * 1000;
    const auto& sent = s.bus.SentOnBus();
    for (size_t i = first; i < sent.size(); ++i)
      wire += bench::ExchangeMinimumUs(s.bus, int(sent[i].size()), 7);
    wireUs += double(wire);
    state.counters["frames"] = double(sent.size() - first);
  }
  const double n = double(state.iterations());
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["wire_min_ms"] = wireUs / n / 1000.0;
  state.counters["virtual_over_wire"] = virtualUs / wireUs;
}
BENCHMARK(BM_WriteGensaBixWith1024Codes)->Unit(benchmark::kMillisecond)->Iterations(3);

// Čist jmenovky of 15 nameplates of 16 names: the search, its 300 ms, the
// summary and a request and read per name, beside the wire minimum of the
// same frames (a module write answered 7, a read with its bytes) and the
// search's 300 ms.
void BM_ReadAllNameplates(benchmark::State& state) {
  bench::VirtualSetup s;
  sim::SimDevice& panel = s.bus.AddGeneric(50, kGensaLorvinType);
  panel.card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Older);
  panel.card->nameplates = std::make_shared<sim::NameplateServer>();
  for (int k = 1; k <= 15; ++k) {
    std::vector<std::string> names;
    for (int p = 1; p <= 16; ++p) names.push_back(std::to_string(k * 16 + p) + " Jméno Příjmení");
    panel.card->nameplates->plates.push_back(names);
  }
  double virtualUs = 0, wireUs = 0;
  for (auto _ : state) {
    const size_t first = s.bus.SentOnBus().size();
    const int64_t t0 = s.clock.NowUs();
    const NameplateReadResult r = ReadNameplates(50, [](int32_t n) { return n; });
    if (r.end != NameplateRead::Done || r.rows.size() != 240) state.SkipWithError("read failed");
    virtualUs += double(s.clock.NowUs() - t0);
    int64_t wire = int64_t(kNameplateSearchMs) * 1000;
    const auto& sent = s.bus.SentOnBus();
    for (size_t i = first; i < sent.size(); ++i)
      wire += bench::ExchangeMinimumUs(s.bus, int(sent[i].size()),
                                       sent[i][5] == 6 ? sent[i][7] + 7 : 7);
    wireUs += double(wire);
    state.counters["frames"] = double(sent.size() - first);
  }
  const double n = double(state.iterations());
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["wire_min_ms"] = wireUs / n / 1000.0;
  state.counters["virtual_over_wire"] = virtualUs / wireUs;
}
BENCHMARK(BM_ReadAllNameplates)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
