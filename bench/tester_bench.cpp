// The tester's listing under a long capture and a busy bus, in the window
// (offscreen): 100 000 frames appended in passes of 100, each pass painted;
// the re-render of all of them after an output change; the memory per record;
// and the program's CPU while the simulated configurator, on the real clock,
// reports 1000 frames per second in debug mode. Ratios: a pass against the
// monitor's 100 ms silence limit, the re-render against decoding the same
// frames anew (the records keep bytes, so that is its floor), the memory
// against the records' texts, the CPU against the wall time. Then frames listed against frames sent
// at three rates, and a million frames kept: memory, worst pass, output change and "Smazat" against
// a plain list view of the same lines.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QStringListModel>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

#include "bench/BenchSpread.h"
#include "buslink/Hardware.h"
#include "buslink/QtPorts.h"
#include "controls/LogViewUnit.h"
#include "platform/FreeMemory.h"
#include "sim/SimBus.h"
#include "tools/TesterUnit.h"

namespace {

using namespace vemo;

constexpr int kFrames = 100'000;
constexpr int kPass = 100;

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double ProcessCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double WallMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

long RssBytes() {
  std::ifstream f("/proc/self/statm");
  long pages = 0, rss = 0;
  f >> pages >> rss;
  return rss * 4096;
}

std::string SourceFolder() {
  if (const char* d = std::getenv("VEMO_SOURCE_DIR")) return d;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (exe.parent_path() / "../..").lexically_normal().string();
}

// Frames of the demo power supply's kind and of the general types.
std::string FrameHex(int n) {
  const uint8_t id = uint8_t(10 + n % 7);
  uint8_t f[10] = {uint8_t(n % 3 == 0 ? 7 : 3),
                   255,
                   id,
                   10,
                   0,
                   uint8_t(n % 5),
                   uint8_t(n),
                   uint8_t(n >> 8),
                   1,
                   0};
  unsigned sum = 0;
  for (int k = 0; k < 9; ++k) sum += f[k];
  f[9] = uint8_t(sum);
  char hex[21];
  for (int k = 0; k < 10; ++k) std::snprintf(hex + 2 * k, 3, "%02X", f[k]);
  return hex;
}

// Every line of the listing, as a plain list view would hold it.
QStringList ListingStrings(const TLogView& view) {
  QStringList out;
  out.reserve(qsizetype(view.LineCount()));
  for (size_t i = 0; i < view.LineCount(); ++i) out.push_back(QString::fromStdString(view.Line(i)));
  return out;
}

struct Ports_ {
  QtUi ui;
  QtClock clock;
  HeadlessProgress progress;
  Ports_() { SetPorts({&ui, &progress, &clock}); }
  ~Ports_() { SetPorts({}); }
};

// The cap raised to keep `n` records, as the user sets it.
void KeepAll(TTesterForm& form, int n) {
  form.LimitEdit->setValue(n);
}

// Window events for `ms` on the real clock.
void WaitIdle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The longest time the window does not answer while `work` runs.
double LongestFreezeMs(const std::function<void()>& work) {
  double last = WallMs(), longest = 0;
  QTimer tick;
  tick.setInterval(0);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const double now = WallMs();
    longest = std::max(longest, now - last);
    last = now;
  });
  tick.start();
  work();
  longest = std::max(longest, WallMs() - last);
  return longest;
}

void PrepareDecoder() {
  ResetMessageDecoderState();
  MessageDecoder().Settings.Folder = SourceFolder() + "/data/MessageDecoder/";
  for (int id = 10; id < 17; ++id) {
    MessageDecoder().Ids.TypeCode[size_t(id)] = 31;
    MessageDecoder().Ids.TypeName[size_t(id)] = "Zdroj";
  }
}

std::unique_ptr<TTesterForm> ShownForm() {
  auto form = std::make_unique<TTesterForm>();
  form->resize(1100, 720);
  form->show();  // debug mode when the link is open
  QApplication::processEvents();
  return form;
}

// `frames` frames appended in passes of 100, each pass painted, timed by `now`.
struct PassTimes {
  double total = 0, worst = 0;
};
PassTimes CaptureInPasses(TTesterForm& form, int frames, double (*now)()) {
  PassTimes t;
  for (int pass = 0; pass < frames / kPass; ++pass) {
    const double t0 = now();
    form.Listing->BeginUpdate();
    for (int i = 0; i < kPass; ++i)
      form.Model->AddListingLine(rkFrame, FrameHex(pass * kPass + i), true);
    form.Listing->EndUpdate();
    form.Vypis->viewport()->repaint();
    const double ms = now() - t0;
    t.total += ms;
    t.worst = std::max(t.worst, ms);
  }
  return t;
}

// The simulated configurator on the real clock with two power supplies, the
// link open to it.
struct RealBus {
  sim::RealSimClock simClock;
  sim::SimBus bus{simClock};
  std::unique_ptr<UsbDriver> driver;
  RealBus() {
    bus.AddGeneric(10, 31);
    bus.AddGeneric(11, 31);
    driver = sim::MakeSimDriver(bus);
    std::string err;
    ResetHardware();
    Hw().usb.Attach(driver->Open(sim::kSimLocation, err));
    Hw().HardwareKind = hkConfigurator;
  }
  ~RealBus() {
    CloseUsb();
    ResetHardware();
  }
  // The most the serial side carries: reply 4, reply 5 and the 8 frame
  // bytes per frame, 10 bits a byte.
  double WireMax() const { return bus.usbBaud / 10.0 / 10.0; }
};

// Receives for `ms` on the real clock.
void ReceiveFor(TTesterForm& form, int ms) {
  form.PrijimatButtonClick();
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  form.ZastavitButtonClick();
}

void BM_TesterCapture100000Frames(benchmark::State& state) {
  Ports_ ports;
  PrepareDecoder();
  for (auto _ : state) {
    const long rss0 = RssBytes();
    auto form = ShownForm();
    const PassTimes passes = CaptureInPasses(*form, kFrames, ThreadCpuMs);
    const double total = passes.total, worst = passes.worst;
    const long rss1 = RssBytes();
    size_t text = 0;
    for (const TRadek& r : form->Model->Records()) {
      const TRadekTexts t = DecodeRecord(r);
      text += r.Time().size() + r.Raw().size() + t.Names.size() + t.Decoded.Commands.size() +
              t.Decoded.Messages.size() + t.Decoded.Plain.size() + t.Decoded.Errors.size();
    }

    double t0 = ThreadCpuMs();
    form->TypVystupuCB->setCurrentIndex(2);  // re-renders
    form->Vypis->viewport()->repaint();
    const double rerender = ThreadCpuMs() - t0;

    // The reference: the same frames decoded anew.
    t0 = ThreadCpuMs();
    for (int n = 0; n < kFrames; ++n) {
      TDecodedStrings d;
      std::string names;
      DecodeReceivedFrame(FrameFromHex(FrameHex(n)), d, names);
      benchmark::DoNotOptimize(d);
    }
    const double decode = ThreadCpuMs() - t0;

    const double perPass = total / (kFrames / kPass);
    state.counters["us_per_pass"] = perPass * 1000;
    state.counters["worst_pass_us"] = worst * 1000;
    state.counters["pass_to_tick"] = perPass / Tester::kIntervalMs;
    state.counters["rerender_ms"] = rerender;
    state.counters["rerender_to_decode"] = rerender / decode;
    state.counters["bytes_per_record"] = double(rss1 - rss0) / kFrames;
    state.counters["memory_to_text"] = double(rss1 - rss0) / double(text);
    state.counters["lines"] = double(form->Vypis->LineCount());
  }
}
BENCHMARK(BM_TesterCapture100000Frames)->Unit(benchmark::kSecond)->Iterations(1);

// `count` frames from ID 10 to `dest` at `perSecond`, starting 10 ms from
// now; byte 6 counts them, byte 7 is the sum the bus fills in.
void InjectAtRate(RealBus& link, uint8_t dest, int count, double perSecond) {
  const int64_t start = link.simClock.NowUs() + 10'000;
  for (int i = 0; i < count; ++i)
    link.bus.InjectBusFrame({3, dest, 10, 8, 0, 1, uint8_t(i), uint8_t(i >> 8)},
                            start + int64_t(double(i) * 1e6 / perSecond));
}

void BM_TesterCpuAt1000FramesPerSecond(benchmark::State& state) {
  Ports_ ports;
  PrepareDecoder();
  constexpr int kSeconds = 3;
  for (auto _ : state) {
    RealBus link;
    auto form = ShownForm();
    InjectAtRate(link, 11, 1000 * kSeconds, 1000);
    const double cpu0 = ProcessCpuMs(), wall0 = WallMs();
    ReceiveFor(*form, kSeconds * 1000 + 200);
    const double cpu = ProcessCpuMs() - cpu0, wall = WallMs() - wall0;
    int frames = 0, full = 0;
    for (const TRadek& r : form->Model->Records()) {
      frames += r.Kind == rkFrame;
      full += r.Kind == rkStatus && r.Raw() == "Buffer full";
    }
    state.counters["cpu_to_wall"] = cpu / wall;
    state.counters["frames_listed"] = frames;
    state.counters["frames_sent"] = 1000 * kSeconds;
    state.counters["buffer_full"] = full;
    state.counters["listed_to_wire_max"] = frames / (wall / 1000) / link.WireMax();
    form.reset();
  }
}
// The most records the window lets the user keep, in passes of 100, each
// pass painted: the worst pass, the memory per frame against a plain list
// view holding the same strings, and every action on the full store as the
// longest the window does not answer (three output changes, a time-lines
// toggle, "Smazat", the cap lowered on a refilled store), each against the
// 50 ms a user notices; the memory after "Smazat" against before the fill.
// VEMO_TESTER_RECORDS sets another count.
void BM_TesterAtCap(benchmark::State& state) {
  Ports_ ports;
  PrepareDecoder();
  for (auto _ : state) {
    auto form = ShownForm();
    const long rss0 = RssBytes();  // the window shown, before the fill
    const int cap = std::getenv("VEMO_TESTER_RECORDS")
                        ? std::atoi(std::getenv("VEMO_TESTER_RECORDS"))
                        : form->LimitEdit->maximum();
    KeepAll(*form, cap);
    const PassTimes passes = CaptureInPasses(*form, cap, WallMs);
    const long rss1 = RssBytes();
    const size_t kept = form->Model->Records().size();

    // The reference: the same lines in a plain list view, gone again before
    // the actions are measured.
    const long rss2 = RssBytes();
    double refFill = 0;
    long rss3 = 0;
    {
      const double t0 = WallMs();
      auto list = std::make_unique<QStringListModel>(ListingStrings(*form->Vypis));
      QListView view;
      view.setModel(list.get());
      view.resize(800, 600);
      view.show();
      QApplication::processEvents();
      refFill = WallMs() - t0;
      rss3 = RssBytes();
    }
    QApplication::processEvents();
    // What the reference left in the heap is not the tester's to give back.
    ReturnFreeMemory();

    constexpr double kNoticedMs = 50;
    std::vector<double> freezes;
    auto action = [&](const std::function<void()>& work) {
      const double ms = LongestFreezeMs([&] {
        work();
        form->Vypis->viewport()->repaint();
        // What it left to do in steps runs out.
        WaitIdle(3000);
      });
      freezes.push_back(ms / kNoticedMs);
      return ms;
    };
    const double t0 = WallMs();
    const double output = action([&] { form->TypVystupuCB->setCurrentIndex(2); });
    const double outputTotal = WallMs() - t0;
    action([&] { form->TypVystupuCB->setCurrentIndex(4); });
    action([&] { form->TypVystupuCB->setCurrentIndex(0); });
    action([&] { form->CasyCheckBox->setChecked(true); });
    const long rssFull = RssBytes();
    const double smazat = action([&] { form->SmazatButton->click(); });
    const long rssCleared = RssBytes();
    // Refilled, then the cap lowered to its least: nearly all dropped at once.
    form->CasyCheckBox->setChecked(false);
    CaptureInPasses(*form, cap, WallMs);
    // The window catches up with the refill first, as a click finds it: a
    // real capture lets it answer between passes, this loop does not.
    WaitIdle(1000);
    const double lowered = action([&] { form->LimitEdit->setValue(form->LimitEdit->minimum()); });

    const double perFrame = double(rss1 - rss0) / double(kept);
    const double refPerFrame = double(rss3 - rss2) / double(kept);
    state.counters["frames_kept"] = double(kept);
    state.counters["bytes_per_frame"] = perFrame;
    state.counters["bytes_per_frame_with_times"] = double(rssFull - rss0) / double(kept);
    state.counters["bytes_to_ref"] = perFrame / refPerFrame;
    state.counters["pass_avg_ms"] = passes.total / (cap / kPass);
    state.counters["worst_pass_to_tick"] = passes.worst / Tester::kIntervalMs;
    state.counters["output_change_ms"] = output;
    state.counters["output_total_ms"] = outputTotal;
    state.counters["output_to_ref_fill"] = outputTotal / refFill;
    state.counters["smazat_ms"] = smazat;
    state.counters["lower_cap_ms"] = lowered;
    state.counters["rss_before_mb"] = double(rss0) / 1e6;
    state.counters["rss_full_mb"] = double(rssFull) / 1e6;
    state.counters["rss_cleared_mb"] = double(rssCleared) / 1e6;
    state.counters["rss_cleared_to_before"] = double(rssCleared) / double(rss0);
    bench::ReportSpread(state, "freeze_to_50ms", freezes);
  }
}
BENCHMARK(BM_TesterAtCap)->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK(BM_TesterCpuAt1000FramesPerSecond)->Unit(benchmark::kSecond)->Iterations(1);

// Frames listed against frames sent while the simulated configurator, on the
// real clock, hears the bus at 200 and 500 frames per second and at the most
// its serial side carries (argument 0): reply 4, reply 5 and the 8 frame
// bytes per frame. The reference is the count the bus was given.
void BM_TesterListsEveryFrame(benchmark::State& state) {
  Ports_ ports;
  PrepareDecoder();
  constexpr int kSeconds = 3;
  for (auto _ : state) {
    RealBus link;
    const double rate = state.range(0) > 0 ? double(state.range(0)) : link.WireMax();
    auto form = ShownForm();
    const int sent = int(rate * kSeconds);
    InjectAtRate(link, 12, sent, rate);
    ReceiveFor(*form, kSeconds * 1000 + 500);
    int frames = 0, full = 0, inOrder = 1, last = -1;
    for (const TRadek& r : form->Model->Records()) {
      if (r.Kind == rkStatus && r.Raw() == "Buffer full") ++full;
      if (r.Kind != rkFrame || r.Data.compare(0, 3, "\x03\x0C\x0A") != 0) continue;
      // Byte 6 counts the frames; byte 7 is the sum the bus fills in.
      const int n = uint8_t(r.Data[6]);
      if (n != ((last + 1) & 0xFF)) inOrder = 0;
      last = n;
      ++frames;
    }
    state.counters["rate_per_s"] = rate;
    state.counters["frames_sent"] = sent;
    state.counters["frames_listed"] = frames;
    state.counters["listed_to_sent"] = double(frames) / sent;
    state.counters["buffer_full"] = full;
    state.counters["in_wire_order"] = inOrder;
    form.reset();
  }
}
BENCHMARK(BM_TesterListsEveryFrame)
    ->Arg(200)
    ->Arg(500)
    ->Arg(0)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
