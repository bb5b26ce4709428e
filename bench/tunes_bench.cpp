// The tune player's own work: the stream callback that fills one 256-frame
// buffer on the audio thread, and rendering the longest device tune (16 notes
// of 2.55 s). Each is measured beside the same bytes moved plainly (memcpy,
// filling) in the same run; the counters give the buffer's and the tune's
// playing time, which the work must stay far below.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "buslink/Tunes.h"
#include "buslink/tests/support/FakePortAudio.h"

namespace {

using namespace vemo;

constexpr double kBufferSeconds = double(kTuneFramesPerBuffer) / kTuneSampleRate;

TMelodie LongestTune() {
  TMelodie tune;
  for (int k = 0; k < kTuneNotes; ++k) tune.push_back({uint8_t(20 + 14 * k), 255});
  return tune;
}

// The fake library's metered stream never pulls on its own: the benchmark
// calls the callback itself.
struct PlayerSetup {
  testing::FakePortAudio audio;
  TunePlayer player;
  PlayerSetup() {
    audio.metered = true;
    player.PlayTune(LongestTune(), true);
  }
};

void BM_TuneStreamCallback256(benchmark::State& state) {
  PlayerSetup s;
  uint8_t out[kTuneFramesPerBuffer];
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        TuneStreamCallback(nullptr, out, kTuneFramesPerBuffer, nullptr, 0, &s.player));
    benchmark::ClobberMemory();
  }
  state.counters["buffer_us"] = kBufferSeconds * 1e6;
}
BENCHMARK(BM_TuneStreamCallback256);

// The reference: the same 256 bytes copied from a tune-sized array.
void BM_Memcpy256(benchmark::State& state) {
  const std::vector<uint8_t> samples = RenderTune(LongestTune());
  uint8_t out[kTuneFramesPerBuffer];
  size_t pos = 0;
  for (auto _ : state) {
    std::memcpy(out, samples.data() + pos, sizeof out);
    pos = (pos + sizeof out) % (samples.size() - sizeof out);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy256);

void BM_RenderSixteenNotesOf255(benchmark::State& state) {
  const TMelodie tune = LongestTune();
  size_t samples = 0;
  for (auto _ : state) {
    std::vector<uint8_t> s = RenderTune(tune);
    samples = s.size();
    benchmark::DoNotOptimize(s.data());
  }
  state.counters["samples"] = double(samples);
  state.counters["play_s"] = double(samples) / kTuneSampleRate;
}
BENCHMARK(BM_RenderSixteenNotesOf255)->Unit(benchmark::kMicrosecond);

// The reference: a vector of the same size filled with one value.
void BM_FillSameSize(benchmark::State& state) {
  const size_t n = RenderTune(LongestTune()).size();
  for (auto _ : state) {
    std::vector<uint8_t> s(n, kTuneSilence);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_FillSameSize)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
