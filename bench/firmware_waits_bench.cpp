// How long the window goes without its events during the firmware updates:
// the configurator's own, one device's over the bus and the serial one, on
// the virtual clock. The window is served by every call that processes
// window messages and by each 5 ms slice of a pause (the program's clock
// serves window events all through a pause, so this is its worst case);
// reported is the longest
// stretch of virtual time between two servings, and the longest between two
// looks at Stop (the update's window or the progress window asked whether
// it is still shown). Reported beside the same measure of an idle wait of
// the same run (a bus wait for an answer that never comes, whose blocks
// last 1 ms) and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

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
constexpr int kPauseSliceMs = 5;  // a pause counted as served every 5 ms at the least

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
  void Served() { Note(lastUs, longestUs); }
  // Stop can be pressed from the first look at it (the window is shown) to
  // the last.
  void StopLooked() {
    if (lastStopUs < 0) lastStopUs = NowUs();
    Note(lastStopUs, longestStopUs);
  }
  // The longest stretches without a serving and between two looks at Stop
  // while `work` runs, in ms.
  std::pair<double, double> LongestGapsMs(const std::function<void()>& work) {
    lastUs = NowUs();
    lastStopUs = -1;
    longestUs = longestStopUs = 0;
    work();
    Served();
    return {double(longestUs) / 1000.0, double(longestStopUs) / 1000.0};
  }

 private:
  void Note(int64_t& last, int64_t& longest) {
    const int64_t now = NowUs();
    longest = std::max(longest, now - last);
    last = now;
  }
  int64_t lastUs = 0, longestUs = 0, lastStopUs = 0, longestStopUs = 0;
};

// A window whose visibility is Stop, noting each look at it.
template <class Window>
class StopWatched : public Window {
 public:
  explicit StopWatched(ServedClock& c) : clock(c) {}
  bool Visible() const override {
    clock.StopLooked();
    return Window::Visible();
  }
  ServedClock& clock;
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
  ServedSetup() : SimLink(clock, clock) { SetPorts({&served, &stopProgress, &clock}); }
  ServedUi served{clock};
  StopWatched<bench::NullProgress> stopProgress{clock};
  StopWatched<bench::NullFirmwareWindow> window{clock};
};

// The idle reference: a wait of `ms` for an answer from a device not on the bus.
double IdleGapMs(ServedSetup& s, int ms) {
  return s.clock
      .LongestGapsMs([ms] {
        TBuf answer{};
        WaitBusAnswer(0x55, 200, ms, true, answer.data());
      })
      .first;
}

// Runs `update` (its error text, empty when it ended well) once per
// iteration and reports its longest gaps beside the idle wait's of `idleMs`.
void RunGaps(benchmark::State& state, ServedSetup& s, int idleMs,
             const std::function<std::string()>& update) {
  double gap = 0, stop = 0, idle = 0;
  for (auto _ : state) {
    std::string error;
    const auto [g, st] = s.clock.LongestGapsMs([&] { error = update(); });
    if (!error.empty()) state.SkipWithError(error.c_str());
    gap = std::max(gap, g);
    stop = std::max(stop, st);
    idle = std::max(idle, IdleGapMs(s, idleMs));
  }
  state.counters["longest_gap_ms"] = gap;
  state.counters["longest_stop_gap_ms"] = stop;
  state.counters["idle_gap_ms"] = idle;
  state.counters["gap_over_idle"] = idle > 0 ? gap / idle : 0;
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
  RunGaps(state, s, s.bus.configuratorBoot.eraseMs, [&] {
    // Each run starts on a fresh handle, as the program opens one after an update.
    CloseUsb();
    std::string err;
    Hw().usb.Attach(s.driver->Open(sim::kSimLocation, err));
    FirmwareImage().ImageLimit = kConfiguratorV2ImageLimit;
    std::istringstream in(hex);
    LoadHexStream(err, in, 0);
    UpdateConfiguratorFirmware(err, kConfiguratorV2TypeText);
    ClearFirmwareImage();
    return err;
  });
  ResetFirmwareImage();
}
BENCHMARK(BM_ConfiguratorUpdateGap)->Unit(benchmark::kMillisecond)->Iterations(1);

std::string Outcome(const bench::NullFirmwareWindow& w) {
  return w.last == "Hotovo" ? std::string() : w.last;
}

void BM_DeviceUpdateGap(benchmark::State& state) {
  ServedSetup s;
  testing::WorkingFolder cwd;
  WriteHandsetFirmware(cwd);
  ResetDeviceRegistry();
  ResetDeviceList();
  s.bus.Add(std::make_unique<sim::BootloaderDevice>(kId, uint16_t(kType)));
  AddDevice(kId, kType);
  RunGaps(state, s, 1000, [&] {
    UpdateDeviceFirmware(s.window, 0, kFirmwareEraseTimeoutMs);
    return Outcome(s.window);
  });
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
  RunGaps(state, s, 1000, [&] {
    SetConfiguratorHighSpeed();
    UpdateFirmwareSerial(s.window, kFirmwareEraseTimeoutMs, kType, kSerialReadyText);
    SetConfiguratorNormalSpeed();
    return Outcome(s.window);
  });
  ResetFirmwareImage();
}
BENCHMARK(BM_SerialUpdateGap)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
