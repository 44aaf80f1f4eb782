// The figures a benchmark program prints after Google Benchmark's own table,
// with their ratios. Every run of a benchmark records its mean time; Google
// Benchmark first runs a few short trials to choose the iteration count, then
// every repetition runs that count, so the figure of a benchmark is the
// median of its runs with the largest iteration count.
#pragma once

#include <algorithm>
#include <cstdint>

enum { BENCH_MAX_RUNS = 64 };

struct BENCH_FIGURE {
  const char* name;
  int runs;
  int64_t iterations[BENCH_MAX_RUNS];
  double ms[BENCH_MAX_RUNS];
};

inline void Bench_Record(BENCH_FIGURE* figure, int64_t iterations, double ms) {
  if (iterations <= 0) return;
  if (figure->runs == BENCH_MAX_RUNS) {  // keep the latest runs
    std::copy(figure->iterations + 1, figure->iterations + BENCH_MAX_RUNS, figure->iterations);
    std::copy(figure->ms + 1, figure->ms + BENCH_MAX_RUNS, figure->ms);
    --figure->runs;
  }
  figure->iterations[figure->runs] = iterations;
  figure->ms[figure->runs] = ms;
  ++figure->runs;
}

// 0 when the benchmark did not run.
inline double Bench_Median_Ms(const BENCH_FIGURE& figure) {
  int64_t most = 0;
  for (int i = 0; i < figure.runs; ++i) most = std::max(most, figure.iterations[i]);
  double final_runs[BENCH_MAX_RUNS];
  int n = 0;
  for (int i = 0; i < figure.runs; ++i)
    if (figure.iterations[i] == most) final_runs[n++] = figure.ms[i];
  if (n == 0) return 0;
  std::sort(final_runs, final_runs + n);
  return n % 2 ? final_runs[n / 2] : (final_runs[n / 2 - 1] + final_runs[n / 2]) / 2;
}
