// A figure measured several times in one run, reported as its minimum,
// median and maximum.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vemo::bench {

inline void ReportSpread(benchmark::State& state, const std::string& name,
                         std::vector<double> values) {
  if (values.empty()) return;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  state.counters[name + "_min"] = values.front();
  state.counters[name + "_med"] = median;
  state.counters[name + "_max"] = values.back();
}

}  // namespace vemo::bench
