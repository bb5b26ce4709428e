// The console's dissector over 100 000 reported frames of a mixed debug
// session, against two references from the same run: the frames the bus can
// carry per second at its bit rate (the wire minimum of the byte counts), and
// the same frames dumped plainly as hex text.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "devices/other/AnyDeviceServis.h"
#include "mainwindow/DevTypes.h"

namespace {

using namespace vemo;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

constexpr int kFrames = 100'000;
constexpr int kBusBaud = 57600;  // 10 bits per byte

Bytes WithSum(Bytes f) {
  unsigned s = 0;
  for (size_t i = 0; i + 1 < f.size(); ++i) s += f[i];
  f.back() = uint8_t(s);
  return f;
}

// A session of 100 frames: memory reads with 32 data bytes, their requests,
// type answers, version answers, extended records and Wait frames.
std::vector<Bytes> Session() {
  std::vector<Bytes> frames;
  for (int i = 0; i < 20; ++i) {
    Bytes read = {7, 255, 100, 42, 0, 4, uint8_t(i * 32), 0, 32};
    for (int k = 0; k < 32; ++k) read.push_back(uint8_t(i + k));
    read.push_back(0);
    frames.push_back(WithSum(read));
    frames.push_back(WithSum({1, 100, 255, 10, 0, 4, uint8_t(i * 32), 0, 32, 0}));
    frames.push_back(WithSum({7, 255, uint8_t(100 + i % 5), 9, 0, 10, 31, 0, 0}));
    frames.push_back(WithSum({7, 255, 100, 11, 0, 21, 0, 24, 7, 16, 0}));
    frames.push_back(WithSum({15, 0, 100, 18, 0, 2, 0, 2, 1, 2, 1, 0, 3, 4, 0, 10, 0x55, 0}));
  }
  return frames;
}

std::string PlainHex(const Bytes& f) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : f) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
    out += ' ';
  }
  return out;
}

void BM_Dissect100000Frames(benchmark::State& state) {
  ResetHardware();
  ResetDevTypeTable();
  Hw().DevTypes = {{31, "Zdroj", "Zdroj"}, {19, "Brána", "Brana"}};
  DevTypeTable().DevTypeHigh = 1;
  DevTypeTable().ExtCodes = {0, 3, 4};
  DevTypeTable().ExtNames = {"", "Teplota;Stupne", "Stav;Vstupy[2];Cas(2);Pocet[];Soucet();Rezim"};
  const std::vector<Bytes> session = Session();
  size_t busBytes = 0;
  for (int i = 0; i < kFrames; ++i) busBytes += session[size_t(i) % session.size()].size();

  double dissectNs = 0, plainNs = 0;
  size_t chars = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
      const std::vector<DissectPiece> pieces = DissectFrame(session[size_t(i) % session.size()]);
      chars += pieces.size();
      benchmark::DoNotOptimize(pieces.data());
    }
    const auto t1 = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
      const std::string line = PlainHex(session[size_t(i) % session.size()]);
      chars += line.size();
      benchmark::DoNotOptimize(line.data());
    }
    const auto t2 = Clock::now();
    dissectNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  benchmark::DoNotOptimize(chars);
  const double frames = double(state.iterations()) * kFrames;
  const double framesPerSecond = frames / (dissectNs * 1e-9);
  // The most frames the bus carries in a second: these frames' bytes at 10 bits each.
  const double wireFramesPerSecond = double(kFrames) / (double(busBytes) * 10 / kBusBaud);
  state.counters["frames_per_s"] = framesPerSecond;
  state.counters["wire_frames_per_s"] = wireFramesPerSecond;
  state.counters["over_wire"] = framesPerSecond / wireFramesPerSecond;
  state.counters["plain_hex_frames_per_s"] = frames / (plainNs * 1e-9);
  state.counters["time_over_plain_hex"] = dissectNs / plainNs;
}
BENCHMARK(BM_Dissect100000Frames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
