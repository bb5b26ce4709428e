// A spectrum curve command: one expression of ten operators parsed once and
// evaluated at every point of a 1024-point curve, against the same formula
// written in C++ over the same curve, timed in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "buslink/Vyraz.h"

namespace {

using namespace vemo;
using Clock = std::chrono::steady_clock;

constexpr int kPoints = 1024;
// Ten operators; one level groups from the right, as Plain() spells out.
constexpr const char* kExpression = "(Y-MinData)/(MaxData-MinData)*100+X*2-Data[X]/4+Y%7";

// The right-to-left grouping in C++: the factor 100 lands in the divisor, and the later terms nest
// as X*2 - (Data[X]/4 + Y%7). With y 60, mn 10 and mx 110, left is 50 / (100 * 100) = 0.005, not
// 50. Y is cut to an integer before the remainder, so 60.9 gives 60 % 7 = 4.
double Plain(const std::vector<double>& curve, double mn, double mx, int x) {
  const double y = curve[size_t(x)];
  const double left = (y - mn) / ((mx - mn) * 100);
  return left + (x * 2 - (curve[size_t(x)] / 4 + double(int64_t(y) % 7)));
}

void BM_CurveExpression1024(benchmark::State& state) {
  std::vector<double> curve(kPoints);
  // The sine part stays within 10 to 90 and i % 13 adds 0 to 12, so the values are positive and
  // differ, which keeps the divisor in Plain() above zero.
  for (int i = 0; i < kPoints; ++i) curve[size_t(i)] = 50 + 40 * std::sin(i * 0.05) + (i % 13);
  ResetExpressionState();
  TPrvek* tree = nullptr;
  if (ParseExpression(kExpression, tree) != 0) state.SkipWithError("parse failed");
  ExpressionState& st = Expression();
  st.ExprData = curve.data();
  SetExpressionData(kPoints);
  const TExprMessage msg{};
  std::vector<double> out(kPoints), plain(kPoints);

  double exprNs = 0, plainNs = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int x = 0; x < kPoints; ++x) {
      st.ExprX = x;
      st.ExprY = curve[size_t(x)];
      if (EvaluateExpression(tree, out[size_t(x)], msg, 0, 0)) state.SkipWithError("evaluation");
    }
    benchmark::DoNotOptimize(out.data());
    const auto t1 = Clock::now();
    for (int x = 0; x < kPoints; ++x) plain[size_t(x)] = Plain(curve, st.MinData, st.MaxData, x);
    benchmark::DoNotOptimize(plain.data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    exprNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  // Compared exactly, without a tolerance: Plain() has to do the same operations in the same
  // order, as a regrouped sum may round differently. Both vectors hold the last pass.
  if (out != plain) state.SkipWithError("results differ from the plain formula");
  FreeExpression(tree);
  // The library's own time for this benchmark covers both loops, so only these counters tell them
  // apart.
  const double points = double(state.iterations()) * kPoints;
  state.counters["ns_per_point"] = exprNs / points;
  state.counters["plain_ns_per_point"] = plainNs / points;
  state.counters["over_plain"] = exprNs / plainNs;
}
BENCHMARK(BM_CurveExpression1024)->Unit(benchmark::kMicrosecond);

void BM_ParseExpression(benchmark::State& state) {
  ResetExpressionState();
  for (auto _ : state) {
    TPrvek* tree = nullptr;
    if (ParseExpression(kExpression, tree) != 0) state.SkipWithError("parse failed");
    FreeExpression(tree);
  }
}
BENCHMARK(BM_ParseExpression)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
