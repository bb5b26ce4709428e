// The tester decodes every received frame through the device pass and the
// general pass. 10 000 frames of the demo power supply and the general
// types, decoded with the delivered description files: with the parsed
// files kept (the tester's case) and with every file parsed again per frame
// (what reading them anew on each use costs). The reference is the plain
// hex dump of the same frames, done in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Rtl.h"
#include "tools/MessageDecoder.h"

namespace {

using namespace vemo;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 10000;

std::string SampleFolder() {
  if (const char* d = std::getenv("VEMO_SOURCE_DIR")) return std::string(d) + "/data/MessageDecoder/";
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (exe.parent_path() / "../../data/MessageDecoder/").lexically_normal().string();
}

TFrame Make(std::vector<uint8_t> bytes) {
  TFrame f{};
  bytes[3] = uint8_t(bytes.size() + 1);
  uint8_t sum = 0;
  for (size_t i = 0; i < bytes.size(); ++i) sum = uint8_t(sum + (f[i] = bytes[i]));
  f[bytes.size()] = sum;
  return f;
}

std::vector<TFrame> Frames() {
  const std::vector<TFrame> kinds = {
      Make({6, 255, 10, 0, 1, 1, 4, 0x83, 3, 12, 132}),
      Make({6, 255, 10, 0, 7, 0, 0, 0, 0xF0, 0x40}),
      Make({5, 10, 255, 0, 3, 3}),
      Make({1, 10, 255, 0, 0, 3, 0x10, 0, 2, 0xAA, 0xBB}),
      Make({7, 255, 10, 0, 0, 7}),
      Make({15, 0, 255, 0, 0, 15, 0, 11, 'C', 'o', 'n', 't', 'r', 'o', 'l', 255, 0, 0, 0}),
      Make({16, 0, 255, 0, 0, 'A', 'h', 'o', 'j'}),
      Make({4, 40, 41, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}),
  };
  std::vector<TFrame> frames;
  for (int i = 0; i < kFrames; ++i) frames.push_back(kinds[size_t(i) % kinds.size()]);
  return frames;
}

std::string HexDump(const TFrame& f) {
  std::string s;
  for (int i = 0; i < f[3]; ++i) s += IntToHex(f[size_t(i)], 2) + " ";
  return s;
}

void Decode10000(benchmark::State& state, bool cached) {
  ResetMessageDecoderState();
  MessageDecoderState& st = MessageDecoder();
  st.Settings.Folder = SampleFolder();
  st.Ids.TypeCode[10] = 31;
  st.Ids.TypeName[10] = "Zdroj";
  const std::vector<TFrame> frames = Frames();
  double decodeNs = 0, plainNs = 0;
  size_t chars = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (const TFrame& f : frames) {
      if (!cached) st.Cache.Clear();
      TDecodedStrings d;
      std::string names;
      DecodeReceivedFrame(f, d, names);
      chars += d.Plain.size();
    }
    const auto t1 = Clock::now();
    for (const TFrame& f : frames) chars += HexDump(f).size();
    const auto t2 = Clock::now();
    decodeNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  benchmark::DoNotOptimize(chars);
  const double n = double(state.iterations()) * kFrames;
  state.counters["frames_per_s"] = n / (decodeNs * 1e-9);
  state.counters["over_hex_dump"] = decodeNs / plainNs;
  ResetMessageDecoderState();
}

void BM_Decode10000Cached(benchmark::State& state) { Decode10000(state, true); }
void BM_Decode10000Uncached(benchmark::State& state) { Decode10000(state, false); }
BENCHMARK(BM_Decode10000Cached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode10000Uncached)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
