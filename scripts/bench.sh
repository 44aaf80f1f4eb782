#!/usr/bin/env bash
# One command for every measurement: sets up, builds the benchmarks in release
# mode (build-bench) and runs them, each printing its figures and their
# ratios after Google Benchmark's table:
#   bench_frame       one whole game frame, hardest skill, full pools, at
#                     1600 x 1200 and 640 x 480 (goal: under 1 ms at
#                     1600 x 1200; the keyed sprite copy's goal: under 0.15 ms);
#   bench_present     the 8-bit to ARGB8888 conversion beside SDL's blit and a
#                     memcpy of the converted bytes (goal: faster than SDL,
#                     within 1.5 x memcpy); runs after bench_frame, whose last
#                     frame it also converts; then the SDL host's whole
#                     present beside a bare SDL program on each renderer,
#                     and beside a bare program blitting into the window's
#                     surface, with the allocations per frame (goals: at most
#                     0.6 x, none), on the X server in DISPLAY or else a
#                     virtual 1920 x 1080 one;
#   bench_keyed_blit  a full-pool frame's sprites drawn by the engine beside
#                     SDL's RLE-accelerated colour-keyed blit, in turns
#                     (goal: at most 0.5 x SDL's);
#   bench_startup     Game_Init loading every file (goal: under 50 ms);
#   bench_overlay     a 1600 x 1200 flip with and without the on-screen
#                     messages, and a screenshot written as a PNG;
#   cpu_per_frame.sh  the real build under Xvfb at 1920 x 1080, driven by
#                     xdotool: processor time of the title, about, game and
#                     game-over screens and the pace of the presents, on each
#                     renderer named in CPU_BENCH_RENDERERS (default
#                     "software framebuffer default"; goals: a game under 10 %
#                     of one core on the software path, still screens under
#                     3 %, frames 30 ms apart within 1 %, 99th percentile
#                     within 2 ms). CPU_BENCH_SECONDS sets the seconds per
#                     screen (default 10); CPU_BENCH=0 leaves it out.
# Extra arguments go to every Google Benchmark program (e.g.
# --benchmark_filter=1600).
# Usage: scripts/bench.sh [google-benchmark flags]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
"$root/scripts/setup.sh"
# -g changes no code; it lets a profiler (valgrind --tool=callgrind) name lines.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g -DVORTREL_BENCH=ON -DVORTREL_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_frame bench_present bench_keyed_blit bench_startup bench_overlay \
  vortrel present_times vortrel_data flash_measure
echo "cores: $(nproc)"
# Five repetitions each; the figures printed at the end are their medians.
flags=(--benchmark_repetitions=5 --benchmark_display_aggregates_only=true)
"$build/bench/bench_frame" "${flags[@]}" "$@"
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$build/bench_display" >/dev/null 2>&1 &
  xserver=$!
  trap 'kill "$xserver" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do [ -s "$build/bench_display" ] && break; sleep 0.1; done
  export DISPLAY=:$(head -1 "$build/bench_display")
fi
"$build/bench/bench_present" "${flags[@]}" "$@"
"$build/bench/bench_keyed_blit" "${flags[@]}" "$@"
"$build/bench/bench_startup" "${flags[@]}" "$@"
"$build/bench/bench_overlay" "${flags[@]}" "$@"
if [ "${CPU_BENCH:-1}" != 0 ]; then
  read -r -a renderers <<<"${CPU_BENCH_RENDERERS:-software framebuffer default}"
  "$root/bench/cpu_per_frame.sh" "$build/vortrel" "$build/data" "$build/bench/libpresent_times.so" "${renderers[@]}"
fi
