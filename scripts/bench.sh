#!/usr/bin/env bash
# Sets up, builds the benchmarks in release mode and runs them: one game frame
# with full pools (1600 x 1200 and 640 x 480), the presentation step against
# SDL's own conversion and a plain copy, and start-up.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DVORTREL_BENCH=ON -DVORTREL_TESTS=OFF >/dev/null
cmake --build "$root/build-bench" -j"$(nproc)" --target bench_game bench_present
echo "cores: $(nproc)"
"$root/build-bench/bench/bench_game" "$@"
"$root/build-bench/bench/bench_present" "$@"
