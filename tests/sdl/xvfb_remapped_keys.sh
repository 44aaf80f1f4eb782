#!/usr/bin/env bash
# The real SDL build on a virtual X server with keys rebound in the settings
# (fire = Z, warp = W): on US, French and German keys (switched while the game
# runs, one game each), the key labelled Z fires and the key labelled W warps,
# wherever the layout puts them (French: Z at the US W place, W at the US Z
# place; German: Z at the US Y place); Left Ctrl and Insert, the defaults, no
# longer do. The effects are read off
# the picture (a shot costs energy, a warp takes it all: the energy bar
# shortens) and off the recording of the game (the fire and warp the game
# read).
#   xvfb_remapped_keys.sh <vortrel executable> <data folder>
set -euo pipefail
exe=$1
data=$2
work=$(mktemp -d)
trap 'kill "${game:-}" "${xserver:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/config/vortrel"
export XDG_CONFIG_HOME=$work/config XDG_PICTURES_DIR=$work/pictures SDL_AUDIODRIVER=dummy
printf 'fire = Z\nwarp = W\n' >"$work/config/vortrel/settings"

fail() { echo "FAIL: $*"; [ -f "$work/game.log" ] && cat "$work/game.log"; exit 1; }

source "$(dirname "$0")/xvfb_server.sh"
start_xvfb 1024x768 "$work/xvfb.log" || { echo "no X server: $(cat "$work/xvfb.log")"; exit 1; }
command -v setxkbmap >/dev/null || { echo "no setxkbmap"; exit 1; }
setxkbmap us
preload=$(asan_preload "$exe")

# The energy bar's right half on row 24 of the 1024 x 768 picture: from 9
# pixels right of the middle, as long as the energy (256 pixels when full).
bar() {
  import -window root "$work/bar.png"
  local colour
  colour=$(convert "$work/bar.png" -format '%[pixel:p{524,24}]' info:)
  # Black where the bar starts: it is empty (a warp leaves one unit).
  [ "$colour" = "srgb(0,0,0)" ] && { echo 0; return; }
  convert "$work/bar.png" -crop 300x1+521+24 +repage -fill black +opaque "$colour" -fill white -opaque "$colour" \
    -format '%[fx:int(mean*w+0.5)]' info:
}
full_bar=0
wait_full() {
  local length=0
  for _ in $(seq 100); do
    length=$(bar)
    [ "$length" -ge "$full_bar" ] && return 0
    sleep 0.25
  done
  fail "$1: the energy bar never filled again ($length of $full_bar pixels)"
}
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
# The bar's length with the key held down for a while (shots cost more than
# the recharge brings).
bar_holding() {
  xdotool keydown "$1"
  sleep 0.5
  bar
  xdotool keyup "$1"
}
layout() {
  setxkbmap "$1"
  sleep 0.5  # the X server tells the game of the new keymap
}

# One game: started on US keys, switched to `layout` (as a layout hotkey
# does), then Left Ctrl, the key labelled Z, Insert and the key labelled W,
# each judged by the energy bar; then the recording of what the game read.
# A game each, short, so that no rock has time to reach the waiting ship.
round() {
  local name=$1 after
  setxkbmap us
  start_game "$work/game.log" env LD_PRELOAD="$preload" "$exe" --data "$data" --record "$work/$name.vrec" ||
    fail "no window titled Vortrel: $(cat "$work/game.log")"
  for _ in $(seq 100); do
    [ "$(import -window root -crop 640x480+192+144 +repage -format '%k' info:)" -gt 16 ] && break
    sleep 0.2
  done
  sleep 0.5
  xdotool key F2
  sleep 1.5
  [ "$name" = us ] || layout "$name"
  full_bar=$(bar)
  [ "$full_bar" -gt 200 ] || fail "$name: no full energy bar at the start ($full_bar pixels)"
  [ "$(bar_holding Control_L)" -ge "$full_bar" ] || fail "$name: Left Ctrl still fires"
  after=$(bar_holding z)
  [ "$after" -lt $((full_bar - 3)) ] && [ "$after" -gt $((full_bar / 2)) ] ||
    fail "$name: the key labelled Z did not fire, or did more ($after of $full_bar pixels)"
  wait_full "$name"
  hold Insert 0.3
  sleep 0.3
  # A warp leaves one unit of energy; a drifting rock's knock only takes some
  # (and the recording below counts the warps the game read).
  [ "$(bar)" -ge 20 ] || fail "$name: Insert still warps"
  wait_full "$name"  # a warp needs a full bar
  hold w 0.3
  sleep 0.3
  after=$(bar)
  [ "$after" -lt 20 ] || fail "$name: the key labelled W did not warp ($after of $full_bar pixels)"
  xdotool key Escape
  for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  wait "$game" || fail "$name: exit status $?"
  # The game read fire held for a while and one warp (the bits of each input
  # word: fire 1 << 6, warp 1 << 8).
  python3 - "$work/$name.vrec" <<'PY' || fail "$name: the recording does not show the shots and the warp"
import struct, sys
data = open(sys.argv[1], "rb").read()
count = struct.unpack_from("<I", data, 16)[0]
words = struct.unpack_from("<%dI" % count, data, 20)
fire = sum(1 for w in words if w & (1 << 6))
warps = sum(1 for a, b in zip(words, words[1:]) if b & (1 << 8) and not a & (1 << 8))
print("  recorded: %d frames, fire held in %d, %d warp press" % (count, fire, warps))
sys.exit(0 if fire >= 10 and warps == 1 else 1)
PY
  echo "$name: the key labelled Z fired and the key labelled W warped; Left Ctrl and Insert did nothing"
}

round us
round fr
round de
