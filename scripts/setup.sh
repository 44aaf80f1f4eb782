#!/usr/bin/env bash
# Installs what building and playing (`setup.sh play`) or also testing
# (`setup.sh test`, the default) need on Debian, using sudo when not root.
# Packages already present are left alone. One group per line, each saying
# what needs it. `setup.sh --list GROUP` only prints the group's packages.
set -euo pipefail
list=0
if [ "${1:-}" = --list ]; then
  list=1
  shift
fi
group=${1:-test}
play=(
  cmake g++ make pkg-config libsdl2-dev                    # build and play
  libpng-dev                                               # the screenshot key's PNG files
)
test=(
  libgtest-dev libgmock-dev libbenchmark-dev               # tests and benchmarks
  xvfb xauth xdotool x11-apps x11-utils imagemagick sox    # the real build under a virtual X server
  appstream desktop-file-utils groff-base man-db           # the install check: metainfo, desktop entry, manual page
  dpkg-dev lintian                                         # the Debian package: dpkg-shlibdeps, dpkg-buildflags, its check
  clang libclang-rt-14-dev                                 # the fuzz targets (libFuzzer and its sanitizers)
  emscripten node-acorn chromium                           # the web build and its test in headless Chromium
  openbox twm jwm fluxbox icewm i3                         # the display test under window managers old and new, tiling too
  pulseaudio pulseaudio-utils                              # the sound test: a sound server stopped and started again
  g++-mingw-w64-x86-64 wine64 nsis libxdamage-dev          # the Windows build, its installer, its test under Wine, its pace bench
)
case $group in
  play) packages=("${play[@]}") ;;
  test)
    packages=("${play[@]}" "${test[@]}")
    # The web test installs its browser driver with npm; Debian's nodejs
    # comes without it (other builds of node bring their own).
    command -v npm >/dev/null 2>&1 || packages+=(npm)
    ;;
  *)
    echo "usage: $0 [play|test]" >&2
    exit 2
    ;;
esac
if [ "$list" -eq 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
