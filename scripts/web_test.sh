#!/usr/bin/env bash
# Builds the web version (scripts/web_build.sh) and plays it in headless
# Chromium (tests/web/web_test.mjs), which prints each check, the load time
# and the frame pace, and leaves its screenshots in build-web/test. The
# browser driver comes from the npm registry at the versions of
# tests/web/package-lock.json, installed into build-web/node.
# Usage: scripts/web_test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/web_build.sh"
node_dir="$root/build-web/node"
if ! cmp -s "$root/tests/web/package-lock.json" "$node_dir/package-lock.json" ||
   [ ! -f "$node_dir/node_modules/puppeteer-core/package.json" ]; then
  rm -rf "$node_dir"
  mkdir -p "$node_dir"
  cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$node_dir/"
  (cd "$node_dir" && timeout 300 npm ci --no-audit --no-fund --loglevel=error)
fi
# The test has its own 90 s watchdog; this one also covers a browser that never starts.
timeout 150 node "$root/tests/web/web_test.mjs" "$root/build-web/wasm/site" "$node_dir/node_modules" \
  "$root/build-web/test"
timeout 180 node "$root/tests/web/gamepad_walk.mjs" "$root/build-web/wasm/site" "$node_dir/node_modules" "$root/build-web/test"
