#!/usr/bin/env bash
# The quick inner loop: builds build/ (configured on first use) and runs the
# unit and whole-program tests, every ctest label but the display runs under
# Xvfb and the soak. ./scripts/test.sh still runs everything.
#
#   scripts/quick.sh [ctest options...]     e.g. scripts/quick.sh -R Settings
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VORTREL_BUILD:-$root/build}
jobs=${JOBS:-$(nproc)}
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$jobs"
cd "$build"
exec ctest -L 'unit|whole-program' -j"$jobs" --output-on-failure "$@"
