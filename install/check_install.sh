#!/usr/bin/env bash
# Builds the game's target alone (as ./scripts/play.sh does), installs it into
# a scratch DESTDIR and checks the result: the layout, the desktop entry, the
# icons, the metainfo, the manual page against the game's own --help, and the
# launcher run under Xvfb with a scratch home, from a scratch folder: it must
# show the window, take the artwork from the installed data folder, write
# nothing into the install or the folder it was started in, and keep
# "hscores.dat" under the XDG data home.
#
#   install/check_install.sh [build-dir]     (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
scratch=$(mktemp -d)
trap 'kill "${xserver:-}" 2>/dev/null || true; rm -rf "$scratch"' EXIT
# Not the prefix the build was configured with (/usr/local unless told), so
# every installed file must take the prefix given at install time.
prefix=/opt/vortrel
dest="$scratch/dest"

fail() {
  echo "FAIL: $*"
  exit 1
}
cmake --build "$build" --target vortrel >/dev/null || fail "the game's target did not build"
DESTDIR="$dest" cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
top="$dest$prefix"
[ -x "$top/bin/vortrel" ] || fail "launcher missing"
[ -x "$top/libexec/vortrel/vortrel" ] || fail "game missing"
for f in corvane.bmp title.bmp about.bmp gun3.wav rev.wav; do
  [ -f "$top/share/vortrel/data/$f" ] || fail "data file $f missing"
done
[ ! -e "$top/share/vortrel/data/hscores.dat" ] || fail "a build's scores were installed"
cmp -s "$top/share/doc/vortrel/LICENSE" "$root/LICENSE" || fail "the licence is not installed"
# The one version of the build (its generated header) is the one every
# installed file names.
expected=$(sed -n 's/^#define VORTREL_VERSION "\(.*\)"$/\1/p' "$build/generated/vortrel_version.h")
[ -n "$expected" ] || fail "no version in $build/generated/vortrel_version.h"

# The desktop entry: valid, naming the launcher under the install-time prefix,
# and the window class the game's window really has (checked in the run below).
desktop="$top/share/applications/vortrel.desktop"
desktop-file-validate "$desktop" || fail "desktop entry not valid"
grep -q "^Exec=$prefix/bin/vortrel$" "$desktop" || fail "desktop Exec"
grep -q '^Icon=vortrel$' "$desktop" || fail "desktop Icon"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$wm_class" ] || fail "desktop StartupWMClass"

# Icons: every hicolor size, square, with transparency. The small ones are
# the sprite scaled without smoothing: no colour that the unscaled ship does
# not have. 128 and 256 are drawn at their size: no enlargement of a smaller
# picture (taking every other pixel and doubling them again changes it).
icons="$top/share/icons/hicolor"
colours() { convert "$1" -alpha off -depth 8 -unique-colors txt:- | tail -n +2 | awk '{print $3}' | sort -u; }
colours "$icons/36x36/apps/vortrel.png" >"$scratch/ship-colours"
for size in 32 36 48 64 72 128 256; do
  icon="$icons/${size}x${size}/apps/vortrel.png"
  [ -f "$icon" ] || fail "icon $size missing"
  [ "$(identify -format '%wx%h %[channels]' "$icon")" = "${size}x${size} srgba" ] || fail "icon $size: not ${size}x${size} RGBA"
  # The ship fills most of the square but does not touch its edge.
  read -r w h x y <<<"$(convert "$icon" -alpha extract -trim -format '%w %h %X %Y' info: | tr -d +)"
  [ $((4 * (w > h ? w : h))) -ge $((3 * size)) ] || fail "icon $size: the ship is only ${w}x${h}"
  [ "$x" -gt 0 ] && [ "$y" -gt 0 ] && [ $((x + w)) -lt "$size" ] && [ $((y + h)) -lt "$size" ] ||
    fail "icon $size: the ship touches the edge"
  if [ "$size" -lt 100 ]; then
    [ -z "$(colours "$icon" | comm -13 "$scratch/ship-colours" -)" ] || fail "icon $size is smoothed"
  else
    changed=$(convert "$icon" \( +clone -sample 50% -sample 200% \) -compose difference -composite \
      -alpha off -threshold 4% -format '%[fx:int(mean*w*h)]' info:)
    [ "$changed" -gt $((size * size / 50)) ] || fail "icon $size is a smaller picture enlarged ($changed pixels differ)"
  fi
done

# The metainfo: valid together with the desktop entry and icons it names (no
# network: the validator would otherwise try the URLs it finds), with both
# controls the game supports.
metainfo="$top/share/metainfo/org.vortrel.vortrel.metainfo.xml"
appstreamcli validate-tree --no-net "$top" >"$scratch/appstream.log" 2>&1 || {
  cat "$scratch/appstream.log"
  fail "metainfo not valid"
}
grep -q "<release version=\"$expected\" date=\"[0-9-]*\"" "$metainfo" || fail "metainfo lacks the release $expected"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "metainfo lacks the licence"
for control in keyboard gamepad; do
  grep -q "<control>$control</control>" "$metainfo" || fail "metainfo lacks the $control control"
done

# From here on the launcher runs, with a scratch home and nothing of the
# player's XDG settings: it makes the player's folder under the data home.
home="$scratch/home"
mkdir -p "$home"
export HOME="$home" XDG_DATA_HOME= XDG_CONFIG_HOME= SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

# The manual page: renders without a warning and names every option the game
# itself lists in --help.
manual="$top/share/man/man6/vortrel.6"
warnings=$(groff -man -ww -z "$manual" 2>&1) || fail "manual page: groff failed"
[ -z "$warnings" ] || fail "manual page: $warnings"
rendered=$(MANWIDTH=100 man -l "$manual" 2>/dev/null)
# (A launcher that dropped its arguments would start the game: hence timeout.)
usage=$(timeout 10 "$top/bin/vortrel" --help </dev/null) || fail "launcher --help"
options=$(grep -o -- '^ *--[a-z-]*' <<<"$usage" | tr -d ' ') || fail "the launcher's --help lists no option"
for option in $options; do
  grep -q -- "$option" <<<"$rendered" || fail "manual page lacks $option"
done
grep -q "Vortrel $expected" <<<"$rendered" || fail "manual page lacks the version $expected"
grep -q "MIT licence" <<<"$rendered" || fail "manual page lacks the licence"
for key in F1 F2 F6 F10 F12 Esc 'Left Ctrl' Tab Insert Space Pause Alt+Enter settings hscores.dat; do
  grep -q -- "$key" <<<"$rendered" || fail "manual page lacks $key"
done

# The launcher passes its own arguments on to the game, after --data and
# --scores, so they reach the game's command line.
version=$(timeout 10 "$top/bin/vortrel" --version </dev/null) || fail "launcher --version"
[ "$version" = "vortrel $expected" ] || fail "launcher --version printed: $version, not vortrel $expected"
status=0
timeout 10 "$top/bin/vortrel" --no-such-option </dev/null 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "launcher with an unknown option exited $status, not 2"

# The launcher run under Xvfb, from an empty folder. The player's scores
# file holds bests of -1, so the game played (F2, then Esc) makes a new best
# of 0 for the first level: written where the launcher keeps the scores,
# and read from there first.
here="$scratch/here"
mkdir -p "$here" "$home/.local/share/vortrel"
printf -- '-1\r\n-1\r\n-1\r\n-1\r\n' >"$home/.local/share/vortrel/hscores.dat"
(cd "$top" && find . -type f -exec md5sum {} + | sort) >"$scratch/before"
source "$root/tests/sdl/xvfb_server.sh"
start_xvfb 1024x768 "$scratch/xvfb.log" || fail "no X server: $(cat "$scratch/xvfb.log")"
(
  cd "$here"
  bash -c '
    "$1" & game=$!
    # Generous waits: a loaded machine is slow to open the window, and each
    # loop ends as soon as the game is there (or gone).
    for i in $(seq 1 300); do
      window=$(xdotool search --name "^Vortrel$" 2>/dev/null | head -1) && [ -n "$window" ] && break
      kill -0 $game 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$window" ] || { kill $game 2>/dev/null; wait $game; echo "no window (the game exited with $?)"; exit 1; }
    class=$(xprop -id "$window" WM_CLASS)
    [ "$class" = "WM_CLASS(STRING) = \"$2\", \"$2\"" ] || { kill $game; echo "window class: $class"; exit 1; }
    sleep 1
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key F2
    sleep 1
    xdotool key Escape
    for i in $(seq 1 100); do kill -0 $game 2>/dev/null || break; sleep 0.1; done
    if kill -0 $game 2>/dev/null; then kill $game; echo "Esc did not end the game"; exit 1; fi
    wait $game || { echo "the game exited with status $?"; exit 1; }
  ' _ "$top/bin/vortrel" "$wm_class"
) || fail "run under Xvfb"
kill "$xserver" 2>/dev/null || true

(cd "$top" && find . -type f -exec md5sum {} + | sort) | cmp -s - "$scratch/before" || fail "the run changed the install"
[ -z "$(ls -A "$here")" ] || fail "the run wrote into the folder it started in: $(ls -A "$here")"
scores="$home/.local/share/vortrel/hscores.dat"
[ "$(od -An -c "$scores" | tr -s ' ')" = " 0 \r \n - 1 \r \n - 1 \r \n - 1 \r \n" ] ||
  fail "hscores.dat not read and written as $scores: $(od -An -c "$scores")"
echo "install check passed"
