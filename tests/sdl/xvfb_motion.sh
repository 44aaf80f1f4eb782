#!/usr/bin/env bash
# Smooth motion in the real build on a virtual X server, which has no
# vertical blank and reports no refresh rate: a game with --motion smooth
# presents at 60 a second (the rate that stands in for none), and with
# --motion original once per 30 ms game frame. The
# presents are timed by the present_times preload library; the figures are
# printed for the record, the checks leave room for a loaded machine.
#   xvfb_motion.sh <vortrel executable> <data folder> <libpresent_times.so>
set -euo pipefail
exe=$1
data=$2
shim=$(realpath "$3")
seconds=4
work=$(mktemp -d)
trap 'kill "${game:-}" "${xserver:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$data"/*.bmp "$data"/*.wav "$work"/
export XDG_CONFIG_HOME=$work/config  # never the player's own settings

source "$(dirname "$0")/xvfb_server.sh"
start_xvfb 1024x768 "$work/xvfb.log" || { echo "no X server: $(cat "$work/xvfb.log")"; exit 1; }
preload=$(asan_preload "$exe")
cd "$work"

# pace <motion>: a game turning and thrusting for $seconds; prints presents
# per second, mean, 99th percentile and worst interval in ms.
pace() {
  rm -f presents
  start_game "$work/game.log" env LD_PRELOAD="$preload $shim" VORTREL_PRESENT_LOG="$work/presents" \
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$exe" --motion "$1" ||
    { echo "no window titled Vortrel"; cat "$work/game.log"; exit 1; }
  sleep 2
  xdotool key F2
  sleep 1
  xdotool keydown Right keydown Up
  local w0 w1
  w0=$(date +%s.%N)
  sleep "$seconds"
  w1=$(date +%s.%N)
  [ "$1" = smooth ] && import -window root "$work/smooth.png"
  xdotool keyup Right keyup Up
  xdotool key Escape
  for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  wait "$game" || { echo "exit status $?"; cat "$work/game.log"; exit 1; }
  game=""
  awk -v w0="$w0" -v w1="$w1" '$1 >= w0 && $1 <= w1 { t[n++] = $1 }
    END {
      m = 0
      for (i = 1; i < n; i++) { d[m++] = (t[i] - t[i - 1]) * 1000; s += d[m - 1] }
      for (i = 1; i < m; i++) { v = d[i]; j = i - 1; while (j >= 0 && d[j] > v) { d[j + 1] = d[j]; j-- } d[j + 1] = v }
      if (m == 0) { print 0, 0, 0, 0; exit }
      printf "%.1f %.2f %.2f %.2f\n", n / (w1 - w0), s / m, d[int(0.99 * (m - 1) + 0.5)], d[m - 1]
    }' presents
}

read -r smooth_rate smooth_mean smooth_p99 smooth_worst <<<"$(pace smooth)"
read -r original_rate original_mean original_p99 original_worst <<<"$(pace original)"
echo "smooth:   $smooth_rate presents/s, interval mean $smooth_mean ms, p99 $smooth_p99, worst $smooth_worst"
echo "original: $original_rate presents/s, interval mean $original_mean ms, p99 $original_p99, worst $original_worst"
# Never more than the display's refreshes; well above one per game frame.
awk -v s="$smooth_rate" -v o="$original_rate" 'BEGIN { exit !(s <= 61 && s >= 48 && o >= 28 && o <= 34.5) }' ||
  { echo "presents per second: smooth $smooth_rate (60 wanted), original $original_rate (33.3 wanted)"; exit 1; }
# The game was drawn: the middle of the screen holds the field, not black.
colours=$(convert "$work/smooth.png" -crop 640x480+192+144 +repage -format '%k' info:)
[ "$colours" -gt 8 ] || { echo "the smooth game's picture looks empty ($colours colours)"; exit 1; }
