#!/usr/bin/env bash
# The real SDL build on a virtual X server, for what the player sets: the
# pause banner over a frozen game, F12 writing a PNG of the screen's size into
# the pictures folder, settings kept from one run to the next (a mode chosen
# on the title screen, the volume), --data reading everything from another
# folder, and --mode refusing a mode that is not offered (status 2).
#   xvfb_comforts.sh <vortrel executable> <data folder> [folder to keep the screenshots in]
set -euo pipefail
exe=$1
data=$2
keep=${3:-}
work=$(mktemp -d)
trap 'kill "${game:-}" "${xserver:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/run" "$work/pictures" "$work/config"
export XDG_CONFIG_HOME=$work/config XDG_PICTURES_DIR=$work/pictures SDL_AUDIODRIVER=dummy

fail() { echo "FAIL: $*"; [ -f "$work/game.log" ] && cat "$work/game.log"; exit 1; }

# Refused before anything starts.
status=0
"$exe" --mode 1000x700 >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "--mode 1000x700 gave status $status"
grep -q "not offered" "$work/err" && grep -q "Usage: vortrel" "$work/err" || fail "no usage for a bad mode"
status=0
"$exe" --data "$work/none" 2>"$work/err" || status=$?
[ "$status" -eq 2 ] && grep -q "no such folder" "$work/err" || fail "--data of a missing folder: $status"

source "$(dirname "$0")/xvfb_server.sh"
start_xvfb 1024x768 "$work/xvfb.log" || { echo "no X server: $(cat "$work/xvfb.log")"; exit 1; }
preload=$(asan_preload "$exe")

start() {
  cd "$work/run"  # no data here: --data brings it
  start_game "$work/game.log" env LD_PRELOAD="$preload" "$exe" --data "$data" "$@" ||
    fail "no window titled Vortrel: $(cat "$work/game.log")"
  cd - >/dev/null
  # The title is on screen (start-up may be slow on a loaded machine).
  for _ in $(seq 100); do
    [ "$(import -window root -crop 640x480+192+144 +repage -format '%k' info:)" -gt 16 ] && break
    sleep 0.2
  done
  sleep 0.5
}
finish() {
  for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game" 2>/dev/null && fail "the program did not end"
  wait "$game" && status=0 || status=$?
  [ "$status" -eq 0 ] || fail "exit status $status"
}
press() { xdotool keydown "$1"; sleep "${2:-0.15}"; xdotool keyup "$1"; sleep 0.15; }
shot() { import -window root "$1"; }
# White pixels (the banner's letters) in the middle of a picture.
white() { convert "$1" -crop 700x200+162+156 +repage -fill black +opaque white -fill white -opaque white \
  -format '%[fx:int(mean*w*h+0.5)]' info:; }

# Each wait below polls the screen rather than sleeping a fixed time: the
# sanitizer build on a loaded machine can take seconds to answer a key.
screen_hash() { import -window root -format '%#' info:; }

# Run 1: a game, paused; the picture holds still under the banner; F12.
start
title_hash=$(screen_hash)
press F2
for _ in $(seq 50); do [ "$(screen_hash)" != "$title_hash" ] && break; sleep 0.2; done
sleep 0.5
press P
ink=0
for _ in $(seq 50); do
  shot "$work/paused1.png"
  ink=$(white "$work/paused1.png")
  [ "$ink" -gt 300 ] && break
  sleep 0.2
done
[ "$ink" -gt 300 ] || fail "no PAUSED banner on screen ($ink white pixels)"
sleep 0.5
shot "$work/paused1.png"
sleep 1
shot "$work/paused2.png"
changed=$(compare -metric AE "$work/paused1.png" "$work/paused2.png" null: 2>&1 || true)
[ "$changed" = "0" ] || fail "the paused picture changed ($changed pixels)"
press F12
png=""
for _ in $(seq 50); do
  png=$(ls "$work/pictures"/vortrel-*.png 2>/dev/null | head -1 || true)
  [ -n "$png" ] && break
  sleep 0.2
done
sleep 0.5  # the whole file, and the message naming it
shot "$work/screenshot-message.png"
[ -n "$png" ] || fail "F12 wrote no screenshot"
size=$(identify -format '%wx%h' "$png")
[ "$size" = "1024x768" ] || fail "screenshot is $size, not the screen's 1024x768"
# The screenshot is the game's own picture, without the banner.
[ "$(white "$png")" -lt "$ink" ] || fail "the banner is in the screenshot"
press P  # play on
resumed=$ink
for _ in $(seq 50); do
  shot "$work/resumed.png"
  resumed=$(white "$work/resumed.png")
  [ "$resumed" -lt "$ink" ] && break
  sleep 0.2
done
[ "$resumed" -lt "$ink" ] || fail "the banner stayed after P"
press minus
press minus
sleep 0.3
shot "$work/volume.png"
# The settings are written once the change has settled.
for _ in $(seq 50); do grep -q '^volume = 8$' "$work/config/vortrel/settings" 2>/dev/null && break; sleep 0.2; done
press Escape
finish

# Run 2: the title screen's F6 (640 x 480) is kept too.
start
press F6
# 640 x 480 shows the title where the desktop mode did: the settings file
# tells when the key was taken.
for _ in $(seq 50); do grep -q '^mode = 640x480$' "$work/config/vortrel/settings" 2>/dev/null && break; sleep 0.2; done
press Escape
finish
grep -q '^volume = 8$' "$work/config/vortrel/settings" || fail "the volume was not kept: $(cat "$work/config/vortrel/settings")"
grep -q '^mode = 640x480$' "$work/config/vortrel/settings" || fail "the mode was not kept"

# Run 3: starts in 640 x 480, shown letterboxed: the strip left of it stays
# black in a game, where the desktop mode has stars.
start
title_hash=$(screen_hash)
press F2
for _ in $(seq 50); do [ "$(screen_hash)" != "$title_hash" ] && break; sleep 0.2; done
sleep 1
shot "$work/kept-mode.png"
lit=$(convert "$work/kept-mode.png" -crop 150x768+0+0 +repage -threshold 10% -format '%[fx:int(mean*w*h+0.5)]' info:)
[ "$lit" -eq 0 ] || fail "the kept mode was not used ($lit lit pixels left of a 640 x 480 picture)"
press Escape
finish

if [ -n "$keep" ]; then cp "$work"/*.png "$png" "$keep"/; fi
echo "banner $ink white pixels, screenshot $(basename "$png") $size, settings kept across runs"
