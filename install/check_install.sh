#!/usr/bin/env bash
# Installs a build with the SDL host into a scratch DESTDIR and checks the
# result: the layout, the desktop entry and its icons, and the launcher run
# under Xvfb with a scratch home, where it must link the data into the
# XDG data folder, show its window and write "hscores.dat" there on Esc.
#
#   install/check_install.sh [build-dir]     (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Not the prefix the build was configured with (/usr/local unless told), so
# every installed file must take the prefix given at install time.
prefix=/opt/vortrel
dest="$scratch/dest"

cmake --build "$build" --target vortrel vortrel_icon >/dev/null
DESTDIR="$dest" cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*"; exit 1; }
top="$dest$prefix"
[ -x "$top/bin/vortrel" ] || fail "launcher missing"
[ -x "$top/libexec/vortrel/vortrel" ] || fail "game missing"
for f in corvane.bmp title.bmp about.bmp gun3.wav rev.wav; do
  [ -f "$top/share/vortrel/data/$f" ] || fail "data file $f missing"
done
[ ! -e "$top/share/vortrel/data/hscores.dat" ] || fail "a build's scores were installed"
grep -q "^Exec=$prefix/bin/vortrel$" "$top/share/applications/vortrel.desktop" || fail "desktop Exec"
grep -q '^Icon=vortrel$' "$top/share/applications/vortrel.desktop" || fail "desktop Icon"
for size in 36 72; do
  icon="$top/share/icons/hicolor/${size}x${size}/apps/vortrel.png"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "icon $size"
done
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$top/share/applications/vortrel.desktop"; fi

# The launcher, run from the DESTDIR (it finds the game relative to itself).
home="$scratch/home"
mkdir -p "$home"
export HOME="$home" XDG_DATA_HOME= SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
(
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$1" & game=$!
    for i in $(seq 1 100); do
      window=$(xdotool search --name "^Vortrel$" 2>/dev/null | head -1) && [ -n "$window" ] && break
      sleep 0.1
    done
    [ -n "$window" ] || { kill $game; echo "no window"; exit 1; }
    sleep 1
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key Escape
    for i in $(seq 1 50); do kill -0 $game 2>/dev/null || break; sleep 0.1; done
    if kill -0 $game 2>/dev/null; then kill $game; echo "Esc did not end the game"; exit 1; fi
  ' _ "$top/bin/vortrel"
) || fail "run under Xvfb"

folder="$home/.local/share/vortrel"
[ -L "$folder/corvane.bmp" ] || fail "data not linked into $folder"
[ "$(readlink -f "$folder/corvane.bmp")" = "$(readlink -f "$top/share/vortrel/data/corvane.bmp")" ] || fail "link target"
[ "$(cat "$folder/hscores.dat" | od -An -c | tr -s ' ')" = " 0 \r \n 0 \r \n 0 \r \n 0 \r \n" ] ||
  fail "hscores.dat not written in $folder"
echo "install check passed"
