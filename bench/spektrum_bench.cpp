// The spectra of the hands-free phones: the Nerda's 64-page near-spectrum
// read in virtual time against its wire minimum, one redraw of the 256 near
// points on the chart, one speaker-spectrum recomputation, one Ctrl-drag move
// on the near spectrum (its preview and the chart points it changes; the
// whole redraw above is its reference) and one expression over the 256
// points of a curve. The crosstalk page: one FFT press (plan, execute,
// destroy, scaling), the crosstalk scaling with its chart redraw, and the
// 64-page crosstalk result read against its wire minimum.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QResizeEvent>
#include <cmath>

#include "bench/BenchSetup.h"
#include "bench/BenchWire.h"
#include "devices/common/CrosstalkPageUnit.h"
#include "devices/phones/Crosstalk.h"
#include "devices/phones/SpektrumEditing.h"
#include "devices/phones/SpektrumPageUnit.h"
#include "devices/phones/SpektrumTransfer.h"
#include "sim/devices/NerdaRK14.h"

namespace vemo::bench {
namespace {

constexpr int kPageAnswerLen = 43;  // 8 + kind, address and 32 bytes

void BM_NerdaNearRead(benchmark::State& state) {
  VirtualSetup s;
  // The bus takes ownership of the phone. Its number 49 has to agree with tools.ID below.
  s.bus.Add(std::make_unique<sim::NerdaRK14>(49));
  SpectrumTools tools(DspDevice::NerdaRK14);
  tools.ID = 49;
  double virtualUs = 0, wireUs = 0, cpuUs = 0;
  for (auto _ : state) {
    s.bus.ClearTrace();
    const size_t before = s.bus.SentOnBus().size();
    const int64_t t0 = s.clock.NowUs();
    const double c0 = CpuUs();
    if (!tools.Read(SpectrumKind::Blizke)) state.SkipWithError("read failed");
    // Only the Read call counts towards cpuUs. The wire sum further down stays out of it, and the
    // counter later divides by the 64 pages of a read.
    cpuUs += CpuUs() - c0;
    virtualUs += double(s.clock.NowUs() - t0);
    // Runs until a read has yielded a non-zero sum, normally just the first. This relies on later
    // reads sending the same frames, because their virtual times are compared with this one
    // minimum.
    if (wireUs == 0) {
      const auto& sent = s.bus.SentOnBus();
      for (size_t i = before; i < sent.size(); ++i) {
        const auto& f = sent[i];
        wireUs += double(
            ExchangeMinimumUs(s.bus, int(f.size()), f[5] == ccInitConfig ? 7 : kPageAnswerLen));
      }
    }
  }
  const double n = double(state.iterations());
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["wire_min_ms"] = wireUs / 1000.0;
  state.counters["virtual_over_wire"] = virtualUs / n / wireUs;
  state.counters["cpu_us_per_page"] = cpuUs / n / 64;
}
BENCHMARK(BM_NerdaNearRead)->Unit(benchmark::kMillisecond);

void BM_CrosstalkRead(benchmark::State& state) {
  VirtualSetup s;
  // Add returns a reference to the device the bus now owns, and the cast gives access to its
  // buffers. That reference is valid only as long as s.
  auto& nerda = static_cast<sim::NerdaRK14&>(s.bus.Add(std::make_unique<sim::NerdaRK14>(49)));
  // 2048 entries cover the whole result: 64 pages of 32 bytes.
  nerda.buffers[5].assign(2048, 3);
  NerdaCrosstalkTools tools;
  tools.ID = 49;
  double virtualUs = 0, wireUs = 0;
  for (auto _ : state) {
    s.bus.ClearTrace();
    const size_t before = s.bus.SentOnBus().size();
    const int64_t t0 = s.clock.NowUs();
    if (!tools.ReadCrosstalkData(MeasurementWait{})) state.SkipWithError("read failed");
    virtualUs += double(s.clock.NowUs() - t0);
    // Unlike the near-spectrum read, every frame here is priced with a page answer of 43 bytes. If
    // this read began to send frames with shorter answers, the minimum would come out too high.
    if (wireUs == 0) {
      const auto& sent = s.bus.SentOnBus();
      for (size_t i = before; i < sent.size(); ++i)
        wireUs += double(ExchangeMinimumUs(s.bus, int(sent[i].size()), kPageAnswerLen));
    }
  }
  const double n = double(state.iterations());
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["wire_min_ms"] = wireUs / 1000.0;
  state.counters["virtual_over_wire"] = virtualUs / n / wireUs;
}
BENCHMARK(BM_CrosstalkRead)->Unit(benchmark::kMillisecond);

void BM_FftPress(benchmark::State& state) {
  NerdaCrosstalk d;
  // A sine of amplitude 12000 advancing 0.37 radians per sample, so one period takes about 17
  // samples; sample 4 is 11950 after truncation. It is built once, which keeps the sine calls out
  // of the timing.
  for (size_t i = 0; i < d.CapturedSignal.size(); ++i)
    d.CapturedSignal[i] = int32_t(12000 * std::sin(0.37 * double(i)));
  for (auto _ : state) {
    CapturedSignalFft(d);
    benchmark::DoNotOptimize(d.R);
  }
}
BENCHMARK(BM_FftPress)->Unit(benchmark::kMicrosecond);

void BM_CrosstalkScalingRedraw(benchmark::State& state) {
  QWidget parent;
  // The series starts null and is passed to MakeCrosstalkChart, so the chart has to be made before
  // ShowCrosstalk can use it.
  QLineSeries* series = nullptr;
  QChartView* view = MakeCrosstalkChart(&parent, "PreslechGraf", "DataPreslechu", series);
  view->resize(560, 360);
  NerdaCrosstalk d;
  int n = 0;
  for (auto _ : state) {
    // R is refilled before each scaling so that a pass starts from raw values instead of the
    // previous pass's scaled ones. The fill is part of the measured time. Entry 10 holds 1310 on
    // the first pass and 1311 on the second.
    for (size_t i = 0; i < d.R.size(); ++i) d.R[i] = int32_t((i * 131 + size_t(n)) % 40000);
    ++n;
    ScaleCrosstalk(d.R, 3000, 1234);
    ShowCrosstalk(view, series, NerdaCrosstalkChart(d, ncFrekvence, 2));
    view->viewport()->repaint();
  }
}
BENCHMARK(BM_CrosstalkScalingRedraw)->Unit(benchmark::kMicrosecond);

void BM_NearChartRedraw(benchmark::State& state) {
  SpectrumTools tools(DspDevice::NerdaRK14);
  TSpectrumPage page(tools);
  page.resize(700, 400);
  page.BuildChart();
  page.Graf->resize(560, 360);
  int n = 0;
  for (auto _ : state) {
    // The data must change before SpectrumSelectClick puts it on the chart; n makes each pass
    // differ from the last.
    for (size_t k = 0; k < kNearValues; ++k) tools.Spectra.Near[k] = int32_t((k * 97 + n) % 30000);
    ++n;
    page.SpectrumSelectClick();
    page.Graf->viewport()->repaint();
  }
}
BENCHMARK(BM_NearChartRedraw)->Unit(benchmark::kMicrosecond);

void BM_SpeakerRecomputation(benchmark::State& state) {
  DspSpectra s;
  for (size_t k = 0; k < kSpectrumPointCount; ++k) {
    s.MicResponse[k] = int32_t(50 + k % 70);
    s.SpeakerResponse[k] = int32_t(9000 + 13 * k);
  }
  // Every pass recomputes from the same two responses, so the passes are comparable. DoNotOptimize
  // keeps the compiler from dropping the result as unused.
  for (auto _ : state) {
    RecomputeSpeakerSpectrum(s, "2.5");
    benchmark::DoNotOptimize(s.Speaker);
  }
}
BENCHMARK(BM_SpeakerRecomputation)->Unit(benchmark::kMicrosecond);

void BM_NearCtrlDragMove(benchmark::State& state) {
  SpectrumTools tools(DspDevice::NerdaRK14);
  for (size_t k = 0; k < kNearValues; ++k) tools.Spectra.Near[k] = int32_t((k * 97) % 30000);
  TSpectrumPage page(tools);
  page.resize(700, 400);
  page.BuildChart();
  page.Graf->resize(560, 360);
  // The page is never shown, and Qt holds back resize events for hidden widgets. Sending one by
  // hand and then processing events lets the chart lay itself out at 560 by 360, which the pixel
  // mapping below depends on.
  QResizeEvent e(page.Graf->size(), QSize());
  QApplication::sendEvent(page.Graf, &e);
  QApplication::processEvents();
  page.SpectrumSelectClick();
  QChart* chart = page.Graf->chart();
  // Turns a point number and a value into the mouse position a user would have there: frequency
  // and value to chart coordinates through the axes of DataGrafu, then to the scene, then to the
  // view. The result is in whole pixels, so close values may land on the same one.
  auto pixel = [&](int point, double value) {
    const QPointF at = chart->mapToPosition(
        QPointF(SpectrumPointHz(DspDevice::NerdaRK14, point), value), page.DataGrafu);
    return page.Graf->mapFromScene(chart->mapToScene(at));
  };
  const QPoint down = pixel(128, 10000);
  // The press comes before the loop and the release after it, so the timing covers moves within a
  // single drag.
  page.GrafMouseDown(Qt::LeftButton, Qt::ControlModifier, down.x(), down.y());
  int n = 0;
  for (auto _ : state) {
    // The target value climbs from 10000 to 14900 in steps of 100 and starts over after 50 moves;
    // the first move stays at the press position.
    const QPoint at = pixel(128, 10000 + (n++ % 50) * 100);
    page.GrafMouseMove(Qt::LeftButton, Qt::ControlModifier, at.x(), at.y());
    page.Graf->viewport()->repaint();
  }
  page.GrafMouseUp(Qt::LeftButton, Qt::NoModifier, down.x(), down.y());
}
BENCHMARK(BM_NearCtrlDragMove)->Unit(benchmark::kMicrosecond);

void BM_CurveExpression(benchmark::State& state) {
  TPrvek* tree = nullptr;
  // ParseExpression returns 0 on success and hands back the tree, which is parsed once and reused
  // by every pass. A failure reported here, before the loop, keeps the loop from running.
  if (ParseExpression("Y*0.5+Data[255-X]/4+Res/8-MeanData/16", tree) != 0)
    state.SkipWithError("parse failed");
  SpectrumCurve c{};
  for (size_t k = 0; k < c.size(); ++k) c[k] = int32_t(k % 128);
  for (auto _ : state) {
    // The expression is applied to a fresh copy, otherwise each pass would work on the output of
    // the one before and the values would drift. The copy is included in the time.
    SpectrumCurve work = c;
    if (!ApplyCurveExpression(work, tree)) state.SkipWithError("evaluation failed");
    benchmark::DoNotOptimize(work);
  }
  FreeExpression(tree);
}
BENCHMARK(BM_CurveExpression)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vemo::bench
