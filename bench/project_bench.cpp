// The project file: saving and opening an installation of 254 devices, each
// with a family's key list of integers, texts, a byte block, numbered keys and
// a list. Both run through the temporary-file save and the INI reader.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/BenchPorts.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/Project.h"
#include "mainwindow/tests/ProjectTestFamily.h"

namespace {

using namespace vemo;

struct ProjectSetup {
  bench::SteadyClock clock;
  bench::NullUi ui;
  bench::NullProgress progress;
  testing::TempFolder folder{"vemo_project_bench"};
  std::string path = folder.Path("bench.rediredi");

  ProjectSetup() {
    SetPorts({&ui, &progress, &clock});
    ResetDeviceRegistry();
    ResetDeviceList();
    testing::RegisterProjectTestFamily();
    for (int id = 1; id <= 254; ++id) {
      const int32_t typ = id % 3 ? testing::kProjectTestType : testing::kProjectHookType;
      TZarizeni& e = Devices()[size_t(AddDevice(id, typ))];
      *e.Record<testing::ProjectTestRecord>() = testing::TestRecordFor(id);
      e.Popis = "Vchod " + std::to_string(id);
    }
  }
  ~ProjectSetup() {
    ResetDeviceList();
    ResetDeviceRegistry();
    SetPorts({});
  }
};

void BM_SaveProject254(benchmark::State& state) {
  ProjectSetup s;
  for (auto _ : state) {
    if (SaveProjectFile(s.path) != SaveResult::Saved) state.SkipWithError("save failed");
  }
  state.counters["bytes"] = double(std::filesystem::file_size(s.path));
}
BENCHMARK(BM_SaveProject254)->Unit(benchmark::kMillisecond);

void BM_OpenProject254(benchmark::State& state) {
  ProjectSetup s;
  SaveProjectFile(s.path);
  for (auto _ : state) {
    if (!OpenProjectFile(s.path, [] {})) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(Devices().data());
  }
  if (Devices().size() != 254) state.SkipWithError("wrong count");
}
BENCHMARK(BM_OpenProject254)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
