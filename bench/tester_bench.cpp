// The tester's listing under a long capture and a busy bus, in the window
// (offscreen): 100 000 frames appended in passes of 100, one per 100 ms tick,
// each pass painted; the re-render of all of them after an output change; the
// memory per record; and the program's CPU while the simulated configurator,
// on the real clock, reports 1000 frames per second in debug mode. Ratios:
// a pass against its tick, the re-render against decoding the same frames
// anew (what it must not do), the memory against the records' own text, the
// CPU against the wall time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "buslink/Hardware.h"
#include "buslink/QtPorts.h"
#include "controls/LogViewUnit.h"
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

struct Ports_ {
  QtUi ui;
  QtClock clock;
  HeadlessProgress progress;
  Ports_() { SetPorts({&ui, &progress, &clock}); }
  ~Ports_() { SetPorts({}); }
};

void PrepareDecoder() {
  ResetMessageDecoderState();
  MessageDecoder().Settings.Folder = SourceFolder() + "/data/MessageDecoder/";
  for (int id = 10; id < 17; ++id) {
    MessageDecoder().Ids.TypeCode[size_t(id)] = 31;
    MessageDecoder().Ids.TypeName[size_t(id)] = "Zdroj";
  }
}

void BM_TesterCapture100000Frames(benchmark::State& state) {
  Ports_ ports;
  PrepareDecoder();
  for (auto _ : state) {
    const long rss0 = RssBytes();
    auto form = std::make_unique<TTesterForm>();
    form->resize(1100, 720);
    form->show();
    QApplication::processEvents();
    double total = 0, worst = 0;
    for (int pass = 0; pass < kFrames / kPass; ++pass) {
      const double t0 = ThreadCpuMs();
      form->Listing->BeginUpdate();
      for (int i = 0; i < kPass; ++i)
        form->Model->AddListingLine(rkFrame, FrameHex(pass * kPass + i), true);
      form->Listing->EndUpdate();
      form->Vypis->viewport()->repaint();
      const double ms = ThreadCpuMs() - t0;
      total += ms;
      worst = std::max(worst, ms);
    }
    const long rss1 = RssBytes();
    size_t text = 0;
    for (const TRadek& r : form->Model->Records())
      text += r.Time.size() + r.Raw.size() + r.Names.size() + r.Decoded.Commands.size() +
              r.Decoded.Messages.size() + r.Decoded.Plain.size() + r.Decoded.Errors.size();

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

void BM_TesterCpuAt1000FramesPerSecond(benchmark::State& state) {
  Ports_ ports;
  PrepareDecoder();
  constexpr int kSeconds = 3;
  for (auto _ : state) {
    sim::RealSimClock simClock;
    sim::SimBus bus(simClock);
    bus.AddGeneric(10, 31);
    bus.AddGeneric(11, 31);
    auto driver = sim::MakeSimDriver(bus);
    std::string err;
    ResetHardware();
    Hw().usb.Attach(driver->Open(sim::kSimLocation, err));
    Hw().HardwareKind = hkConfigurator;
    auto form = std::make_unique<TTesterForm>();
    form->resize(1100, 720);
    form->show();  // debug mode
    QApplication::processEvents();
    const int64_t start = simClock.NowUs() + 10'000;
    for (int i = 0; i < 1000 * kSeconds; ++i)
      bus.InjectBusFrame({3, 11, 10, 8, 0, 1, uint8_t(i), 0}, start + int64_t(i) * 1000);
    const double cpu0 = ProcessCpuMs(), wall0 = WallMs();
    form->PrijimatButtonClick();
    QEventLoop loop;
    QTimer::singleShot(kSeconds * 1000 + 200, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = ProcessCpuMs() - cpu0, wall = WallMs() - wall0;
    form->ZastavitButtonClick();
    int frames = 0, full = 0;
    for (const TRadek& r : form->Model->Records()) {
      frames += r.Kind == rkFrame;
      full += r.Kind == rkStatus && r.Raw == "Buffer full";
    }
    state.counters["cpu_to_wall"] = cpu / wall;
    state.counters["frames_listed"] = frames;
    state.counters["frames_sent"] = 1000 * kSeconds;
    state.counters["buffer_full"] = full;
    // The most the serial side can carry: reply 4, reply 5 and the 8 frame
    // bytes per frame, 10 bits a byte.
    const double wireMax = bus.usbBaud / 10.0 / 10.0;
    state.counters["listed_to_wire_max"] = frames / (wall / 1000) / wireMax;
    form.reset();
    CloseUsb();
    ResetHardware();
  }
}
BENCHMARK(BM_TesterCpuAt1000FramesPerSecond)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
