#!/usr/bin/env bash
# Builds the web version (scripts/web_build.sh) and plays it in headless
# Chromium: with keys and a pad (tests/web/web_test.mjs, which also prints the
# load time and the frame pace), with fingers on a phone and a tablet
# (web_touch_test.mjs, with the touch controls' delay), and installed and
# offline (web_offline_test.mjs, with the bytes of a first and a later visit).
# Each prints its checks and leaves its screenshots in build-web/test. The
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
# Each test has its own watchdog; this one also covers a browser that never starts.
run_test() {
  timeout 200 node "$root/tests/web/$1.mjs" "$root/build-web/wasm/site" "$node_dir/node_modules" \
    "$root/build-web/test"
}
# A test that fails runs once more before it counts, as the ctest suites do:
# a loaded machine can slow the browser past a test's patience; a fault fails
# both times.
status=0
for test in web_test web_settings_test web_touch_test web_offline_test gamepad_walk; do
  run_test "$test" || { echo "($test once more)"; run_test "$test"; } || status=1
done
exit $status
