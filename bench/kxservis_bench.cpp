// The KX service window's page-0 poll on the real clock: four requests every
// 300 ms. The CPU the program uses is compared with the real time the same
// polls take on the wire (a spinning wait would show CPU close to real), for
// one tick and over 60 s. The codec EEPROM's whole read and its write with
// verify in virtual time against the wire minimum of the same exchanges plus
// the codec's write time per block, and one drawing of the codec picture.
// The "Spektrum" page: Přečíst of the near spectrum (64 blocks) in virtual
// time against its wire minimum, one redraw of the near chart, and one
// mouse move of a Ctrl-drag on the near curve (the redraw its reference).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QResizeEvent>
#include <QTabWidget>

#include "bench/BenchSetup.h"
#include "bench/BenchWire.h"
#include "devices/kxpanel/GensaLorvinKXCodec.h"
#include "devices/kxpanel/GensaLorvinKXServisUnit.h"
#include "sim/devices/GensaLorvinKX.h"

namespace vemo::bench {
namespace {

struct KXPoll : PollSetup {
  KXPoll() {
    panel = &static_cast<sim::GensaLorvinKX&>(bus.Add(std::make_unique<sim::GensaLorvinKX>(60)));
    form.DeviceID = 60;
    form.DevicePassword = "trombix";
    form.show();
    form.PageControl1->setCurrentIndex(kpIO);
  }
  ~KXPoll() { form.hide(); }
  sim::GensaLorvinKX* panel = nullptr;
  TGensaLorvinKXServisForm form;
};

void BM_KXIOPageTick(benchmark::State& state) {
  KXPoll s;
  for (auto _ : state) s.form.Timer1Timer();
  state.counters["requests"] = double(s.panel->serviceRequests.size());
}
BENCHMARK(BM_KXIOPageTick)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_KXIOPagePoll60s(benchmark::State& state) {
  KXPoll s;
  for (auto _ : state) RunTimerFor(s.clock, 60'000);
  state.counters["requests"] = double(s.panel->serviceRequests.size());
}
BENCHMARK(BM_KXIOPagePoll60s)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The codec's requests since frame `from`: reads answered with 64 bytes and
// their address, writes with one byte after the codec's write time.
double CodecWireMinimumUs(const sim::SimBus& bus, size_t from, int writeMs) {
  double total = 0;
  const auto& sent = bus.SentOnBus();
  for (size_t i = from; i < sent.size(); ++i) {
    const auto& f = sent[i];
    const bool write = f[6] == kKXSubEepromWrite;
    total += double(ExchangeMinimumUs(bus, int(f.size()), write ? 9 : 77));
    if (write) total += writeMs * 1000.0;
  }
  return total;
}

template <typename Run>
void CodecTransfer(benchmark::State& state, Run run) {
  VirtualSetup s;
  auto& panel =
      static_cast<sim::GensaLorvinKX&>(s.bus.Add(std::make_unique<sim::GensaLorvinKX>(60)));
  CodecImageBytes image{};
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 13);
  double virtualUs = 0, wireUs = 0;
  for (auto _ : state) {
    s.bus.ClearTrace();
    const size_t before = s.bus.SentOnBus().size();
    const int64_t t0 = s.clock.NowUs();
    s.progress.Show("");
    if (!run(image)) state.SkipWithError("transfer failed");
    virtualUs += double(s.clock.NowUs() - t0);
    if (wireUs == 0) wireUs = CodecWireMinimumUs(s.bus, before, panel.codecWriteMs);
  }
  const double n = double(state.iterations());
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["wire_min_ms"] = wireUs / 1000.0;
  state.counters["virtual_over_wire"] = virtualUs / n / wireUs;
}

void BM_KXCodecRead(benchmark::State& state) {
  CodecTransfer(state, [](CodecImageBytes& image) { return ReadCodecEeprom(60, image); });
}
BENCHMARK(BM_KXCodecRead)->Unit(benchmark::kMillisecond);

void BM_KXCodecWriteVerify(benchmark::State& state) {
  CodecTransfer(state, [](CodecImageBytes& image) { return WriteCodecEeprom(60, image); });
}
BENCHMARK(BM_KXCodecWriteVerify)->Unit(benchmark::kMillisecond);

void BM_ShowCodecImage(benchmark::State& state) {
  VirtualSetup s;
  TGensaLorvinKXServisForm form;
  for (size_t i = 0; i < KXServis().CodecImage.size(); ++i) KXServis().CodecImage[i] = uint8_t(i);
  for (auto _ : state) form.ShowCodecImage();
}
BENCHMARK(BM_ShowCodecImage)->Unit(benchmark::kMillisecond);

void BM_KXNearSpectrumRead(benchmark::State& state) {
  VirtualSetup s;
  s.bus.Add(std::make_unique<sim::GensaLorvinKX>(60));
  TGensaLorvinKXServisForm form;
  form.DeviceID = 60;
  form.DevicePassword = "trombix";
  double virtualUs = 0, wireUs = 0;
  for (auto _ : state) {
    s.bus.ClearTrace();
    const size_t before = s.bus.SentOnBus().size();
    const int64_t t0 = s.clock.NowUs();
    form.PrecistSpektrumButtonClick();
    virtualUs += double(s.clock.NowUs() - t0);
    if (wireUs == 0) {
      const auto& sent = s.bus.SentOnBus();
      int blocks = 0;
      for (size_t i = before; i < sent.size(); ++i) {
        const auto& f = sent[i];
        const bool block = f[5] == ccService && f[6] == kKXSubBlock;
        blocks += block;
        // A block answers its three request bytes and 32 data bytes.
        wireUs += double(ExchangeMinimumUs(s.bus, int(f.size()), block ? 43 : 7));
      }
      if (blocks != 64) state.SkipWithError("not 64 blocks");
    }
  }
  const double n = double(state.iterations());
  state.counters["virtual_ms"] = virtualUs / n / 1000.0;
  state.counters["wire_min_ms"] = wireUs / 1000.0;
  state.counters["virtual_over_wire"] = virtualUs / n / wireUs;
}
BENCHMARK(BM_KXNearSpectrumRead)->Unit(benchmark::kMillisecond);

struct KXNearChart {
  KXNearChart() {
    for (size_t k = 0; k < kNearValues; ++k) form.NearSpectrum[k] = int16_t((k * 97) % 30000);
    form.resize(900, 620);
    form.BuildSpectrumChart();
    form.Graf->resize(560, 360);
    QResizeEvent e(form.Graf->size(), QSize());
    QApplication::sendEvent(form.Graf, &e);
    QApplication::processEvents();
    form.SpectrumSelectClick();
  }
  QPoint Pixel(int point, double value) {
    QChart* chart = form.Graf->chart();
    const QPointF at =
        chart->mapToPosition(QPointF(KXPointFrequency(point), value), form.DataGrafu);
    return form.Graf->mapFromScene(chart->mapToScene(at));
  }
  VirtualSetup s;
  TGensaLorvinKXServisForm form;
};

void BM_KXNearChartRedraw(benchmark::State& state) {
  KXNearChart c;
  int n = 0;
  for (auto _ : state) {
    for (size_t k = 0; k < kNearValues; ++k) c.form.NearSpectrum[k] = int16_t((k * 97 + n) % 30000);
    ++n;
    c.form.SpectrumSelectClick();
    c.form.Graf->viewport()->repaint();
  }
}
BENCHMARK(BM_KXNearChartRedraw)->Unit(benchmark::kMicrosecond);

void BM_KXNearCtrlDragMove(benchmark::State& state) {
  KXNearChart c;
  const QPoint down = c.Pixel(128, 10000);
  c.form.GrafMouseDown(Qt::LeftButton, Qt::ControlModifier, down.x(), down.y());
  int n = 0;
  for (auto _ : state) {
    const QPoint at = c.Pixel(128, 10000 + (n++ % 50) * 100);
    c.form.GrafMouseMove(Qt::LeftButton, Qt::ControlModifier, at.x(), at.y());
    c.form.Graf->viewport()->repaint();
  }
  c.form.GrafMouseUp(Qt::LeftButton, Qt::NoModifier, down.x(), down.y());
}
BENCHMARK(BM_KXNearCtrlDragMove)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vemo::bench
