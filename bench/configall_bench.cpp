// Configuring all devices: one run over 20 simulated devices, each written
// with a 200-byte EEPROM region in blocks of 8, on the virtual clock.
// Reported beside the run's virtual time: the wire minimum of the exchanges
// the run must make, counted from the devices and their images alone (every
// byte's serial time on USB and on the bus, the device's answer time and the
// USB latency along the critical path of each request, poll and
// acknowledgement), the run's fixed pauses (the 200 ms settling time and the
// 200 ms line check that nobody answers) and their ratio; and the frames the
// program sent against those it must send.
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

constexpr int kDevices = 20;
constexpr int32_t kType = 9;
constexpr int32_t kEeprom = 200;
constexpr int64_t kSettleUs = 200'000, kLineCheckUs = 200'000;

struct Record {
  std::vector<uint8_t> eeprom;
};

// A device: its type checked, configuration mode opened, the write opening
// it again as every memory write does, and its image in blocks of 8.
std::vector<bench::Needed> DeviceExchanges() {
  return {bench::TypeQuery(), bench::InitConfig(2), bench::MemoryWrites(kEeprom, 8)};
}

// The ping and the own address; the line check's request, its wait being a
// pause; and every device.
int64_t WireMinimumUs(const sim::SimBus& bus) {
  const int64_t usb = bus.ByteUs(bus.usbBaud);
  constexpr int kLineCheckLen = 7;
  return CommandMinimumUs(bus, 2) + CommandMinimumUs(bus, 3) + (kLineCheckLen + 4) * usb +
         kDevices * bench::NeededMinimumUs(bus, DeviceExchanges());
}
int64_t NeededFrames() {
  return 1 + kDevices * bench::NeededFrames(DeviceExchanges());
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

  double virtualUs = 0, frames = 0;
  bool allWritten = true;
  for (auto _ : state) {
    // Mixed marks: the run starts without its question.
    for (TZarizeni& e : Devices()) e.Zmena = 1;
    Devices()[0].Zmena = 0;
    const size_t firstFrame = s.bus.SentOnBus().size();
    const int64_t t0 = s.clock.NowUs();
    ConfigureAll();
    virtualUs += double(s.clock.NowUs() - t0);
    frames += double(s.bus.SentOnBus().size() - firstFrame);
    for (const TZarizeni& e : Devices()) allWritten = allWritten && e.Zmena == 0;
  }
  if (!allWritten) state.SkipWithError("a device was not written");
  const double n = double(state.iterations());
  const double pausesUs = double(kSettleUs + kLineCheckUs);
  const double wireUs = double(WireMinimumUs(s.bus)) * n;
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["wire_min_ms"] = wireUs / n / 1000.0;
  state.counters["pauses_ms"] = pausesUs / 1000.0;
  state.counters["virtual_over_min"] = virtualUs / (wireUs + pausesUs * n);
  state.counters["frames_over_needed"] = frames / n / double(NeededFrames());
  ResetDeviceList();
  ResetDeviceRegistry();
}
BENCHMARK(BM_ConfigureAll20)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
