// The access list editor with a full list of 1024 entries: filling the grid
// from the list (ShowAccessList) and repainting it. The reference is the same
// text in a plain Qt table (QStandardItemModel, default delegate) of the same
// size, filled and painted the same way.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>

#include "devices/access/PristupRDUnit.h"

namespace {

using namespace vemo;

std::vector<TPristupRD> List1024() {
  std::vector<TPristupRD> list;
  for (int i = 0; i < 1024; ++i) {
    char code[11];
    std::snprintf(code, sizeof code, "%010X", unsigned(i * 7919));
    list.push_back({i % 3 ? code : std::to_string(100000 + i), uint8_t(i % 3 ? 1 : 2),
                    uint8_t(i % 256), 51, uint16_t(i % 1024)});
  }
  return list;
}

void Paint(QTableView& view) {
  view.doItemsLayout();
  QImage target(view.viewport()->size(), QImage::Format_ARGB32);
  view.viewport()->render(&target);
  benchmark::DoNotOptimize(target.constBits());
}

struct Editor {
  TPristupRDForm form;
  Editor() {
    form.MaxPocet = 1024;
    form.Seznam = List1024();
    form.resize(760, 520);
    form.ZobrazitItems[1]->trigger();  // converted codes: the most work per cell
    form.show();
  }
};

struct Plain {
  QStandardItemModel model{0, 6};
  QTableView view;
  // The same size as the editor's grid.
  explicit Plain(const QTableView& like) {
    view.setModel(&model);
    view.resize(like.size());
    view.show();
  }
  void Fill(const AccessGrid& grid) {
    model.setRowCount(0);
    model.setRowCount(grid.Count());
    for (int r = 0; r < grid.Count(); ++r)
      for (int c = 0; c < 6; ++c)
        model.setItem(r, c,
                      new QStandardItem(QString::fromStdString(grid.rows[size_t(r)][size_t(c)])));
  }
};

void BM_ShowAccessList1024(benchmark::State& state) {
  Editor e;
  for (auto _ : state) {
    e.form.ShowAccessList();
    Paint(*e.form.PristupGrid);
  }
}
BENCHMARK(BM_ShowAccessList1024)->Unit(benchmark::kMillisecond);

void BM_PlainFill1024(benchmark::State& state) {
  Editor e;
  e.form.ShowAccessList();
  Plain p(*e.form.PristupGrid);
  for (auto _ : state) {
    p.Fill(e.form.Grid());
    Paint(p.view);
  }
}
BENCHMARK(BM_PlainFill1024)->Unit(benchmark::kMillisecond);

void BM_Repaint1024(benchmark::State& state) {
  Editor e;
  e.form.ShowAccessList();
  for (auto _ : state) Paint(*e.form.PristupGrid);
}
BENCHMARK(BM_Repaint1024)->Unit(benchmark::kMicrosecond);

void BM_PlainRepaint1024(benchmark::State& state) {
  Editor e;
  e.form.ShowAccessList();
  Plain p(*e.form.PristupGrid);
  p.Fill(e.form.Grid());
  for (auto _ : state) Paint(p.view);
}
BENCHMARK(BM_PlainRepaint1024)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
