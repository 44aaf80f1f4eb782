#!/usr/bin/env bash
# Builds the web version into build-web/ (sets up first): the data folder in
# a native build (build-web/native), then the game with Emscripten
# (build-web/wasm). The site to serve ends up in build-web/wasm/site.
# Usage: scripts/web_build.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-web"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=Release -DVORTREL_WITH_SDL=OFF -DVORTREL_TESTS=OFF >/dev/null
cmake --build "$build/native" -j"$(nproc)" --target vortrel_data
# Debian's emcc is a Python program that wants the system's Python, and its
# optimiser finds acorn through NODE_PATH.
export PATH="/usr/bin:$PATH" NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root" -B "$build/wasm" -DCMAKE_BUILD_TYPE=Release -DVORTREL_WEB_DATA_DIR="$build/native/data" \
  >/dev/null
cmake --build "$build/wasm" -j"$(nproc)" --target vortrel_web
