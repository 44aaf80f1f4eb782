#!/usr/bin/env bash
# The Windows build under Wine: first the safe writer and the sound thread on
# their own (tests/win32/files_check.cpp, audio_check.cpp), then the game on
# a virtual X server at 1920 x 1080, run from the shipped zip unpacked into a folder whose name
# holds accents and CJK letters: the title matches title.bmp pixel for pixel
# where the layout rule puts it; F2 starts a game with the ship centred; held
# keys turn and fire (seen on screen and in the game's own recording);
# Alt+Enter gives a window and back; a game's best is merged into the stored
# ones, survives a restart and is saved when the session ends; the Linux
# build's damaged-file table gives the same messages and status; then the
# installer installs silently, the installed game starts and the uninstaller
# removes it.
# Wine's prefix is made once, under the build folder.
#   wine_test.sh <build-win folder>
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
zip=$(ls "$build"/Vortrel-*-windows-x64.zip | head -1)
setup=$(ls "$build"/Vortrel-*-setup.exe 2>/dev/null | head -1 || true)
work=$(mktemp -d)
cleanup() {
  [ -z "${game:-}" ] || kill "$game" 2>/dev/null || true
  timeout 10 wineserver -k 2>/dev/null || true
  [ -z "${xserver:-}" ] || kill "$xserver" 2>/dev/null || true
  [ -z "${pulse:-}" ] || kill "$pulse" 2>/dev/null || true
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/game.log" ] && tail -5 "$work/game.log"
  exit 1
}

export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine links the prefix's Pictures, Documents... to the home folder: one
# under the build folder, never the real one.
export HOME=$build/wine-home
mkdir -p "$HOME"
source "$here/../sdl/xvfb_server.sh"
start_xvfb 1920x1080 "$work/xvfb.log" || fail "no X server: $(cat "$work/xvfb.log")"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "  making the Wine prefix (once)"
  wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot: $(tail -3 "$work/wineboot.log")"
  wineserver -w  # until the prefix is written
fi
# One server for every run below, so each starts at once (or the one a run
# just before left, which says so and fails).
wineserver -p 60 2>/dev/null || true
roaming=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming
[ -d "$roaming" ] || fail "no AppData folder in the prefix"

# A sound server of the test's own whose only output records into nothing:
# the first run plays through it (Wine's WASAPI on it), the others find no
# sound device and play silent.
mkdir -p "$work/pulse"
XDG_RUNTIME_DIR=$work/pulse HOME=$work/pulse pulseaudio -n --daemonize=no --exit-idle-time=-1 \
  -L "module-native-protocol-unix socket=$work/pulse/socket auth-anonymous=1" -L "module-null-sink sink_name=out" \
  >"$work/pulse.log" 2>&1 &
pulse=$!
sound_server=unix:$work/pulse/socket
for _ in $(seq 50); do PULSE_SERVER=$sound_server pactl info >/dev/null 2>&1 && break; sleep 0.1; done
PULSE_SERVER=$sound_server pactl info >/dev/null 2>&1 || fail "no sound server: $(tail -3 "$work/pulse.log")"

# The safe writer on its own, in a folder of such a name too.
[ -f "$build/vortrel_files_check.exe" ] || fail "no vortrel_files_check.exe (scripts/windows.sh builds it)"
mkdir -p "$work/files ünïcödé 游戏"
(cd "$work/files ünïcödé 游戏" && timeout 60 wine "$build/vortrel_files_check.exe") >"$work/files.log" 2>&1 ||
  fail "the files check: $(cat "$work/files.log")"
echo "  $(tail -1 "$work/files.log")"

# The sound thread on its own: a lost device reopened, none a silent game.
[ -f "$build/vortrel_audio_check.exe" ] || fail "no vortrel_audio_check.exe (scripts/windows.sh builds it)"
PULSE_SERVER=$sound_server timeout 60 wine "$build/vortrel_audio_check.exe" >"$work/audio.log" 2>&1 ||
  fail "the audio check: $(grep -v '^ALSA' "$work/audio.log")"
timeout 60 wine "$build/vortrel_audio_check.exe" --no-device >>"$work/audio.log" 2>&1 ||
  fail "the audio check without a device: $(grep -v '^ALSA' "$work/audio.log")"
echo "  $(grep '^audio check:' "$work/audio.log"); with no device: $(sed -n 's/^audio check (no device): //p' "$work/audio.log")"

folder="$work/Vortrel ünïcödé 游戏"
mkdir -p "$folder"
(cd "$folder" && unzip -q "$zip")
game_dir="$folder/Vortrel"

# run_game LOG ARGS...: starts the game in its folder (`game` is the process
# id) and waits for its window. The player's settings start empty each time.
run_game() {
  local log=$1
  shift
  rm -rf "$roaming/Vortrel"
  (cd "$game_dir" && exec wine vortrel.exe "$@" >"$log" 2>&1) &
  game=$!
  wait_for_window
}
wait_end() {
  for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game" 2>/dev/null && fail "the game did not end"
  wait "$game" && status=0 || status=$?
}
shot() { import -window root -depth 8 "$work/$1.png"; }
# What differs between two pictures (pixels).
differ() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# The title: a 1920 x 1080 mode on a 1920 x 1080 screen is factor 1 at +0+0,
# the 640 x 480 title centred in it, black elsewhere.
convert -size 1920x1080 xc:black "$game_dir/title.bmp" -geometry +640+300 -composite -depth 8 "$work/expected.png"
# Stored bests below any game's score: whatever the shots hit, the game is
# a new best, and its save merges it with the three others.
below_any='-1\r\n-1\r\n-1\r\n-1\r\n'
# new_best: hscores.dat holds four CR LF lines, one of them a new best.
new_best() {
  [ "$(grep -c $'\r$' "$game_dir/hscores.dat" 2>/dev/null)" = 4 ] &&
    [ "$(tr -d '\r' <"$game_dir/hscores.dat" | grep -cvx -- -1)" = 1 ]
}
printf -- "$below_any" >"$game_dir/hscores.dat"
start=$(date +%s%N)
PULSE_SERVER=$sound_server run_game "$work/game.log" --record "$work/game.rec" || fail "no window titled Vortrel"
matched=""
for _ in $(seq 100); do
  shot title
  [ "$(differ "$work/title.png" "$work/expected.png")" = 0 ] && matched=1 && break
  sleep 0.1
done
[ -n "$matched" ] || fail "the title differs from title.bmp in $(differ "$work/title.png" "$work/expected.png") pixels"
echo "  title matches title.bmp at +640+300 in 1920x1080 ($(( ($(date +%s%N) - start) / 1000000 )) ms from start)"

# F12: the picture on screen as a PNG in the Pictures folder.
pictures=$(readlink -f "$WINEPREFIX/drive_c/users/$(id -un)/Pictures")
rm -f "$pictures"/vortrel-*.png
xdotool key F12
png=""
for _ in $(seq 50); do
  png=$(ls "$pictures"/vortrel-*.png 2>/dev/null | head -1 || true)
  [ -n "$png" ] && break
  sleep 0.1
done
[ -n "$png" ] || fail "F12 wrote no PNG into $pictures"
sleep 0.3
[ "$(differ "$png" "$work/expected.png")" = 0 ] || fail "the screenshot differs from the title in $(differ "$png" "$work/expected.png") pixels"
ls "$pictures" | grep -q '\.\(tmp\|lock\)$' && fail "the screenshot's save left $(ls "$pictures")"
echo "  F12: $(basename "$png") in the Pictures folder, the title pixel for pixel"

# F2: a game, the ship at the centre (what is not a star in the middle 48 x
# 48 is centred there).
xdotool key F2
sleep 1
shot game
ship=$(convert "$work/game.png" -crop 48x48+936+516 +repage -fill black -opaque white -format '%@' info:)
IFS='x+' read -r sw sh sx sy <<<"$ship"
[ "$sw" -ge 8 ] && [ "$sw" -le 40 ] && [ $((2 * sx + sw - 48)) -ge -3 ] && [ $((2 * sx + sw - 48)) -le 3 ] &&
  [ $((2 * sy + sh - 48)) -ge -8 ] && [ $((2 * sy + sh - 48)) -le 8 ] || fail "no ship at the centre ($ship)"
echo "  F2: a game, the ship centred ($ship in the middle 48x48)"

# Held Left Ctrl fires: shots leave the ship upwards. Shots are drawn in
# palette entries 207..219 (the game's palette is that of its artwork): the
# column above the ship gains pixels of those colours.
offset=$(od -An -j 10 -N 4 -t u4 "$game_dir/corvane.bmp" | tr -d ' ')
shot_colours=$(od -An -v -j $((offset - 1024 + 4 * 207)) -N $((4 * 13)) -t x1 "$game_dir/corvane.bmp" |
  tr -s ' \n' ' ' | awk '{ for (i = 1; i + 2 <= NF; i += 4) printf "%s%s%s\n", toupper($(i + 2)), toupper($(i + 1)), toupper($i) }')
shots_in() {
  convert "$work/$1.png" -crop 12x420+954+80 +repage -depth 8 txt:- | awk 'NR > 1 { print substr($3, 2, 6) }' |
    grep -cxF -f <(echo "$shot_colours") || true
}
PULSE_SERVER=$sound_server parec -d out.monitor --format=s16le --channels=2 --rate=44100 >"$work/sound.raw" &
recorder=$!
xdotool keydown Control_L
sleep 0.6
shot firing
xdotool keyup Control_L
sleep 0.3
kill "$recorder"
before=$(shots_in game) after=$(shots_in firing)
[ "$after" -ge $((before + 4)) ] || fail "no shots above the ship ($before -> $after shot-coloured pixels)"
# Held Left turns the ship: the middle is no longer the ship facing up.
xdotool keydown Left
sleep 0.5
xdotool keyup Left
sleep 0.2
shot turned
turned=$(compare -metric AE "$work/game.png[36x36+942+522]" "$work/turned.png[36x36+942+522]" null: 2>&1 || true)
[ "$turned" -gt 40 ] || fail "the ship did not turn ($turned pixels changed)"
# The shots were heard: what the sound device played holds samples away from silence.
loud=$(od -An -v -t d2 -w2 "$work/sound.raw" | awk '{ if ($1 > 2000 || $1 < -2000) n++ } END { print n + 0 }')
[ "$loud" -gt 100 ] || fail "no sound from the shots ($loud loud samples)"
echo "  held keys: shots above the ship ($before -> $after shot-coloured pixels, $loud loud samples), the ship turned ($turned pixels)"

# Alt+Enter: a window (smaller than the screen, the desktop black around
# it), then full screen again.
xdotool key alt+Return
sleep 1
geometry=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$geometry" != 1920x1080 ] || fail "Alt+Enter left the window full screen"
xdotool key alt+Return
sleep 1
geometry_back=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$geometry_back" = 1920x1080 ] || fail "Alt+Enter again gave $geometry_back, not full screen"
echo "  Alt+Enter: a $geometry window, then full screen"

# Another program taking the keyboard pauses the game (the field stands
# still); back in front the game waits for P, then plays on.
# The right of the screen, beside the other program's window (whose caret blinks).
moving() {
  shot "$1-a"
  sleep 0.3
  shot "$1-b"
  [ "$(differ "$work/$1-a.png[700x1080+1220+0]" "$work/$1-b.png[700x1080+1220+0]")" != 0 ]
}
moving before-other || fail "the game stands still before another program comes up"
wine notepad >/dev/null 2>&1 &
other=$!
for _ in $(seq 50); do xdotool search --name 'Notepad' >/dev/null 2>&1 && break; sleep 0.1; done
sleep 0.5
moving with-other && fail "the game plays on behind another program"
xdotool key alt+F4  # the other program closes; the game is in front again
for _ in $(seq 50); do xdotool search --name 'Notepad' >/dev/null 2>&1 || break; sleep 0.1; done
wait "$other" 2>/dev/null || true
sleep 0.5
moving back && fail "the game played on before P"
xdotool key p
sleep 0.3
moving resumed || fail "P did not resume the game"
echo "  another program in front pauses the game; P plays on"

# Esc ends the game, Esc again the program: status 0, the recording holds
# the held keys, the game's best is merged into the stored ones.
xdotool key Escape
sleep 0.5
xdotool key Escape
wait_end
[ "$status" = 0 ] || fail "exit status $status"
fire=$(od -An -v -j 20 -t u4 -w4 "$work/game.rec" | awk '{ if (int($1 / 64) % 2) n++ } END { print n + 0 }')
left=$(od -An -v -j 20 -t u4 -w4 "$work/game.rec" | awk '{ if (int($1 / 4) % 2) n++ } END { print n + 0 }')
[ "$fire" -ge 5 ] && [ "$left" -ge 5 ] || fail "the recording holds $fire frames of fire, $left of Left"
new_best || fail "hscores.dat holds no new best: $(od -c "$game_dir/hscores.dat")"
ls "$game_dir" | grep -q '\.\(tmp\|lock\)$' && fail "a temporary or lock file was left"
grep -q '^display = ' "$roaming/Vortrel/settings" || fail "no settings in AppData\\Roaming\\Vortrel"
echo "  Esc: status 0; recorded $fire frames firing, $left turning; the best merged, the settings written"

# A best score survives a save and a restart: the game keeps what it read.
printf '4321\r\n0\r\n0\r\n77\r\n' >"$game_dir/hscores.dat"
run_game "$work/game2.log" || fail "no window at the restart"
sleep 1
xdotool key Escape
wait_end
[ "$status" = 0 ] || fail "exit status $status at the restart"
printf '4321\r\n0\r\n0\r\n77\r\n' | cmp -s - "$game_dir/hscores.dat" || fail "best scores now $(od -c "$game_dir/hscores.dat")"
ls "$game_dir" | grep -q '\.tmp$' && fail "a temporary file was left"
echo "  best scores kept through a restart"

# The session ends (log off, shut down: Wine's end of session sends the
# window WM_QUERYENDSESSION and WM_ENDSESSION) in a game: its score counts
# and the best scores are saved as Esc saves them, though the game never got
# to its own end.
printf -- "$below_any" >"$game_dir/hscores.dat"
run_game "$work/session.log" || fail "no window for the session's end"
sleep 1
xdotool key F2
sleep 1
new_best && fail "hscores.dat written before the session ended"
wineboot -e >/dev/null 2>&1 || true
for _ in $(seq 50); do new_best && break; sleep 0.1; done
new_best || fail "the session ended without saving the best scores: $(od -c "$game_dir/hscores.dat")"
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true
echo "  the session's end saved the best scores"

# The Linux build's damaged-file table (tests/shell/player_files_test.cpp),
# each case Wine can run, on the Windows build (wine_file_cases.cpp): a
# damaged data file gives its fatal message on screen (green text at the top
# left) and on standard error, and exit status 1; an odd scores file is
# refused with its message and left alone. One case after the other: a
# fatal message stays five seconds, but the cases cannot share the screen,
# and Wine on a second X server shows the game's window there before its
# picture (the message would not be seen).
cases=$build/native/tests/wine_file_cases
[ -x "$cases" ] || fail "no $cases (scripts/windows.sh builds it)"
rm -rf "$roaming/Vortrel"
VORTREL_WINE_CASE=$here/wine_file_case.sh WINE_CASE_EXE="$game_dir/vortrel.exe" WINE_CASE_TITLE="$work/expected.png" \
  PULSE_SERVER=$sound_server "$cases" --gtest_filter='*PlayerFilesUnderWine*' >"$work/table.log" 2>&1 ||
  fail "the damaged-file table: $(grep -v '^ALSA' "$work/table.log" | grep -B2 -A12 Failure | head -40)"
echo "  damaged-file table: $(grep -c '^\[       OK' "$work/table.log") cases as on Linux; not under Wine:"
awk '/^\[ RUN/ { name = $NF; sub(/.*\//, "", name) } grab { print "    " name ": " $0; grab = 0 }
  /: Skipped$/ { grab = 1 }' "$work/table.log"

if [ -n "$setup" ]; then
  WORK=$work "$here/installer_test.sh" "$setup" "$roaming" || fail "installer"
fi

# A larger desktop: 2560 x 1440 offers a 1280 x 720 mode, shown at twice
# its size, the title centred in it (+320+120 in the mode).
timeout 10 wineserver -k 2>/dev/null || true
kill "$xserver" 2>/dev/null || true
start_xvfb 2560x1440 "$work/xvfb2.log" || fail "no 2560x1440 X server"
wineserver -p 60 2>/dev/null || true
convert -size 1280x720 xc:black "$game_dir/title.bmp" -geometry +320+120 -composite -sample 200% -depth 8 \
  "$work/expected2.png"
run_game "$work/game3.log" || fail "no window on the 2560x1440 desktop"
matched=""
for _ in $(seq 100); do
  shot title2
  [ "$(differ "$work/title2.png" "$work/expected2.png")" = 0 ] && matched=1 && break
  sleep 0.1
done
[ -n "$matched" ] || fail "at 2560x1440 the title differs in $(differ "$work/title2.png" "$work/expected2.png") pixels"
xdotool key Escape
wait_end
echo "  2560x1440: the 1280x720 title at twice its size, centred"
echo "wine test passed"
