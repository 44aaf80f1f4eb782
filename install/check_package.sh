#!/usr/bin/env bash
# Makes the Debian package (scripts/package.sh), checks what it holds and what
# lintian says of it (no error, no warning that is not overridden with its
# reason in install/debian/lintian-overrides), installs it on this machine
# with apt-get, plays the installed game under Xvfb with a scratch home (the
# title, F2 starts a game, Esc ends it, the scores kept in the player's
# folder), then purges it and checks that none of its files is left.
#
#   install/check_package.sh [build-dir]    (default: build-package)
#
# Needs root or sudo. Refuses to run where a vortrel package is installed
# already: it would replace and then remove someone's game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-package}
scratch=$(mktemp -d)
chmod 755 "$scratch"  # apt reads the package as its own unprivileged user
installed=0
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
apt() { DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=300 -y -q "$@"; }
cleanup() {
  kill "${game:-}" "${xserver:-}" 2>/dev/null || true
  [ "$installed" = 1 ] && apt purge vortrel >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# dpkg's state of the package: "" or "... not-installed" when it is not there.
state() { dpkg-query -W -f='${Status}' vortrel 2>/dev/null || true; }
[[ "$(state)" == "" || "$(state)" == *" not-installed" ]] ||
  fail "a vortrel package is on this machine already ($(state)); remove it first (apt-get purge vortrel)"

VORTREL_PACKAGE_BUILD=$build "$root/scripts/package.sh" "$scratch" >"$scratch/package.log" 2>&1 || {
  cat "$scratch/package.log"
  fail "scripts/package.sh"
}
deb=$(tail -1 "$scratch/package.log")
version=$(sed -n 's/^#define VORTREL_VERSION "\(.*\)"$/\1/p' "$build/generated/vortrel_version.h")
[ "$(basename "$deb")" = "vortrel_${version}_$(dpkg --print-architecture).deb" ] || fail "package named $deb"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), not $version"

# What it holds: the command, the game, every data file of the build and
# nothing else there, the desktop entry, the icons, the metainfo naming this
# version, the compressed manual page, the copyright and the changelog.
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$scratch/contents"
for f in /usr/games/vortrel /usr/libexec/vortrel/vortrel /usr/share/applications/vortrel.desktop \
  /usr/share/metainfo/org.vortrel.vortrel.metainfo.xml /usr/share/man/man6/vortrel.6.gz \
  /usr/share/doc/vortrel/copyright /usr/share/doc/vortrel/changelog.gz; do
  grep -qx "$f" "$scratch/contents" || fail "the package lacks $f"
done
for size in 32 36 48 64 72 128 256; do
  grep -qx "/usr/share/icons/hicolor/${size}x${size}/apps/vortrel.png" "$scratch/contents" || fail "icon $size missing"
done
(cd "$build/data" && ls *.bmp *.wav) | sed 's|^|/usr/share/vortrel/data/|' >"$scratch/data-expected"
grep '^/usr/share/vortrel/data/.' "$scratch/contents" | sort | cmp -s - <(sort "$scratch/data-expected") ||
  fail "the package's data folder is not the build's data files"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libsdl2 libpng16 libstdc++6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

# lintian: no error, and every warning overridden (with its reason).
lintian --fail-on error,warning --display-info --pedantic "$deb" >"$scratch/lintian.log" 2>&1 || {
  cat "$scratch/lintian.log"
  fail "lintian"
}
sed '/running with root privileges/d' "$scratch/lintian.log"

# Installed as a Debian user installs a downloaded package.
(cd "$scratch" && apt install "./$(basename "$deb")") >"$scratch/apt.log" 2>&1 || {
  cat "$scratch/apt.log"
  fail "apt-get install"
}
installed=1
dpkg-query -L vortrel | sort >"$scratch/owned"
command=/usr/games/vortrel
[ "$(timeout 10 "$command" --version </dev/null)" = "vortrel $version" ] || fail "installed --version"
metainfo=/usr/share/metainfo/org.vortrel.vortrel.metainfo.xml
grep -q "<release version=\"$version\"" "$metainfo" || fail "installed metainfo lacks the release $version"
grep -q "^Exec=$command$" /usr/share/applications/vortrel.desktop || fail "desktop entry does not start $command"
man -w vortrel >/dev/null 2>&1 || fail "man vortrel finds no page"

# The installed game under Xvfb, from an empty folder with a scratch home.
# Its scores file holds bests of -1, so the game played (F2, then Esc)
# makes a new best of 0 for the first level, read and written there.
home="$scratch/home" here="$scratch/here"
mkdir -p "$home/.local/share/vortrel" "$here"
printf -- '-1\r\n-1\r\n-1\r\n-1\r\n' >"$home/.local/share/vortrel/hscores.dat"
export HOME="$home" XDG_DATA_HOME= XDG_CONFIG_HOME= SDL_AUDIODRIVER=dummy
source "$root/tests/sdl/xvfb_server.sh"
start_xvfb 1024x768 "$scratch/xvfb.log" || fail "no X server: $(cat "$scratch/xvfb.log")"
cd "$here"
start_game "$scratch/game.log" "$command" || fail "no window titled Vortrel: $(cat "$scratch/game.log")"
# The title picture: more than a few colours in the middle of the screen.
screen() { import -window root -crop 640x480+192+144 +repage "$@"; }
colours=0
for _ in $(seq 100); do
  colours=$(screen -format '%k' info:)
  [ "$colours" -gt 16 ] && break
  sleep 0.2
done
[ "$colours" -gt 16 ] || fail "the title screen looks empty ($colours colours)"
sleep 0.5
screen "$scratch/title.png"
press() { xdotool keydown "$1"; sleep 0.2; xdotool keyup "$1"; }
xdotool windowfocus --sync "$window" 2>/dev/null || true
# F2 starts a game: the picture leaves the title.
press F2
changed=0
for _ in $(seq 50); do
  sleep 0.2
  screen "$scratch/game.png"
  # (compare prints large counts as 1.2e+05.)
  changed=$(compare -metric AE "$scratch/title.png" "$scratch/game.png" null: 2>&1 | awk '{ print int($1 + 0) }' || true)
  [ "$changed" -gt 10000 ] && break
done
[ "$changed" -gt 10000 ] || fail "F2 did not leave the title ($changed pixels changed)"
press Escape
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game" 2>/dev/null; then fail "Esc did not end the game"; fi
wait "$game" || fail "the game exited with status $?: $(cat "$scratch/game.log")"
game=""
kill "$xserver" 2>/dev/null || true
cd "$scratch"
[ -z "$(ls -A "$here")" ] || fail "the game wrote into the folder it started in: $(ls -A "$here")"
scores="$home/.local/share/vortrel/hscores.dat"
[ "$(od -An -c "$scores" | tr -s ' ')" = " 0 \r \n - 1 \r \n - 1 \r \n - 1 \r \n" ] ||
  fail "hscores.dat not read and written in the player's data folder: $(od -An -c "$scores")"

# Purged: the package is gone and so is every file it owned (folders that
# other packages share, such as /usr/share/icons, stay).
apt purge vortrel >"$scratch/apt.log" 2>&1 || {
  cat "$scratch/apt.log"
  fail "apt-get purge"
}
installed=0
[[ "$(state)" == "" || "$(state)" == *" not-installed" ]] || fail "after purge the package is $(state)"
while read -r path; do
  if [ -f "$path" ] || [ -L "$path" ]; then fail "left after purge: $path"; fi
done <"$scratch/owned"
for dir in /usr/libexec/vortrel /usr/share/vortrel /usr/share/doc/vortrel; do
  [ ! -e "$dir" ] || fail "left after purge: $dir"
done
echo "package check passed: $(basename "$deb"), $(wc -l <"$scratch/contents") entries, installed, played and purged"
