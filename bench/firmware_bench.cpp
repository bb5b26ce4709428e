// Firmware updates through the whole stack on the virtual clock. Updating
// the firmware of one device: 128 KiB from a HEX file, through the whole
// stack to a simulated bootloader. Reported beside the update's virtual
// time: the wire minimum of the frames it must send, counted from the image
// alone (every byte's serial time on USB and on the bus, the device's answer
// time and the USB latency along the critical path of each request, poll and
// acknowledgement) plus its fixed waits (the 8 s erase wait and the 50 ms
// after the configurator ping), their ratio, the frames sent against those
// needed, and the CPU per chunk (program and in-process simulator, HEX
// loading included). The configurator's own update and the direct serial one
// are reported the same way, against the bytes of their trace.
#include <benchmark/benchmark.h>

#include <sstream>

#include "bench/BenchSetup.h"
#include "bench/BenchWire.h"
#include "buslink/tests/support/HexRecords.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/FirmwareUpdate.h"
#include "sim/devices/Bootloader.h"

namespace {

using namespace vemo;
using bench::CommandMinimumUs;
using bench::CpuUs;
using bench::NullFirmwareWindow;

constexpr int32_t kType = 72;
constexpr int kId = 49;
constexpr size_t kImageBytes = 128 * 1024;
constexpr int64_t kFixedWaitsUs = int64_t(kFirmwareEraseTimeoutMs) * 1000 + 50'000;

// What updating one device must send: its type checked, configuration mode
// opened, the erase, every page from 96 to the one holding the first address
// after the data and the header page in four chunks of 64 bytes (each
// answered with 18 bytes), and the reset.
std::vector<bench::Needed> DeviceUpdateExchanges() {
  constexpr int64_t kFirstPage = 96;
  constexpr int64_t kLastPage = (0x6000 + int64_t(kImageBytes)) / 256;
  constexpr int64_t kPages = kLastPage - kFirstPage + 1 + 1;
  return {bench::TypeQuery(), bench::InitConfig(), {9, 7, 1}, {64 + 18, 18, kPages * 4}, {7, 7, 1}};
}

int64_t WireMinimumUs(const sim::SimBus& bus) {
  return CommandMinimumUs(bus, 2) + CommandMinimumUs(bus, 3) +  // ping, own address
         bench::NeededMinimumUs(bus, DeviceUpdateExchanges());
}

// The counters every update reports; the sums are over all iterations.
void Report(benchmark::State& state, double virtualUs, double wireUs, double fixedUs,
            const char* unit, double units, double cpuUs) {
  const double n = double(state.iterations());
  state.counters["virtual_s"] = virtualUs / n / 1e6;
  state.counters["wire_min_s"] = wireUs / n / 1e6;
  state.counters["fixed_waits_s"] = fixedUs / n / 1e6;
  state.counters["virtual_over_min"] = virtualUs / (wireUs + fixedUs);
  state.counters[unit] = units / n;
  state.counters[std::string("cpu_us_per_") + unit] = cpuUs / units;
}

// The handset's type name and its 128 KiB HEX file in the working folder.
void WriteHandsetFirmware(const testing::WorkingFolder& cwd) {
  Hw().DevTypes = {{kType, "Nerda RK14", "NerdaRK14"}};
  std::vector<uint8_t> app(kImageBytes);
  for (size_t i = 0; i < app.size(); ++i) app[i] = uint8_t(i * 131 + (i >> 8));
  cwd.Write(DeviceFirmwareFile(kType), testing::HexFileText(app, 0x1D006000));
}

void BM_UpdateOneDevice128K(benchmark::State& state) {
  bench::VirtualSetup s;
  testing::WorkingFolder cwd;
  WriteHandsetFirmware(cwd);
  ResetDeviceRegistry();
  ResetDeviceList();
  auto& device = static_cast<sim::BootloaderDevice&>(
      s.bus.Add(std::make_unique<sim::BootloaderDevice>(kId, uint16_t(kType))));
  AddDevice(kId, kType);
  NullFirmwareWindow window;

  double virtualUs = 0, wireUs = 0, cpuUs = 0, chunks = 0, frames = 0;
  for (auto _ : state) {
    const size_t firstFrame = s.bus.SentOnBus().size();
    const int accepted = device.boot.chunksAccepted;
    const int64_t t0 = s.clock.NowUs();
    const double c0 = CpuUs();
    UpdateDeviceFirmware(window, 0, kFirmwareEraseTimeoutMs);
    cpuUs += CpuUs() - c0;
    virtualUs += double(s.clock.NowUs() - t0);
    wireUs += double(WireMinimumUs(s.bus));
    frames += double(s.bus.SentOnBus().size() - firstFrame);
    chunks += double(device.boot.chunksAccepted - accepted);
    if (window.last != "Hotovo") state.SkipWithError(window.last.c_str());
  }
  Report(state, virtualUs, wireUs, double(kFixedWaitsUs) * double(state.iterations()), "chunk",
         chunks, cpuUs);
  state.counters["frames_over_needed"] =
      frames / double(state.iterations()) / double(bench::NeededFrames(DeviceUpdateExchanges()));
  ResetDeviceList();
  ResetDeviceRegistry();
  ResetFirmwareImage();
}
BENCHMARK(BM_UpdateOneDevice128K)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every chunk of the trace at the link's rate, and the USB latency of each
// chunk the configurator sent: the bytes' wire minimum of a strict
// request-and-answer protocol.
int64_t TraceMinimumUs(const sim::SimBus& bus, int baud) {
  int64_t total = 0;
  for (const sim::TraceEntry& e : bus.Trace()) {
    total += int64_t(e.bytes.size()) * bus.ByteUs(baud);
    if (!e.fromPc) total += int64_t(bus.latencyMs) * 1000;
  }
  return total;
}

// The configurator's own update: 64 KiB (the whole v2 image but its last
// record) in 64-byte blocks. Fixed waits: 100 ms between the purges, 2 ms
// before "BOOTLDR", 5 ms for the type text and the bootloader's erase.
void BM_UpdateConfigurator64K(benchmark::State& state) {
  bench::VirtualSetup s;
  s.bus.configuratorBoot.present = true;
  std::vector<uint8_t> data(64 * 1024 - 16);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 37 + (i >> 9));
  const std::string hex = testing::HexFileText(data, 0);
  const int64_t fixedUs = 107'000 + int64_t(s.bus.configuratorBoot.eraseMs) * 1000;

  double virtualUs = 0, wireUs = 0, cpuUs = 0, blocks = 0;
  for (auto _ : state) {
    // Each run starts on a fresh handle, as the program opens one after an update.
    CloseUsb();
    std::string err;
    Hw().usb.Attach(s.driver->Open(sim::kSimLocation, err));
    s.bus.ClearTrace();
    const int before = s.bus.configuratorBoot.blocks;
    const int64_t t0 = s.clock.NowUs();
    const double c0 = CpuUs();
    FirmwareImage().ImageLimit = kConfiguratorV2ImageLimit;
    std::istringstream in(hex);
    LoadHexStream(err, in, 0);
    UpdateConfiguratorFirmware(err, kConfiguratorV2TypeText);
    ClearFirmwareImage();
    cpuUs += CpuUs() - c0;
    virtualUs += double(s.clock.NowUs() - t0);
    wireUs += double(TraceMinimumUs(s.bus, s.bus.usbBaud));
    blocks += double(s.bus.configuratorBoot.blocks - before);
    if (!err.empty()) state.SkipWithError(err.c_str());
  }
  Report(state, virtualUs, wireUs, double(fixedUs) * double(state.iterations()), "block", blocks,
         cpuUs);
  ResetFirmwareImage();
}
BENCHMARK(BM_UpdateConfigurator64K)->Unit(benchmark::kMillisecond)->Iterations(3);

// The direct serial update of a handset: 128 KiB in 512-byte pages at
// 230400 Bd. Fixed waits: the bootloader's erase and its answer time per
// packet, and 10 ms before the start answer is read.
void BM_UpdateSerial128K(benchmark::State& state) {
  bench::VirtualSetup s;
  testing::WorkingFolder cwd;
  WriteHandsetFirmware(cwd);
  auto& device = static_cast<sim::BootloaderDevice&>(
      s.bus.Add(std::make_unique<sim::BootloaderDevice>(kId, uint16_t(kType))));
  NullFirmwareWindow window;
  constexpr int kHigh = 230400;

  double virtualUs = 0, wireUs = 0, fixedUs = 0, cpuUs = 0, pages = 0;
  for (auto _ : state) {
    SetConfiguratorHighSpeed();
    s.bus.ClearTrace();
    const int64_t t0 = s.clock.NowUs();
    const double c0 = CpuUs();
    UpdateFirmwareSerial(window, kFirmwareEraseTimeoutMs, kType, kSerialReadyText);
    cpuUs += CpuUs() - c0;
    virtualUs += double(s.clock.NowUs() - t0);
    wireUs += double(TraceMinimumUs(s.bus, kHigh));
    int replies = 0;
    for (const sim::TraceEntry& e : s.bus.Trace()) replies += !e.fromPc;
    fixedUs += double(device.serial.eraseMs) * 1000 + 10'000 + replies * 1000.0;
    pages += double(device.serial.pagesWritten.size());
    SetConfiguratorNormalSpeed();
    if (window.last != "Hotovo") state.SkipWithError(window.last.c_str());
  }
  Report(state, virtualUs, wireUs, fixedUs, "page", pages, cpuUs);
  ResetFirmwareImage();
}
BENCHMARK(BM_UpdateSerial128K)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
