#!/usr/bin/env bash
# The real SDL build on a virtual X server with the keyboard layout switched
# while a game runs (as a layout hotkey does): on French and then German
# keys the key labelled M mutes, the keys labelled - and = change the
# volume and P pauses, wherever the layout puts them (French: M at the US
# ';' place, - on the 6 key; German: - at the US '/' place, = as Shift+0).
# The keys at the US places of M and - that print something else there do
# nothing. xdotool presses keys by the symbol the current layout gives them.
#   xvfb_layouts.sh <vortrel executable> <data folder>
set -euo pipefail
exe=$1
data=$2
work=$(mktemp -d)
trap 'kill "${game:-}" "${xserver:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/config"
export XDG_CONFIG_HOME=$work/config XDG_PICTURES_DIR=$work/pictures SDL_AUDIODRIVER=dummy
settings=$work/config/vortrel/settings

fail() { echo "FAIL: $*"; [ -f "$work/game.log" ] && cat "$work/game.log"; [ -f "$settings" ] && cat "$settings"; exit 1; }

source "$(dirname "$0")/xvfb_server.sh"
start_xvfb 1024x768 "$work/xvfb.log" || { echo "no X server: $(cat "$work/xvfb.log")"; exit 1; }
command -v setxkbmap >/dev/null || { echo "no setxkbmap"; exit 1; }
setxkbmap us
preload=$(asan_preload "$exe")

press() { xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"; sleep 0.15; }
screen_hash() { import -window root -format '%#' info:; }
white() { convert "$1" -crop 700x200+162+156 +repage -fill black +opaque white -fill white -opaque white \
  -format '%[fx:int(mean*w*h+0.5)]' info:; }
# The settings file holds the line (it is written once a change settles).
expect_setting() {
  for _ in $(seq 50); do grep -qx "$1" "$settings" 2>/dev/null && return 0; sleep 0.2; done
  fail "$2: the settings never said '$1'"
}
# The line stays as it is for a while after a key that must do nothing.
expect_still() {
  sleep 1.5
  grep -qx "$1" "$settings" || fail "$2: the settings no longer say '$1'"
}
layout() {
  setxkbmap "$1"
  sleep 0.5  # the X server tells the game of the new keymap
}

start_game "$work/game.log" env LD_PRELOAD="$preload" "$exe" --data "$data" ||
  fail "no window titled Vortrel: $(cat "$work/game.log")"
for _ in $(seq 100); do
  [ "$(import -window root -crop 640x480+192+144 +repage -format '%k' info:)" -gt 16 ] && break
  sleep 0.2
done
sleep 0.5
title_hash=$(screen_hash)
press F2
for _ in $(seq 50); do [ "$(screen_hash)" != "$title_hash" ] && break; sleep 0.2; done
sleep 0.5
# A first change, so the file exists with the starting volume.
press minus
expect_setting 'volume = 9' "us -"
press equal
expect_setting 'volume = 10' "us ="

layout fr
press comma  # the key at the US M place
expect_still 'mute = off' "fr , (US M place)"
press m
expect_setting 'mute = on' "fr M"
press m
expect_setting 'mute = off' "fr M again"
press minus
expect_setting 'volume = 9' "fr - (the 6 key)"
press equal
expect_setting 'volume = 10' "fr ="

layout de
press ssharp  # the key at the US - place
expect_still 'volume = 10' "de sharp s (US - place)"
press minus
expect_setting 'volume = 9' "de - (US / place)"
press minus
expect_setting 'volume = 8' "de - again"
press equal
expect_setting 'volume = 9' "de = (Shift+0)"
press m
expect_setting 'mute = on' "de M"
press m
expect_setting 'mute = off' "de M again"

# P pauses: the banner comes, and goes on the next P.
press p
ink=0
for _ in $(seq 50); do
  import -window root "$work/paused.png"
  ink=$(white "$work/paused.png")
  [ "$ink" -gt 300 ] && break
  sleep 0.2
done
[ "$ink" -gt 300 ] || fail "de P: no PAUSED banner ($ink white pixels)"
layout fr
press p
resumed=$ink
for _ in $(seq 50); do
  import -window root "$work/resumed.png"
  resumed=$(white "$work/resumed.png")
  [ "$resumed" -lt "$ink" ] && break
  sleep 0.2
done
[ "$resumed" -lt "$ink" ] || fail "fr P: the banner stayed"

press Escape
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "the program did not end"
wait "$game" && status=0 || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
# Run 2: a key name the game does not know is one line on stderr naming it
# (the action keeps what it had; the headless settings tests show that).
printf 'fire = LeftCtrl, Zed\nwarp = Insert, W\n' >>"$settings"
start_game "$work/game2.log" env LD_PRELOAD="$preload" "$exe" --data "$data" ||
  fail "no window the second time: $(cat "$work/game2.log")"
sleep 1
press Escape
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
wait "$game" || fail "the second run failed: $(cat "$work/game2.log")"
[ "$(grep -c 'settings' "$work/game2.log")" -eq 1 ] || fail "not one line on the settings: $(cat "$work/game2.log")"
grep -q 'fire = LeftCtrl, Zed' "$work/game2.log" || fail "the line is not named: $(cat "$work/game2.log")"

echo "fr and de switched mid-game: M, -, = and P by their labels; the keys at their US places do nothing"
