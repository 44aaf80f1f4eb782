#!/usr/bin/env bash
# Sets up, builds the web version (scripts/web_build.sh) and serves it on
# 127.0.0.1, printing the URL to open in a browser. Ctrl+C stops the server.
# Usage: scripts/web.sh [port]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/web_build.sh"
exec node "$root/scripts/web_serve.mjs" "$root/build-web/wasm/site" "${1:-8000}"
