// The program's own windows on the screen, program and simulator on the real
// clock, the demo bus loaded. A 1 ms timer stands in for the repaint: it
// only fires when window events run.
// - The scan with reading the menu runs ("Rychle prohledat seznam a číst"),
//   in the main window with the progress window painted, then "Konfigurovat"
//   from the menu: each one's longest gap against the same timer's longest
//   gap while the event loop idles for as long, in the same run; and the
//   progress window's paints.
// - Every form of the program shown for the first time, no link open: the
//   time to build its content and to its first paint, the slowest against
//   the 50 ms a user notices.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchSetup.h"
#include "bench/BenchSpread.h"
#include "buslink/AudioLibrary.h"
#include "buslink/FormContentUnit.h"
#include "buslink/ProgressUnit.h"
#include "buslink/QtPorts.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/FormsUnit.h"
#include "mainwindow/MainModel.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/ProgramFamilies.h"
#include "mainwindow/ProgramForms.h"
#include "sim/devices/EveryFamily.h"

namespace {

using namespace vemo;

// Window events run in every wait; a question is answered Yes, any other box
// with its first button.
class AnsweringUi : public bench::NullUi {
 public:
  MsgButton MessageBox(MsgKind, const std::string&, unsigned buttons) override {
    return (buttons & mbYes) ? mbYes : mbOK;
  }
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

// The event loop idling for `ms`: the reference gap.
double IdleGapMs(double ms) {
  return LongestGapMs([&] {
    QElapsedTimer t;
    t.start();
    while (double(t.elapsed()) < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  });
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The program's forms as start-up creates them; the main window shown.
struct ProgramWindows {
  AnsweringUi ui;
  std::vector<QWidget*> forms;
  explicit ProgramWindows(ClockPort& clock, ProgressPort& progress) {
    SetPorts({&ui, &progress, &clock});
    ResetMainState();
    ResetDeviceRegistry();
    ResetDeviceList();
    AudioSearch() = {"/nonexistent/lib/libportaudio.so.2", "libportaudio-missing.so.2"};
    RegisterProgramFamilies();
    forms = CreateForms(ProgramForms(), {}, CurrentScreenDensity());
    MainForm->FirstActivation = false;
  }
  ~ProgramWindows() {
    DestroyForms(forms);
    ResetDeviceList();
    ResetDeviceRegistry();
    AudioSearch() = {};
    ResetMainState();
    SetPorts({});
  }
};

void BM_MenuScanAndConfigureInWindow(benchmark::State& state) {
  QtClock clock;
  sim::RealSimClock simClock;
  bench::SimLink link(clock, simClock);
  sim::AddEveryFamily(link.bus);
  std::string err;
  if (!link.bus.LoadBusFile(VEMO_SOURCE_ROOT "/data/sim/demo.ini", err)) {
    state.SkipWithError("demo bus file not loaded");
    return;
  }
  ProgramWindows windows(clock, link.progress);
  // From here on the progress window is the cancel flag, as in the program.
  SetPorts({&windows.ui, ProgressForm.Raw(), &clock});
  MainForm->show();
  QApplication::processEvents();
  PaintCounter progressPaints;
  ProgressForm->installEventFilter(&progressPaints);

  std::vector<double> scanRatio, configureRatio;
  double scanMs = 0, configureMs = 0, devices = 0, worstScan = 0, worstConfigure = 0, idle = 0;
  for (auto _ : state) {
    ResetDeviceList();
    QElapsedTimer run;
    run.start();
    const double scan = LongestGapMs([&] { MainForm->FastScanReadItem->trigger(); });
    scanMs = double(run.elapsed());
    devices = double(Devices().size());
    const double scanIdle = IdleGapMs(scanMs);
    scanRatio.push_back(scan / scanIdle);
    run.restart();
    const double configure = LongestGapMs([&] { MainForm->KonfigurovatMI->trigger(); });
    configureMs = double(run.elapsed());
    const double configureIdle = IdleGapMs(configureMs);
    configureRatio.push_back(configure / configureIdle);
    worstScan = std::max(worstScan, scan);
    worstConfigure = std::max(worstConfigure, configure);
    idle = std::max({idle, scanIdle, configureIdle});
  }
  if (devices == 0) state.SkipWithError("the scan found no device");
  ProgressForm->removeEventFilter(&progressPaints);
  state.counters["devices"] = devices;
  state.counters["scan_ms"] = scanMs;
  state.counters["configure_ms"] = configureMs;
  state.counters["worst_scan_gap_ms"] = worstScan;
  state.counters["worst_configure_gap_ms"] = worstConfigure;
  state.counters["worst_idle_gap_ms"] = idle;
  state.counters["progress_paints"] = double(progressPaints.paints) / double(state.iterations());
  bench::ReportSpread(state, "scan_gap_over_idle", scanRatio);
  bench::ReportSpread(state, "configure_gap_over_idle", configureRatio);
  MainForm->hide();
  SetPorts({&windows.ui, &link.progress, &clock});
}
BENCHMARK(BM_MenuScanAndConfigureInWindow)->Unit(benchmark::kSecond)->Iterations(3);

// The time from show() to the window's first paint.
double FirstShowMs(QWidget& w) {
  PaintCounter paints;
  w.installEventFilter(&paints);
  QElapsedTimer t;
  t.start();
  w.show();
  while (paints.paints == 0 && t.elapsed() < 5000) QApplication::processEvents();
  const double ms = double(t.nsecsElapsed()) / 1e6;
  w.removeEventFilter(&paints);
  w.hide();
  QApplication::processEvents();
  return ms;
}

void BM_FormsFirstShow(benchmark::State& state) {
  QtClock clock;
  bench::NullProgress progress;
  for (auto _ : state) {
    ProgramWindows windows(clock, progress);
    // The main window comes first, as at start-up.
    FirstShowMs(*MainForm);
    std::vector<std::pair<double, std::string>> shows;
    for (QWidget* w : windows.forms) {
      if (w == MainForm) continue;
      // Its content built, then laid out and painted: the first show's parts.
      QElapsedTimer t;
      t.start();
      EnsureFormContent(*w);
      const double build = double(t.nsecsElapsed()) / 1e6;
      const double show = FirstShowMs(*w);
      shows.emplace_back(build + show, std::string(w->metaObject()->className()) + " (built in " +
                                           std::to_string(int(build)) + " ms)");
    }
    std::sort(shows.rbegin(), shows.rend());
    std::vector<double> ms;
    for (const auto& s : shows) ms.push_back(s.first / 50.0);
    bench::ReportSpread(state, "first_show_to_50ms", ms);
    state.counters["forms"] = double(shows.size());
    std::string slowest;
    for (size_t i = 0; i < std::min<size_t>(3, shows.size()); ++i)
      slowest += shows[i].second + " " +
                 std::to_string(int(shows[i].first * 10) / 10.0).substr(0, 5) + " ms; ";
    state.SetLabel(slowest);
  }
}
BENCHMARK(BM_FormsFirstShow)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
