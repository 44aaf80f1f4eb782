#!/usr/bin/env bash
# Builds the web version into build-web/ (sets up first): the data folder and
# the icon tool in a native build (build-web/native), then the game with
# Emscripten (build-web/wasm), then the page's icons (192 and 512 pixels,
# for the web app manifest) and its service worker, whose version comes from
# the content of every file it keeps. The site to serve ends up in
# build-web/wasm/site.
# Usage: scripts/web_build.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-web"
"$root/scripts/setup.sh"
# With the SDL host configured (not built): the icon tool belongs to the install.
cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=Release -DVORTREL_WITH_SDL=ON -DVORTREL_TESTS=OFF >/dev/null
cmake --build "$build/native" -j6 --target vortrel_data vortrel_make_icon
# Debian's emcc is a Python program that wants the system's Python, and its
# optimiser finds acorn through NODE_PATH.
export PATH="/usr/bin:$PATH" NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root" -B "$build/wasm" -DCMAKE_BUILD_TYPE=Release -DVORTREL_WEB_DATA_DIR="$build/native/data" \
  >/dev/null
cmake --build "$build/wasm" -j6 --target vortrel_web
site="$build/wasm/site"
icon_tool=$(find "$build/native" -name vortrel_make_icon -type f -perm -u+x | head -n 1)
for size in 192 512; do
  "$icon_tool" "$build/native/data/corvane.bmp" 36 36 "$size" "$site/icon-$size.png"
done
node "$root/platform/web/make_worker.mjs" "$site"
