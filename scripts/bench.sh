#!/usr/bin/env bash
# One command for every measurement: sets up, builds the benchmarks in release
# mode (build-bench) and runs them, each printing its figures and their
# ratios after Google Benchmark's table:
#   bench_frame    one whole game frame, hardest skill, full pools, at
#                  1600 x 1200 and 640 x 480 (goal: under 1 ms at 1600 x 1200);
#   bench_present  the 8-bit to ARGB8888 conversion beside SDL's blit and a
#                  memcpy of the converted bytes (goal: faster than SDL,
#                  within 1.5 x memcpy); runs after bench_frame, whose last
#                  frame it also converts;
#   bench_startup  Game_Init loading every file (goal: under 50 ms);
#   bench_overlay  a 1600 x 1200 flip with and without the on-screen messages,
#                  and a screenshot written as a PNG.
# Extra arguments go to every program (e.g. --benchmark_filter=1600).
# Usage: scripts/bench.sh [google-benchmark flags]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
"$root/scripts/setup.sh"
# -g changes no code; it lets a profiler (valgrind --tool=callgrind) name lines.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g -DVORTREL_BENCH=ON -DVORTREL_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_frame bench_present bench_startup bench_overlay vortrel_data
echo "cores: $(nproc)"
# Five repetitions each; the figures printed at the end are their medians.
flags=(--benchmark_repetitions=5 --benchmark_display_aggregates_only=true)
"$build/bench/bench_frame" "${flags[@]}" "$@"
"$build/bench/bench_present" "${flags[@]}" "$@"
"$build/bench/bench_startup" "${flags[@]}" "$@"
"$build/bench/bench_overlay" "${flags[@]}" "$@"
