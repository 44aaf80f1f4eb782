#!/usr/bin/env bash
# Writes the expected state digests anew, for a change that is meant to alter
# the simulation (say so in its commit): every recorded game under
# tests/replay/games/ is played back and its digests written beside it, and
# the seeded soak's end state goes to tests/soak/end_state.digest.
#   scripts/update_digests.sh            new digests for the recorded games
#   scripts/update_digests.sh --record   also play the games anew with the
#                                        scripted player and record them
# Then look at `git diff --stat tests/` before committing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-digests
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target test_replay test_soak vortrel_data >/dev/null
# Never the player's own settings, as under ctest.
export XDG_CONFIG_HOME=/dev/null/no-settings XDG_PICTURES_DIR=/dev/null/no-pictures
games=$(cd "$root/tests/replay/games" && ls *.vrec | sed 's/\.vrec$//')
if [ "${1:-}" = "--record" ]; then
  games=$("$build/tests/test_replay" --gtest_list_tests --gtest_filter='*Record/*' | sed -n 's|^  Record/\([a-z_]*\).*|\1|p')
  for game in $games; do
    VORTREL_RECORD_GAMES=1 "$build/tests/test_replay" --gtest_filter="*.Record/$game" | grep -E '^[a-z_]+: |FAILED' || true
  done
fi
# Each game runs the whole program, so each in a process of its own.
for game in $games; do
  VORTREL_UPDATE_DIGESTS=1 "$build/tests/test_replay" --gtest_filter="*.PlaysBackToItsDigests/$game" | grep -E '^wrote|FAILED' || true
done
VORTREL_UPDATE_DIGESTS=1 "$build/tests/test_soak" --gtest_filter=Soak.RandomGamesAtEverySkill | grep -E '^wrote|FAILED' || true
