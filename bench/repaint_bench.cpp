// The longest time the window goes unpainted during a quick scan with
// reading of the demo bus (program and simulator on the real clock). A 1 ms
// timer stands in for the repaint: it only fires when window events run.
// Reported beside the same timer's longest gap while the event loop idles
// for as long, and beside the same run with the pauses as plain sleeps (how
// they were), in one process.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "bench/BenchSetup.h"
#include "buslink/QtPorts.h"
#include "mainwindow/Devices.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/ProgramFamilies.h"
#include "mainwindow/ReadDevices.h"
#include "mainwindow/Scans.h"
#include "sim/devices/EveryFamily.h"

namespace {

using namespace vemo;

// The pauses as they were: the thread sleeps, nothing is painted.
class PlainSleepClock : public QtClock {
 public:
  void SleepMs(int ms) override {
    if (ms > 0) QThread::msleep(ulong(ms));
  }
};

class PaintingUi : public bench::NullUi {
 public:
  void ProcessMessages() override { QCoreApplication::processEvents(); }
};

// Longest gap between two ticks of a 1 ms timer while `work` runs.
template <class Work>
double LongestGapMs(Work work) {
  QElapsedTimer t;
  t.start();
  qint64 last = 0, longest = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = t.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  tick.start();
  last = t.nsecsElapsed();
  work();
  longest = std::max(longest, t.nsecsElapsed() - last);
  return double(longest) / 1e6;
}

// Scan and read the demo bus on `clock`; returns the longest gap and the run's
// length in ms.
std::pair<double, double> ScanAndRead(ClockPort& clock) {
  sim::RealSimClock simClock;
  bench::SimLink link(clock, simClock);
  // The waits process window messages as in the program; boxes are answered.
  PaintingUi ui;
  SetPorts({&ui, &link.progress, &clock});
  sim::AddEveryFamily(link.bus);
  std::string err;
  if (!link.bus.LoadBusFile(VEMO_SOURCE_ROOT "/data/sim/demo.ini", err)) return {-1, 0};
  ResetDeviceList();
  QElapsedTimer run;
  run.start();
  const double gap = LongestGapMs([&] {
    link.progress.Show("");
    ReadAllView view;
    view.closeDeviceForms = [] {};
    view.clearSelection = [] {};
    if (RequestDeviceList(0, view)) {
      clock.SleepMs(kReadAfterScanMs);
      ReadAll(false, view);
    }
  });
  const double ms = double(run.elapsed());
  ResetDeviceList();
  return {gap, ms};
}

void BM_ScanAndReadRepaintGap(benchmark::State& state) {
  ResetDeviceRegistry();
  RegisterProgramFamilies();
  double gap = 0, plainGap = 0, idleGap = 0, runMs = 0;
  for (auto _ : state) {
    QtClock clock;
    const auto [g, ms] = ScanAndRead(clock);
    PlainSleepClock plain;
    const auto [pg, pms] = ScanAndRead(plain);
    if (g < 0 || pg < 0) state.SkipWithError("demo bus file not loaded");
    const double idle = LongestGapMs([&] {
      QElapsedTimer t;
      t.start();
      while (t.elapsed() < int64_t(ms)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
    gap = std::max(gap, g);
    plainGap = std::max(plainGap, pg);
    idleGap = std::max(idleGap, idle);
    runMs = ms;
  }
  state.counters["run_ms"] = runMs;
  state.counters["gap_ms"] = gap;
  state.counters["plain_sleep_gap_ms"] = plainGap;
  state.counters["idle_gap_ms"] = idleGap;
  state.counters["gap_over_idle"] = gap / idleGap;
  state.counters["plain_over_idle"] = plainGap / idleGap;
  ResetDeviceRegistry();
}
BENCHMARK(BM_ScanAndReadRepaintGap)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
