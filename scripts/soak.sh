#!/usr/bin/env bash
# The long soak, one command: sets up, builds the sanitizer build
# (AddressSanitizer + UndefinedBehaviourSanitizer, build-soak) and plays the
# whole program headless for 100000 game frames of seeded random input at all
# four skill levels (tests/soak/soak_test.cpp), checking the invariants at
# every frame. The ordinary test suite runs the same soak for 3000 frames.
# Usage: scripts/soak.sh [frames [seed]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-soak"
frames=${1:-100000}
seed=${2:-1}
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTREL_SANITIZE=ON -DVORTREL_WITH_SDL=OFF \
  >/dev/null
cmake --build "$build" -j"$(nproc)" --target test_soak vortrel_data
# The soak's own settings folder, as ctest gives each test: the player's
# settings (a mode, a window) would change the soak, and the soak's keys
# would change the player's settings.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME=$config/config XDG_PICTURES_DIR=$config/pictures
echo "soak: $frames frames, seed $seed, $(nproc) cores"
start=$(date +%s)
VORTREL_SOAK_FRAMES=$frames VORTREL_SOAK_SEED=$seed \
  ASAN_OPTIONS=abort_on_error=1:detect_stack_use_after_return=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/tests/test_soak" --gtest_filter='Soak.RandomGamesAtEverySkill'
echo "soak: done in $(( $(date +%s) - start )) s"
