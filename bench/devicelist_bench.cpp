// The main window's device list: rebuilding a full list of 254 entries, and
// adding 254 entries one by one the way the scans do (add, then refresh).
// The second must insert rows, never rebuild the list per entry.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include "buslink/Hardware.h"
#include "mainwindow/Devices.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/QtDeviceList.h"

namespace {

using namespace vemo;

// The list view as the main window builds it, laid out and painted.
struct ListSetup {
  TImageList icons{16, 16};
  int itemHeight = 0;
  TVypisView view;
  DeviceListModel model{[] { return false; }};

  ListSetup() {
    ResetDeviceList();
    Hw().DevTypes = {{0, "Neznámé", "?"}, {9, "Telefon", "Tel"}, {31, "Zdroj", "Zdr"}};
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::gray);
    icons.Add(QPixmap::fromImage(img));
    itemHeight = view.fontMetrics().height() + 4;
    view.setModel(&model);
    view.setItemDelegate(new DeviceListDelegate(icons, itemHeight, &view));
    view.resize(393, 420);
  }
  ~ListSetup() {
    view.setModel(nullptr);
    ResetDeviceList();
  }

  void LayOutAndPaint() {
    view.doItemsLayout();
    QImage target(view.viewport()->size(), QImage::Format_ARGB32);
    view.viewport()->render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
};

void Fill254() {
  for (int id = 1; id <= 254; ++id) {
    TZarizeni& e = Devices()[size_t(AddDevice(id, id % 2 ? 31 : 9))];
    e.Popis = "Vchod " + std::to_string(id);
  }
}

void BM_RebuildList254(benchmark::State& state) {
  ListSetup s;
  Fill254();
  for (auto _ : state) {
    s.model.Rebuild();
    s.LayOutAndPaint();
  }
  state.counters["rows"] = s.model.rowCount();
}
BENCHMARK(BM_RebuildList254)->Unit(benchmark::kMillisecond);

void BM_AddOneByOne254(benchmark::State& state) {
  ListSetup s;
  for (auto _ : state) {
    ClearDevices();
    for (int id = 254; id >= 1; --id) {
      AddDevice(id, 31);
      RefreshDeviceList();
    }
    s.LayOutAndPaint();
  }
  // Rebuilds per run beyond the one clear: must stay 0.
  state.counters["rebuilds"] =
      benchmark::Counter(double(s.model.Rebuilds()) / double(state.iterations()));
}
BENCHMARK(BM_AddOneByOne254)->Unit(benchmark::kMillisecond);

}  // namespace
