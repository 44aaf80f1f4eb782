#!/usr/bin/env bash
# Bench for the Windows build under Wine on a virtual X server of 1920 x 1080:
# start-up to the title (launch until the title is on screen, and Wine's own
# start of the program for comparison: `vortrel.exe --version`), then a game
# at the first skill with turn, thrust and fire held: the pace of pictures
# reaching the X server (damage_times) and the processor time of the game's
# process and of Wine's server, in % of one core.
#   wine_pace.sh <build-win folder> [seconds]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
cleanup() {
  xdotool keyup Left Up Control_L 2>/dev/null || true
  timeout 10 wineserver -k 2>/dev/null || true
  [ -z "${xserver:-}" ] || kill "$xserver" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
c++ -O2 -std=c++17 -o "$work/damage_times" "$here/damage_times.cpp" -lX11 -lXdamage
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export HOME=$build/wine-home  # as the Wine test has it: never the real home folder
mkdir -p "$HOME"
source "$here/../../../tests/sdl/xvfb_server.sh"
start_xvfb 1920x1080 "$work/xvfb.log"
[ -f "$WINEPREFIX/system.reg" ] || { wineboot -i >/dev/null 2>&1; wineserver -w; }
wineserver -p 60
(cd "$work" && unzip -q "$(ls "$build"/Vortrel-*-windows-x64.zip | head -1)")
cd "$work/Vortrel"
convert -size 1920x1080 xc:black title.bmp -geometry +640+300 -composite -depth 8 "$work/expected.png"
ms() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
t=$(date +%s%N); wine vortrel.exe --version >/dev/null 2>&1; echo "wine start, vortrel.exe --version: $(ms "$t") ms"
t=$(date +%s%N)
wine vortrel.exe >"$work/game.log" 2>&1 &
game=""
wait_for_window
until import -window root -depth 8 "$work/shot.png" &&
  [ "$(compare -metric AE "$work/shot.png" "$work/expected.png" null: 2>&1 || true)" = 0 ]; do sleep 0.02; done
echo "start-up to the title: $(ms "$t") ms"
pid=$(pgrep -f "vortrel.exe" | head -1 || true)
[ -n "$pid" ] || { echo "no vortrel.exe process"; pgrep -af wine; exit 1; }
server=$(pgrep -x wineserver64 || pgrep -f "wineserver" | head -1)
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "$1"; }
xdotool key F2
sleep 1
xdotool keydown Left Up Control_L
p0=$(ticks /proc/$pid/stat) s0=$(ticks /proc/$server/stat) t0=$(date +%s%N)
"$work/damage_times" "$window" "$seconds"
p1=$(ticks /proc/$pid/stat) s1=$(ticks /proc/$server/stat) t1=$(date +%s%N)
xdotool keyup Left Up Control_L
hz=$(getconf CLK_TCK)
awk -v p=$((p1 - p0)) -v s=$((s1 - s0)) -v ns=$((t1 - t0)) -v hz="$hz" 'BEGIN {
  printf "game: vortrel.exe %.1f%% of one core, wineserver %.1f%%\n", 100 * p / hz / (ns / 1e9), 100 * s / hz / (ns / 1e9) }'
