// Configuring all devices: one run over 20 simulated devices, each written
// with a 200-byte EEPROM region in blocks of 8, on the virtual clock.
// Reported beside the run's virtual time: the wire minimum of the same
// exchanges (every byte's serial time on USB and on the bus, the device's
// answer time and the USB latency along the critical path of each request,
// poll and acknowledgement), the run's fixed pauses (the 200 ms settling time
// and the 200 ms line check that nobody answers) and their ratio.
#include <benchmark/benchmark.h>

#include "bench/BenchSetup.h"
#include "bench/BenchWire.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "sim/devices/MemoryDevice.h"

namespace {

using namespace vemo;
using bench::CommandMinimumUs;
using bench::ExchangeMinimumUs;

constexpr int kDevices = 20;
constexpr int32_t kType = 9;
constexpr int32_t kEeprom = 200;
constexpr int64_t kSettleUs = 200'000, kLineCheckUs = 200'000;

struct Record {
  std::vector<uint8_t> eeprom;
};

int64_t WireMinimumUs(const sim::SimBus& bus, size_t firstFrame) {
  int64_t total = CommandMinimumUs(bus, 2) + CommandMinimumUs(bus, 3);  // ping, own address
  const int64_t usb = bus.ByteUs(bus.usbBaud), line = bus.ByteUs(bus.busBaud);
  const auto& sent = bus.SentOnBus();
  for (size_t i = firstFrame; i < sent.size(); ++i) {
    const auto& f = sent[i];
    const int len = int(f.size());
    if (f[1] == 255) {  // the line check: sent, then the fixed wait
      total += (len + 4) * usb + len * line;
      continue;
    }
    const int answer = f[5] == ccDeviceType ? 9 : 7;  // type, or done
    total += ExchangeMinimumUs(bus, len, answer);
  }
  return total;
}

void BM_ConfigureAll20(benchmark::State& state) {
  bench::VirtualSetup s;
  ResetDeviceRegistry();
  ResetDeviceList();
  DeviceFamily f;
  f.name = "BenchRecord";
  f.typeCodes = {kType};
  f.newRecord = [](int32_t) { return MakeRecord(Record{std::vector<uint8_t>(kEeprom, 0x5A)}); };
  f.write = [](int32_t index) {
    const TZarizeni& e = Devices()[size_t(index)];
    std::vector<uint8_t> image = e.Record<Record>()->eeprom;
    image[0] = uint8_t(e.ID);
    if (WriteEepromRegion(e.ID, kEeprom, image.data()) == kEeprom) return true;
    return WriterFailed(kWriteDataFailedText, false);
  };
  RegisterDeviceFamily(f);
  for (int id = 1; id <= kDevices; ++id) {
    s.bus.Add(std::make_unique<sim::MemoryDevice>(id, kType));
    AddDevice(id, kType);
  }

  double virtualUs = 0, wireUs = 0;
  bool allWritten = true;
  for (auto _ : state) {
    // Mixed marks: the run starts without its question.
    for (TZarizeni& e : Devices()) e.Zmena = 1;
    Devices()[0].Zmena = 0;
    const size_t firstFrame = s.bus.SentOnBus().size();
    const int64_t t0 = s.clock.NowUs();
    ConfigureAll();
    virtualUs += double(s.clock.NowUs() - t0);
    wireUs += double(WireMinimumUs(s.bus, firstFrame));
    for (const TZarizeni& e : Devices()) allWritten = allWritten && e.Zmena == 0;
  }
  if (!allWritten) state.SkipWithError("a device was not written");
  const double n = double(state.iterations());
  const double pausesUs = double(kSettleUs + kLineCheckUs);
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["wire_min_ms"] = wireUs / n / 1000.0;
  state.counters["pauses_ms"] = pausesUs / 1000.0;
  state.counters["virtual_over_min"] = virtualUs / (wireUs + pausesUs * n);
  ResetDeviceList();
  ResetDeviceRegistry();
}
BENCHMARK(BM_ConfigureAll20)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
