// The script engine against the same work written in C++, timed in the same
// run: a counting loop of 10^7 passes and 10^5 calls of a registered routine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/pascalscript/Engine.h"

namespace {

using Clock = std::chrono::steady_clock;
using vemo::ps::CallArgs;
using vemo::ps::Engine;

// Grows by the length of each string hex builds, for script and plain calls alike, so that work
// has an effect outside the call.
int64_t sink = 0;

// Times one script run and the same work done plainly, adding to the sums.
template <typename Plain>
void TimePair(benchmark::State& state, Engine& engine, Plain plain, double& scriptNs,
              double& plainNs) {
  const auto t0 = Clock::now();
  if (!engine.Execute()) state.SkipWithError("run failed");
  // One reading ends the script's span and starts the plain one, so the two runs sit back to back.
  const auto t1 = Clock::now();
  plain();
  const auto t2 = Clock::now();
  scriptNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
  plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
}

// The sums cover all iterations, so passes must be the total too: 3 iterations of 10^7 passes
// divide by 3 * 10^7.
void Report(benchmark::State& state, double scriptNs, double plainNs, double passes) {
  state.counters["script_ns_per_pass"] = scriptNs / passes;
  state.counters["plain_ns_per_pass"] = plainNs / passes;
  // A plain time of zero gives a ratio of 0 instead of a division by zero.
  state.counters["ratio"] = plainNs > 0 ? scriptNs / plainNs : 0;
}

void BM_Loop1e7(benchmark::State& state) {
  Engine engine;
  engine.SetScript(
      "var i, s: Integer; begin s := 0; for i := 1 to 10000000 do s := s + (i xor 5);"
      " Done(s) end.");
  int64_t result = 0;
  engine.SetOnCompile([&](Engine& e) {
    // Done carries the script's sum out of the engine into result, to be compared with the plain
    // sum after each pair.
    e.Register("procedure Done(s: Integer)", [&](CallArgs& a) { result = a.Int(0); });
  });
  if (!engine.Compile()) state.SkipWithError("compile failed");
  double scriptNs = 0, plainNs = 0;
  for (auto _ : state) {
    int32_t s = 0;
    TimePair(
        state, engine,
        [&] {
          for (int32_t i = 1; i <= 10000000; ++i) {
            // The true sum is near 5 * 10^13, far beyond 32 bits; adding as unsigned makes it
            // wrap, where signed overflow would be undefined.
            s = int32_t(uint32_t(s) + uint32_t(i ^ 5));
            // Keeps the compiler from reducing the loop to a formula.
            benchmark::DoNotOptimize(s);
          }
        },
        scriptNs, plainNs);
    if (s != result) state.SkipWithError("results differ");
  }
  Report(state, scriptNs, plainNs, double(state.iterations()) * 1e7);
}
BENCHMARK(BM_Loop1e7)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Calls1e5(benchmark::State& state) {
  Engine engine;
  engine.SetScript(
      "var i: Integer; s: string; begin for i := 1 to 100000 do s := IntToHex(i, 4) end.");
  // Both sides run this same body, so the ratio compares the ways of calling it.
  auto hex = [](CallArgs& a) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s(size_t(a.Int(1)), '0');
    uint32_t v = a.Card(0);
    // Fills from the right, four bits per digit: 300 with width 4 gives 012C. Higher digits that
    // don't fit are dropped, so 100000 gives 86A0.
    for (size_t n = s.size(); n-- > 0; v >>= 4) s[n] = digits[v & 15];
    sink += int64_t(s.size());
    a.ResultStr(std::move(s));
  };
  engine.SetOnCompile([&](Engine& e) {
    e.Register("function IntToHex(Value: Longint; Digits: integer): string", hex);
  });
  if (!engine.Compile()) state.SkipWithError("compile failed");
  double scriptNs = 0, plainNs = 0;
  for (auto _ : state) {
    TimePair(
        state, engine,
        [&] {
          std::string s;
          for (int32_t i = 1; i <= 100000; ++i) {
            CallArgs a;
            // Two slots, for Value and Digits, in the order hex reads them.
            a.values.resize(2);
            a.SetInt(0, i);
            a.SetInt(1, 4);
            hex(a);
            s = std::move(a.result.s);
            benchmark::DoNotOptimize(s);
          }
        },
        scriptNs, plainNs);
  }
  Report(state, scriptNs, plainNs, double(state.iterations()) * 1e5);
}
BENCHMARK(BM_Calls1e5)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
