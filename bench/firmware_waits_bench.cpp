// How long the window goes without its events during the firmware updates:
// the configurator's own, one device's over the bus and the serial one, on
// the virtual clock. The window is served by every call that processes
// window messages and by each slice of a pause (the program's pauses serve
// window events every 5 ms, as its clock does); reported is the longest
// stretch of virtual time between two servings. Reported beside the same
// measure of an idle wait of the same run (a bus wait for an answer that
// never comes, whose blocks last 1 ms) and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "bench/BenchSetup.h"
#include "buslink/Firmware.h"
#include "buslink/tests/support/HexRecords.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/FirmwareUpdate.h"
#include "sim/devices/Bootloader.h"

namespace {

using namespace vemo;

constexpr int32_t kType = 72;
constexpr int kId = 49;
constexpr int kPauseSliceMs = 5;  // the program clock's slice of a pause

// The virtual clock that notes each serving of window events.
class ServedClock : public sim::VirtualClock {
 public:
  void SleepMs(int ms) override {
    for (int left = ms; left > 0; left -= kPauseSliceMs) {
      Served();
      VirtualClock::SleepMs(std::min(left, kPauseSliceMs));
    }
    Served();
  }
  void Served() {
    const int64_t now = NowUs();
    longestUs = std::max(longestUs, now - lastUs);
    lastUs = now;
  }
  // The longest stretch without a serving while `work` runs, in ms.
  double LongestGapMs(const std::function<void()>& work) {
    lastUs = NowUs();
    longestUs = 0;
    work();
    Served();
    return double(longestUs) / 1000.0;
  }
  int64_t lastUs = 0, longestUs = 0;
};

class ServedUi : public bench::NullUi {
 public:
  explicit ServedUi(ServedClock& c) : clock(c) {}
  void ProcessMessages() override { clock.Served(); }
  ServedClock& clock;
};

struct ServedClocks {
  ServedClock clock;
};

struct ServedSetup : ServedClocks, bench::SimLink {
  ServedSetup() : SimLink(clock, clock) { SetPorts({&served, &progress, &clock}); }
  ServedUi served{clock};
};

// The idle reference: a wait of `ms` for an answer from a device not on the bus.
double IdleGapMs(ServedSetup& s, int ms) {
  return s.clock.LongestGapMs([ms] {
    TBuf answer{};
    WaitBusAnswer(0x55, 200, ms, true, answer.data());
  });
}

void Report(benchmark::State& state, double gapMs, double idleMs) {
  state.counters["longest_gap_ms"] = gapMs;
  state.counters["idle_gap_ms"] = idleMs;
  state.counters["gap_over_idle"] = idleMs > 0 ? gapMs / idleMs : 0;
}

// A 16 KiB HEX file for the handset in the working folder.
void WriteHandsetFirmware(const testing::WorkingFolder& cwd) {
  Hw().DevTypes = {{kType, "Nerda RK14", "NerdaRK14"}};
  std::vector<uint8_t> app(16 * 1024);
  for (size_t i = 0; i < app.size(); ++i) app[i] = uint8_t(i * 131 + (i >> 8));
  cwd.Write(DeviceFirmwareFile(kType), testing::HexFileText(app, 0x1D006000));
}

void BM_ConfiguratorUpdateGap(benchmark::State& state) {
  ServedSetup s;
  s.bus.configuratorBoot.present = true;
  std::vector<uint8_t> data(16 * 1024);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 37 + (i >> 9));
  const std::string hex = testing::HexFileText(data, 0);
  double gap = 0, idle = 0;
  for (auto _ : state) {
    CloseUsb();
    std::string err;
    Hw().usb.Attach(s.driver->Open(sim::kSimLocation, err));
    FirmwareImage().ImageLimit = kConfiguratorV2ImageLimit;
    std::istringstream in(hex);
    LoadHexStream(err, in, 0);
    gap = std::max(gap, s.clock.LongestGapMs(
                            [&] { UpdateConfiguratorFirmware(err, kConfiguratorV2TypeText); }));
    ClearFirmwareImage();
    if (!err.empty()) state.SkipWithError(err.c_str());
    idle = std::max(idle, IdleGapMs(s, s.bus.configuratorBoot.eraseMs));
  }
  Report(state, gap, idle);
  ResetFirmwareImage();
}
BENCHMARK(BM_ConfiguratorUpdateGap)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DeviceUpdateGap(benchmark::State& state) {
  ServedSetup s;
  testing::WorkingFolder cwd;
  WriteHandsetFirmware(cwd);
  ResetDeviceRegistry();
  ResetDeviceList();
  s.bus.Add(std::make_unique<sim::BootloaderDevice>(kId, uint16_t(kType)));
  AddDevice(kId, kType);
  bench::NullFirmwareWindow window;
  double gap = 0, idle = 0;
  for (auto _ : state) {
    gap = std::max(gap, s.clock.LongestGapMs(
                            [&] { UpdateDeviceFirmware(window, 0, kFirmwareEraseTimeoutMs); }));
    if (window.last != "Hotovo") state.SkipWithError(window.last.c_str());
    idle = std::max(idle, IdleGapMs(s, 1000));
  }
  Report(state, gap, idle);
  ResetDeviceList();
  ResetDeviceRegistry();
  ResetFirmwareImage();
}
BENCHMARK(BM_DeviceUpdateGap)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SerialUpdateGap(benchmark::State& state) {
  ServedSetup s;
  testing::WorkingFolder cwd;
  WriteHandsetFirmware(cwd);
  s.bus.Add(std::make_unique<sim::BootloaderDevice>(kId, uint16_t(kType)));
  bench::NullFirmwareWindow window;
  double gap = 0, idle = 0;
  for (auto _ : state) {
    SetConfiguratorHighSpeed();
    gap = std::max(gap, s.clock.LongestGapMs([&] {
      UpdateFirmwareSerial(window, kFirmwareEraseTimeoutMs, kType, kSerialReadyText);
    }));
    SetConfiguratorNormalSpeed();
    if (window.last != "Hotovo") state.SkipWithError(window.last.c_str());
    idle = std::max(idle, IdleGapMs(s, 1000));
  }
  Report(state, gap, idle);
  ResetFirmwareImage();
}
BENCHMARK(BM_SerialUpdateGap)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
