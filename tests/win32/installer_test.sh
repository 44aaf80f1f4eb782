#!/usr/bin/env bash
# Run by wine_test.sh (its X server, prefix and helpers in place): the
# installer installs silently (/S) into the prefix, the game started from
# its Start menu entry shows the title and keeps a game's best in the
# player's own folder, not the install folder, and the silent uninstaller
# removes the program, its data and the Start menu entry.
#   installer_test.sh <setup.exe> <the prefix's AppData\Roaming folder>
set -euo pipefail
setup=$1
roaming=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../sdl/xvfb_server.sh"
fail() {
  echo "FAIL: $*"
  exit 1
}
installed="$WINEPREFIX/drive_c/Program Files/Vortrel"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vortrel"
local_scores="$(dirname "$roaming")/Local/Vortrel/hscores.dat"
rm -rf "$installed" "$menu" "$(dirname "$local_scores")" "$roaming/Vortrel"
# Stored bests below any game's score: a game played is a new best.
mkdir -p "$(dirname "$local_scores")"
printf -- '-1\r\n-1\r\n-1\r\n-1\r\n' >"$local_scores"

wine "$setup" /S || fail "the installer ended with status $?"
[ -f "$installed/vortrel.exe" ] && [ -f "$installed/title.bmp" ] && [ -f "$installed/uninstall.exe" ] ||
  fail "nothing installed in $installed"
[ -f "$menu/Vortrel.lnk" ] || fail "no Start menu entry"
echo "  installed silently: $(ls "$installed" | wc -l) files, Start menu entry"

# Started as the Start menu starts it, from somewhere else entirely.
cd /
# start hands the shortcut to the shell and may return before the game
# ends: the game's window tells when it runs and when it is gone.
wine start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Vortrel\Vortrel.lnk' >/dev/null 2>&1 &
game=""
wait_for_window || fail "the installed game shows no window"
for _ in $(seq 50); do
  import -window root -depth 8 "$WORK/installed.png"
  [ "$(compare -metric AE "$WORK/installed.png" "$WORK/expected.png" null: 2>&1 || true)" = 0 ] && break
  sleep 0.1
done
[ "$(compare -metric AE "$WORK/installed.png" "$WORK/expected.png" null: 2>&1 || true)" = 0 ] ||
  fail "the installed game's title differs from title.bmp"
# A game, ended by Esc, then Esc on the title ends the program.
xdotool key F2
sleep 1
xdotool key Escape
sleep 0.5
xdotool key Escape
gone() { ! xdotool search --name '^Vortrel$' >/dev/null 2>&1; }
for _ in $(seq 100); do gone && break; sleep 0.1; done
gone || fail "the installed game did not end"
sleep 0.5  # the process ends after its window
[ "$(tr -d '\r' <"$local_scores" | grep -cvx -- -1)" = 1 ] ||
  fail "no new best in the player's folder ($local_scores: $(od -c "$local_scores"))"
[ -f "$installed/hscores.dat" ] && fail "best scores written into the install folder"
echo "  the installed game shows the title; a game's best saved in AppData\\Local\\Vortrel"

# The uninstaller copies itself away and returns at once: wait for it.
wine "$installed/uninstall.exe" /S || fail "the uninstaller ended with status $?"
for _ in $(seq 100); do [ -e "$installed" ] || [ -e "$menu" ] || break; sleep 0.1; done
[ -e "$installed" ] && fail "left behind: $(ls "$installed")"
[ -e "$menu" ] && fail "the Start menu entry is still there"
[ -f "$local_scores" ] || fail "the uninstaller removed the player's best scores"
echo "  uninstalled silently: program, data and Start menu entry gone, the player's scores kept"
