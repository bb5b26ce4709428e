// The hex editor and the coloured log: painting 64 KiB scrolled to its middle,
// typing 1000 digits in insert mode, and appending 20 000 lines of 8 runs in
// one update. Each quotes a ratio against a reference timed in the same run:
// the same screen of text drawn plainly (one drawText per line), and the same
// lines kept plainly in a vector of strings. Times are the thread's CPU time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <chrono>
#include <ctime>
#include <random>

#include "controls/HexControlsUnit.h"
#include "controls/LogViewUnit.h"
#include "platform/Rtl.h"

namespace {

using namespace vemo;

// Thread CPU time, so that other work on the machine does not skew the ratios.
struct Clock {
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<Clock>;
  // Joins seconds and nanoseconds into one 64-bit count, so 2 s and 5 ns become 2000000005. The
  // count belongs to the calling thread, so two readings can be subtracted only when the same
  // thread took both.
  static time_point now() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return time_point(duration(int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec));
  }
};

// Returns the mean over `reps` timed calls, which must be above zero because it is the divisor.
// One untimed call comes first, so `f` runs `reps` + 1 times and must bear repeating.
template <class F>
double NsPerCall(F&& f, int reps) {
  f();  // warm up
  const auto t0 = Clock::now();
  for (int i = 0; i < reps; ++i) f();
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / reps;
}

// The seed is fixed, so every call with the same `n` returns the same bytes, and iterations and
// runs stay comparable.
std::string RandomBytes(size_t n) {
  std::mt19937 rng(7);
  std::string s(n, '\0');
  for (char& c : s) c = char(rng() & 0xFF);
  return s;
}

// The editor is a child of `form`, which deletes it, so the raw pointer needs no delete. Pending
// events are processed in the constructor so that showing the window is dealt with before anything
// is timed.
struct HexSetup {
  QWidget form;
  THexEdit* edit;
  HexSetup() {
    form.resize(700, 820);
    edit = new THexEdit(&form);
    edit->setGeometry(0, 0, 700, 800);
    form.show();
    QApplication::processEvents();
  }
  // One screen of the editor's text, drawn plainly with the same font.
  double PlainScreenNs() {
    const HexEditModel& m = edit->Model();
    const int bpl = m.BytesPerLine();
    const HexEditModel::Metrics mt = m.ComputeMetrics();
    const std::string& data = m.Text();
    const int first = m.VScrollBar().pos;
    std::vector<QString> lines;
    for (int l = first; l < first + mt.rows && size_t(l) * bpl < data.size(); ++l) {
      std::string s = IntToHex(l * bpl, 5) + ": ";
      std::string chars;
      for (int k = 0; k < bpl && size_t(l * bpl + k) < data.size(); ++k) {
        const uint8_t b = uint8_t(data[size_t(l * bpl + k)]);
        s += IntToHex(b, 2) + " ";
        // Control bytes show as a dot. The rest become UTF-8, which `QString::fromStdString`
        // expects.
        chars += b < 0x20 ? std::string(".") : Cp1250ToUtf8(b);
      }
      lines.push_back(QString::fromStdString(s + " " + chars));
    }
    QPixmap target(edit->contentsRect().size());
    return NsPerCall(
        [&] {
          QPainter p(&target);
          p.fillRect(target.rect(), Qt::white);
          p.setFont(edit->font());
          p.setPen(Qt::black);
          // `drawText` takes the baseline, not the top, so the first line starts one ascent down.
          int y = p.fontMetrics().ascent();
          for (const QString& s : lines) {
            p.drawText(6, y, s);
            y += mt.lineHeight;
          }
        },
        200);
  }
};

void BM_HexPaint64KMiddle(benchmark::State& state) {
  HexSetup s;
  s.edit->SetText(RandomBytes(65536));
  s.edit->SetCursorPosition(32768);
  // Scrolling follows the cursor, so it comes after the cursor is placed and before the reference
  // reads the first visible line.
  s.edit->Model().ScrollToCursor();
  const double plain = s.PlainScreenNs();
  const auto t0 = Clock::now();
  for (auto _ : state) s.edit->Model().Paint();
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() /
                    double(state.iterations());
  state.counters["rows"] = s.edit->Model().ComputeMetrics().rows;
  state.counters["plain_screen_us"] = plain / 1000;
  state.counters["ratio_to_plain"] = ns / plain;
}
BENCHMARK(BM_HexPaint64KMiddle)->Unit(benchmark::kMicrosecond);

void BM_HexType1000InsertMode(benchmark::State& state) {
  HexSetup s;
  s.edit->SetEditMode(EdInsertMode);
  double plain = 0;
  int paints = 0;
  double ns = 0;
  for (auto _ : state) {
    // Typing in insert mode changes the text, so each iteration restores the text and cursor with
    // the timer paused.
    state.PauseTiming();
    s.edit->SetText(RandomBytes(65536));
    s.edit->SetCursorPosition(32768);
    s.edit->Model().ScrollToCursor();
    // The reference needs text on screen, so it is measured inside the loop; zero means not
    // measured yet, which limits it to the first iteration.
    if (plain == 0) plain = s.PlainScreenNs();
    const int before = s.edit->PaintCount();
    state.ResumeTiming();
    const auto t0 = Clock::now();
    for (int i = 0; i < 1000; ++i)
      s.edit->Model().KeyPress(std::string(1, "0123456789ABCDEF"[i % 16]));
    ns += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    paints += s.edit->PaintCount() - before;
  }
  const double keys = 1000.0 * double(state.iterations());
  state.counters["paints_per_key"] = paints / keys;
  state.counters["us_per_key"] = ns / keys / 1000;
  // Divides the whole typing time by the paints, so key handling is included in the figure.
  state.counters["us_per_paint"] = ns / paints / 1000;
  state.counters["key_ratio_to_plain_screen"] = ns / keys / plain;
}
BENCHMARK(BM_HexType1000InsertMode)->Unit(benchmark::kMillisecond);

void BM_LogAppend20000Lines(benchmark::State& state) {
  QWidget form;
  form.resize(800, 600);
  auto* log = new TLogView(&form);
  log->setGeometry(0, 0, 800, 600);
  // One kind per run of a line, in greys from 0x000000 for k = 0 to 0xE0E0E0 for k = 7, so
  // neighbouring runs differ in style.
  std::vector<LogKind> kinds;
  for (int k = 0; k < 8; ++k)
    kinds.push_back(
        log->AddKind("fmt" + std::to_string(k), TColor(0x202020 * k), clDefault, fsBold));
  form.show();
  QApplication::processEvents();
  std::vector<std::string> pieces;
  for (int k = 0; k < 8; ++k)
    pieces.push_back("piece" + std::to_string(k) + "=0x" + IntToHex(k * 37, 2) + " ");
  constexpr int kLines = 20000;
  // Reference: the same lines built and kept plainly.
  const double plain = NsPerCall(
      [&] {
        std::vector<std::string> lines;
        for (int i = 0; i < kLines; ++i) {
          std::string line;
          for (const std::string& p : pieces) line += p;
          lines.push_back(std::move(line));
        }
        // Keeps the compiler from dropping lines that nothing else reads.
        benchmark::DoNotOptimize(lines.data());
      },
      5);
  QImage target(log->viewport()->size(), QImage::Format_ARGB32);
  double ns = 0;
  for (auto _ : state) {
    // Clearing the previous iteration's lines stays out of `ns`, though the library's own loop
    // time includes it.
    log->Clear();
    const auto t0 = Clock::now();
    log->BeginUpdate();
    for (int i = 0; i < kLines; ++i) {
      for (int k = 0; k < 8; ++k) log->Append(pieces[size_t(k)], kinds[size_t(k)]);
      log->NewLine();
    }
    log->EndUpdate();
    // Rendering into an image paints at once, so the cost falls before the clock is read instead
    // of waiting for the event loop.
    log->viewport()->render(&target);  // the one repaint
    ns += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
  }
  const double perLine = ns / double(state.iterations()) / kLines;
  state.counters["ns_per_line"] = perLine;
  // `plain` covers all the lines of one call, so it is brought down to one line before the
  // division.
  state.counters["ratio_to_plain"] = perLine / (plain / kLines);
}
BENCHMARK(BM_LogAppend20000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
