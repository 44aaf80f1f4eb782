#!/usr/bin/env bash
# The real SDL build on a virtual X server: the window is found by its title,
# carries the ship as its 64-pixel icon (mostly opaque in the middle, clear
# in the corners), the title screen is drawn, F2 starts a game, Left Ctrl fires (heard through
# SDL's disk audio driver), Esc ends the program with status 0 and the best
# scores are kept (a best of this game written, none lowered).
#   xvfb_smoke.sh <vortrel executable> <data folder>
set -euo pipefail
exe=$1
data=$2
work=$(mktemp -d)
trap 'kill "${game:-}" "${xserver:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$data"/*.bmp "$data"/*.wav "$work"/
export XDG_CONFIG_HOME=$work/config  # never the player's own settings

source "$(dirname "$0")/xvfb_server.sh"
start_xvfb 1024x768 "$work/xvfb.log" || { echo "no X server: $(cat "$work/xvfb.log")"; exit 1; }
preload=$(asan_preload "$exe")

cd "$work"
printf '7\r\n8\r\n9\r\n10\r\n' >hscores.dat
start_game "$work/game.log" env LD_PRELOAD="$preload" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" "$exe" ||
  { echo "no window titled Vortrel"; cat "$work/game.log"; exit 1; }

# The icon: width, height, then ARGB pixels, top row first.
read -r -a icon <<<"$(xprop -id "$window" -notype 32c _NET_WM_ICON 2>/dev/null | sed 's/^[^=]*= *//; s/,/ /g')"
[ "${#icon[@]}" -eq $((2 + 64 * 64)) ] && [ "${icon[0]}" -eq 64 ] && [ "${icon[1]}" -eq 64 ] ||
  { echo "no 64 x 64 window icon (${#icon[@]} numbers: ${icon[*]:0:2})"; exit 1; }
alpha() { echo $(((${icon[2 + $2 * 64 + $1]} >> 24) & 255)); }
[ "$(alpha 32 32)" -eq 255 ] && [ "$(alpha 0 0)" -eq 0 ] && [ "$(alpha 63 63)" -eq 0 ] ||
  { echo "the window icon is not the ship (alpha $(alpha 32 32) in the middle, $(alpha 0 0) in a corner)"; exit 1; }

# The title picture is on screen: the middle of the screen is not all black.
# Start-up may take a while on a loaded machine (the sanitizer build): up to 20 s.
colours=0
for _ in $(seq 100); do
  colours=$(import -window root -crop 640x480+192+144 +repage -format '%k' info:)
  [ "$colours" -gt 16 ] && break
  sleep 0.2
done
sleep 0.5
[ "$colours" -gt 16 ] || { echo "title screen looks empty ($colours colours)"; exit 1; }

press() { xdotool keydown "$1"; sleep "${2:-0.2}"; xdotool keyup "$1"; }
press F2
sleep 0.5
press Control_L 0.6
sleep 0.5
press Escape
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game" 2>/dev/null; then echo "Esc did not end the program"; exit 1; fi
wait "$game" && status=0 || status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; cat "$work/game.log"; exit 1; }
kept=$(tr -d '\r' <hscores.dat | awk 'NR == 1 && $1 >= 7 || NR == 2 && $1 == 8 || NR == 3 && $1 == 9 || NR == 4 && $1 == 10 { n++ } END { print n + 0 }')
[ "$kept" -eq 4 ] || { echo "hscores.dat lost a best: $(od -An -c hscores.dat)"; exit 1; }

# The shot was heard: the disk driver's output holds samples away from silence.
loud=$(od -An -v -t d2 -w2 audio.raw | awk '{ if ($1 > 2000 || $1 < -2000) n++ } END { print n + 0 }')
[ "$loud" -gt 100 ] || { echo "no sound heard ($loud loud samples)"; exit 1; }
echo "window $window, $colours colours on the title, $loud loud samples, status $status"
