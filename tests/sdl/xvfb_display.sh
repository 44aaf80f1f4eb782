#!/usr/bin/env bash
# The real SDL build on a virtual X server of a given size, with no window
# manager or with one: from screenshots, the picture is whole and centred at
# the largest whole factor that fits, black around it; the title is complete
# and centred in the mode; in a game the ship is at the centre, the energy
# bar at the top middle and the radar frame at the bottom right. With
# "modes", also each of F6..F10 in full screen, Alt+Enter into a window (and a
# mode change there) and back. With "desktop-change", the desktop is set to
# 1920 x 1080 and back while the title shows (the game's mode stays; an
# 800 x 600 window is fitted to the new desktop). With
# "slow-manager", the window manager is stopped for a second while Alt+Enter
# takes the window back to full screen, as a loaded machine may delay it.
# With "switch", full screen, a window and full screen again by Alt+Enter and
# F11 (F11 alone under i3, which keeps Alt+Enter for itself), the window
# never minimised; then a key must reach the game (F2 starts one), and the
# same switch in a game leaves it running, not paused.
# A screen of 30 bits of colour (<W>x<H>x30) has no framebuffer SDL draws
# into: the game draws through OpenGL there, which replaces its first window.
#   xvfb_display.sh <vortrel executable> <data folder> <W>x<H>[x<depth>] <none|openbox|twm|jwm|fluxbox|icewm|i3|openbox-gone> [modes|desktop-change|slow-manager|switch]
set -euo pipefail
exe=$(realpath "$1")
data=$(realpath "$2")
size=$3
manager=$4
extra=${5:-}
IFS=x read -r screen_w screen_h _ <<<"$size"
work=$(mktemp -d)
# The game ends on a signal after a frame or two; one that does not is killed.
cleanup() {
  kill "${game:-}" "${wm:-}" 2>/dev/null || true
  for _ in $(seq 30); do kill -0 "${game:-}" 2>/dev/null || break; sleep 0.1; done
  kill -9 "${game:-}" 2>/dev/null || true
  kill "${xserver:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$data"/*.bmp "$data"/*.wav "$work"/
export XDG_CONFIG_HOME=$work/config XDG_PICTURES_DIR=$work/pictures  # never the player's own settings

# VORTREL_KEEP_SHOTS=<folder> keeps every screenshot there, as PNG.
keep_shots() {
  [ -n "${VORTREL_KEEP_SHOTS:-}" ] || return 0
  local shot
  for shot in "$work"/*.miff; do convert "$shot" "$VORTREL_KEEP_SHOTS/${size}_${manager}_$(basename "$shot" .miff).png"; done
}

fail() {
  echo "$size $manager: $*"
  [ -n "${trying:-}" ] || keep_shots
  exit 1
}

source "$(dirname "$0")/xvfb_server.sh"
start_xvfb "$size" "$work/xvfb.log" || fail "no X server: $(cat "$work/xvfb.log")"
case $manager in
  none) ;;
  openbox-gone)
    # A window manager that died without a word: its check window is gone,
    # its notes on the root stay and name it.
    openbox >"$work/wm.log" 2>&1 &
    wm=$!
    for _ in $(seq 50); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.1
    done
    kill -9 "$wm"
    wait "$wm" 2>/dev/null || true
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox left nothing on the root"
    ;;
  i3)
    # i3's own keys only (its stock file also starts a first-run wizard):
    # Alt+Enter is its, as in its stock set-up.
    printf 'bindsym Mod1+Return exec true\n' >"$work/i3.config"
    i3 -c "$work/i3.config" >"$work/wm.log" 2>&1 &
    wm=$!
    sleep 1
    ;;
  *)
    "$manager" >"$work/wm.log" 2>&1 &
    wm=$!
    sleep 0.5
    ;;
esac

cd "$work"
preload=$(asan_preload "$exe")  # a 30-bit screen draws through OpenGL
start_game "$work/game.log" env LD_PRELOAD="$preload" SDL_AUDIODRIVER=dummy "$exe" || true
if [ -z "$window" ]; then
  kill -0 "$game" 2>/dev/null || wait "$game" || fail "the game ended with status $?: $(cat "$work/game.log")"
  fail "no window titled Vortrel: $(xwininfo -root -tree | grep -c '"') named windows; $(cat "$work/game.log")"
fi

# The desktop mode: the screen reduced by its smallest whole factor to fit
# 1920 x 1200, but never below 640 x 480 (portrait and small screens).
most=$((screen_w / 640 < screen_h / 480 ? screen_w / 640 : screen_h / 480))
f=1
while [ "$f" -lt "$most" ] && { [ $((screen_w / f)) -gt 1920 ] || [ $((screen_h / f)) -gt 1200 ]; }; do
  f=$((f + 1))
done
mode_w=$((screen_w / f))
mode_h=$((screen_h / f))

key() {
  xdotool key "$1"
  sleep "${2:-0.3}"
}
pixel() { convert "$1" -depth 8 -format "%[hex:p{$2,$3}]" info:; }

# check_picture <shot> <area w> <area h> <title|game> <name>: the mode laid
# out in the area (the screen, or the window's inside) at the largest whole
# factor, centred, black around it; then the mode's own picture checked.
check_picture() {
  local shot=$1 area_w=$2 area_h=$3 what=$4 name=$5
  local fx=$((area_w / mode_w)) fy=$((area_h / mode_h))
  local k=$((fx < fy ? fx : fy))
  [ "$k" -ge 1 ] || fail "$name: mode $mode_w x $mode_h larger than $area_w x $area_h"
  local pw=$((mode_w * k)) ph=$((mode_h * k))
  local px=$(((area_w - pw) / 2)) py=$(((area_h - ph) / 2))
  local shot_size
  shot_size=$(identify -format '%wx%h' "$shot")
  [ "$shot_size" = "${area_w}x${area_h}" ] || fail "$name: the shot is $shot_size, not ${area_w}x${area_h}"
  # Black around the picture.
  local outside
  outside=$(convert "$shot" -fill black -draw "rectangle $px,$py $((px + pw - 1)),$((py + ph - 1))" \
    -format '%[max]' info:)
  [ "$outside" = 0 ] || fail "$name: not black around the $pw x $ph picture at +$px+$py"
  # A whole factor on the grid: every k x k block is one colour, so taking
  # one pixel of each and enlarging again gives the same picture.
  convert "$shot" -crop "${pw}x${ph}+${px}+${py}" +repage "$work/crop.miff"
  convert "$work/crop.miff" -sample "${mode_w}x${mode_h}!" "$work/mode.miff"
  local differ
  differ=$(convert "$work/mode.miff" -sample "${pw}x${ph}!" "$work/crop.miff" -compose difference \
    -composite -format '%[max]' info:)
  [ "$differ" = 0 ] || fail "$name: the picture is not $mode_w x $mode_h scaled by $k"
  local half_w=$((mode_w / 2)) half_h=$((mode_h / 2))
  if [ "$what" = title ]; then
    local box
    box=$(convert "$work/mode.miff" -format '%@' info:)
    [ "$box" = "640x480+$((half_w - 320))+$((half_h - 240))" ] || fail "$name: the title is at $box"
  else
    # The ship: what is not white (stars) near the centre, centred there.
    local ship sw sh sx sy
    ship=$(convert "$work/mode.miff" -crop "48x48+$((half_w - 24))+$((half_h - 24))" +repage \
      -fill black -opaque white -format '%@' info:)
    IFS='x+' read -r sw sh sx sy <<<"$ship"
    [ "$sw" -ge 8 ] && [ "$sw" -le 40 ] && [ $((2 * sx + sw - 48)) -ge -3 ] &&
      [ $((2 * sx + sw - 48)) -le 3 ] && [ $((2 * sy + sh - 48)) -ge -8 ] &&
      [ $((2 * sy + sh - 48)) -le 8 ] || fail "$name: no ship at the centre ($ship in the middle 48 x 48)"
    # The energy bar's two lines at row 20, a quarter of the width each side.
    local left right
    left=$(pixel "$work/mode.miff" $((half_w - 10 - half_w / 2)) 20)
    right=$(pixel "$work/mode.miff" $((half_w + 10 + half_w / 2)) 20)
    [ "$left" = "$right" ] && [ "$left" != 000000 ] || fail "$name: energy bar ends $left $right"
    # The radar frame: white lines 10 and 211 pixels in from the bottom right.
    local x y
    for x in $((mode_w - 211)) $((mode_w - 110)) $((mode_w - 10)); do
      for y in $((mode_h - 211)) $((mode_h - 10)); do
        [ "$(pixel "$work/mode.miff" "$x" "$y")" = FFFFFF ] || fail "$name: radar frame missing at $x,$y"
      done
    done
    for y in $((mode_h - 150)) $((mode_h - 60)); do
      for x in $((mode_w - 211)) $((mode_w - 10)); do
        [ "$(pixel "$work/mode.miff" "$x" "$y")" = FFFFFF ] || fail "$name: radar frame missing at $x,$y"
      done
    done
  fi
  echo "  $name: $mode_w x $mode_h at x$k, +$px+$py in $area_w x $area_h"
}

# Each check is tried again for a few seconds: the game, the window manager
# and the X server take their time on a loaded machine.
retry() {
  local attempt
  for attempt in $(seq 10); do
    (trying=1 && "$@" >/dev/null 2>&1) && break
    sleep 0.5
  done
  "$@"
}

full_screen_now() {
  import -window root -depth 8 "$work/$2.miff"
  check_picture "$work/$2.miff" "$screen_w" "$screen_h" "$1" "$2"
}
full_screen() { retry full_screen_now "$@"; }

# A window fitted to the mode: the largest whole factor within the desktop
# less a twentieth each way; its inside holds the picture alone.
in_window() { retry in_window_now "$@"; }
in_window_now() {
  local avail_w=$((screen_w - screen_w / 20)) avail_h=$((screen_h - screen_h / 20))
  local fx=$((avail_w / mode_w)) fy=$((avail_h / mode_h))
  local k=$((fx < fy ? fx : fy))
  # Looked up again: the first window can be replaced while the renderer starts.
  window=$(xdotool search --onlyvisible --name '^Vortrel$' | head -1)
  local geometry
  geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
  [ "$geometry" = "$((mode_w * k))x$((mode_h * k))" ] || fail "$2: window $geometry for $mode_w x $mode_h"
  import -window "$window" -depth 8 "$work/$2.miff"
  check_picture "$work/$2.miff" "$((mode_w * k))" "$((mode_h * k))" "$1" "$2"
}

echo "$size, window manager: $manager"
full_screen title title_desktop
if [ "$extra" = modes ]; then
  for m in 6:640x480 7:800x600 8:1024x768 9:1280x1024 10:1600x1200; do
    mode_w=${m#*:} mode_w=${mode_w%x*} mode_h=${m#*x}
    key "F${m%%:*}"
    full_screen title "title_${mode_w}x${mode_h}"
  done
  key alt+Return
  in_window title window_1600x1200
  key F6
  mode_w=640 mode_h=480
  in_window title window_640x480
  key alt+Return
  full_screen title title_640x480_again
fi
if [ "$extra" = desktop-change ]; then
  output=$(xrandr | awk '/ connected/ { print $1; exit }')
  first_w=$screen_w first_h=$screen_h
  xrandr --newmode 1920x1080_player 148.5 1920 2008 2052 2200 1080 1084 1089 1125
  xrandr --addmode "$output" 1920x1080_player
  xrandr --output "$output" --mode 1920x1080_player
  screen_w=1920 screen_h=1080
  full_screen title title_desktop_1920x1080
  # 800 x 600 in a window fits the new desktop once only (x1).
  key F7
  mode_w=800 mode_h=600
  key alt+Return
  in_window title window_800x600_in_1920x1080
  key alt+Return
  full_screen title title_800x600_in_1920x1080
  xrandr --output "$output" --mode "${first_w}x${first_h}"
  screen_w=$first_w screen_h=$first_h
  full_screen title title_800x600_again
fi
if [ "$extra" = slow-manager ]; then
  key alt+Return
  in_window title window_desktop
  kill -STOP "$wm"
  key alt+Return 1
  kill -CONT "$wm"
  full_screen title title_after_slow_manager
fi
# The window is neither minimised nor hidden by the manager.
not_minimised() {
  local state
  state=$(xprop -id "$window" WM_STATE _NET_WM_STATE 2>/dev/null || true)
  if grep -q -e Iconic -e _NET_WM_STATE_HIDDEN <<<"$state"; then fail "$1: the window is minimised: $state"; fi
}
# Full screen, a window, full screen again: tiling i3 gives no window of the
# mode's size, so there the window is only looked for.
switch_twice() {
  local what=$1 to_window=alt+Return
  [ "$manager" = i3 ] && to_window=F11
  key "$to_window" 1
  if [ "$manager" = i3 ]; then
    window=$(xdotool search --onlyvisible --name '^Vortrel$' | head -1)
    [ -n "$window" ] || fail "no window after $to_window"
    import -window root "$work/${what}_switched_window_i3.miff"
  else
    in_window "$what" "${what}_switched_window"
  fi
  not_minimised "${what} in a window"
  key F11 1
  full_screen "$what" "${what}_switched_back"
  window=$(xdotool search --onlyvisible --name '^Vortrel$' | head -1)
  not_minimised "${what} back in full screen"
}
if [ "$extra" = switch ]; then
  switch_twice title
fi
key F2 0.6
full_screen game "game_${mode_w}x${mode_h}"
if [ "$extra" = switch ]; then
  switch_twice game
  # Running, not paused: the rocks move between two pictures.
  import -window root -depth 8 "$work/running1.miff"
  sleep 0.5
  import -window root -depth 8 "$work/running2.miff"
  moved=$(compare -metric AE "$work/running1.miff" "$work/running2.miff" null: 2>&1 || true)
  [ "$moved" != 0 ] || fail "the game stands still (paused) after the switch"
  echo "  game after the switch: $moved pixels changed in half a second"
fi

key Escape 0.1
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "Esc did not end the program"
wait "$game" || fail "exit status $?: $(cat "$work/game.log")"
keep_shots
