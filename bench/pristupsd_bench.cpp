// The memory-card list's folder format with 10 000 rows: export (the rows
// split into CODES.TXT and up to 256 per-byte files, each saved owner-only
// through a temporary file) and import (the folder found and read, every line
// parsed into a row). The references do the same work plainly: the same
// files' bytes written with an ofstream, and read back and split into lines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "buslink/tests/support/WorkingFolder.h"
#include "devices/access/ImportReport.h"
#include "devices/access/PristupSD.h"

namespace {

using namespace vemo;
namespace fs = std::filesystem;

SDAccessGrid Rows10k() {
  SDAccessGrid g;
  for (int i = 0; i < 10000; ++i) {
    char code[11];
    std::snprintf(code, sizeof code, "%010X", unsigned(i * 7919));
    const std::string c = i % 5 ? code : std::to_string(100000 + i);
    g.rows.push_back({i % 5 ? "Karta" : "Heslo", c, "0", "52", "10", "Jan Novák " + std::to_string(i),
                      "ZVON.WAV", c});
  }
  return g;
}

struct Folder {
  vemo::testing::TempFolder folder{"vemo-pristupsd-bench"};
  fs::path dir = folder.Dir();
};

void BM_Filter3Export10k(benchmark::State& state) {
  const SDAccessGrid g = Rows10k();
  Folder f;
  for (auto _ : state) {
    const auto failed = WriteCardFolder(CodesFolderBeside((f.dir / "x.txt").string()),
                                        g.ExportFolder());
    benchmark::DoNotOptimize(failed);
  }
}
BENCHMARK(BM_Filter3Export10k)->Unit(benchmark::kMillisecond);

void BM_PlainWrite10k(benchmark::State& state) {
  const std::vector<CardFile> files = Rows10k().ExportFolder();
  Folder f;
  fs::create_directories(f.dir / "CODES");
  for (auto _ : state)
    for (const CardFile& file : files)
      std::ofstream(f.dir / "CODES" / file.first, std::ios::binary) << file.second;
}
BENCHMARK(BM_PlainWrite10k)->Unit(benchmark::kMillisecond);

void BM_Filter3Import10k(benchmark::State& state) {
  Folder f;
  WriteCardFolder(CodesFolderBeside((f.dir / "x.txt").string()), Rows10k().ExportFolder());
  for (auto _ : state) {
    std::string failed;
    const auto files = ReadCardFolder((f.dir / "CODES" / "x.txt").string(), failed);
    SDAccessGrid g;
    ImportReport report;
    g.ImportFolder(*files, report);
    benchmark::DoNotOptimize(g.rows.data());
  }
}
BENCHMARK(BM_Filter3Import10k)->Unit(benchmark::kMillisecond);

void BM_PlainRead10k(benchmark::State& state) {
  Folder f;
  WriteCardFolder(CodesFolderBeside((f.dir / "x.txt").string()), Rows10k().ExportFolder());
  for (auto _ : state) {
    std::vector<std::string> lines;
    for (const auto& e : fs::directory_iterator(f.dir / "CODES")) {
      std::ifstream in(e.path(), std::ios::binary);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_PlainRead10k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
