#!/usr/bin/env bash
# One case of the damaged-file table on the Windows build under Wine
# (tests/win32/wine_file_cases.cpp calls it in the case's folder): the game
# runs there and is played as the case's script says, with keys.
#   wine_file_case.sh PLAY fatal|ends OUT
# PLAY is START_ONLY, BEST_THEN_ESC, ESC_IN_GAME or BEST_THEN_ABOUT (F1 on
# the title: there is no way back from a game but Esc, which ends it); "fatal"
# when the case expects a fatal error. Writes OUT/status (the exit status)
# and OUT/stderr (standard error, then for a fatal case "message readable"
# when the green message was seen at the top left, as the Linux run reports
# it). wine_test.sh sets the environment: WINE_CASE_EXE (the game),
# WINE_CASE_TITLE (the title as the screen shows it), the Wine prefix, the
# sound server and DISPLAY. (The settings in AppData\Roaming are shared by
# the cases, which run side by side: each run leaves the defaults there.)
set -uo pipefail
play=$1 expect=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../sdl/xvfb_server.sh"
log() { echo "$*" >>"$out/runner.log"; }
shot() { import -window root -depth 8 "$out/shot.png" 2>/dev/null; }
on_title() { [ "$(compare -metric AE "$out/shot.png" "$WINE_CASE_TITLE" null: 2>&1)" = 0 ]; }
green_pixels() {
  convert "$out/shot.png" -crop 600x20+0+0 +repage -fx 'g>0.5 && r<0.5 && b<0.5' -format '%[fx:mean*w*h]' info:
}
wait_title() {
  for _ in $(seq 100); do
    shot && on_title && return 0
    kill -0 "$game" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The case's folder holds only what the case put there (the sound server's
# client keeps its files under XDG_CONFIG_HOME).
unset XDG_CONFIG_HOME XDG_PICTURES_DIR
wine "$WINE_CASE_EXE" >"$out/stdout" 2>"$out/stderr.raw" &
game=$!
wait_for_window || log "no window"
readable=unreadable
# Esc in a game ends the program, so the about picture is asked for on the
# title; a game is played and left with Esc.
case $play in
  BEST_THEN_ABOUT) wait_title || log "no title"; xdotool key F1 ;;
  BEST_THEN_ESC | ESC_IN_GAME)
    wait_title || log "no title"
    xdotool key F2
    sleep 1
    xdotool key Escape ;;
esac
if [ "$expect" = fatal ]; then
  for _ in $(seq 50); do
    shot || break
    awk -v g="$(green_pixels)" 'BEGIN { exit !(g > 50) }' && readable=readable && break
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
  done
elif [ "$play" = START_ONLY ]; then
  wait_title || log "no title"
  xdotool key Escape
fi
for _ in $(seq 100); do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$game" 2>/dev/null && { log "the game did not end"; kill "$game"; }
wait "$game"
echo $? >"$out/status"
tr -d '\r' <"$out/stderr.raw" >"$out/stderr"
[ "$expect" = fatal ] && echo "message $readable" >>"$out/stderr"
exit 0
