#!/usr/bin/env bash
# Sets up, builds, generates the artwork and sounds, and starts the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" play
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DVORTREL_TESTS=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target vortrel
cd "$root/build/data"
exec "$root/build/vortrel"
