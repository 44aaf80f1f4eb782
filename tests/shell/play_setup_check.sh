#!/usr/bin/env bash
# ./scripts/play.sh installs what building and playing need and none of the
# tests' tools: the group of scripts/setup.sh that play.sh asks for, with
# everything it pulls in, holds every program and library that a configure of
# the play build finds (compiler, make, CMake, pkg-config, SDL2, libpng, zlib,
# X11), and no test framework, browser, web toolchain, fuzzing compiler or
# virtual X server.
#   play_setup_check.sh <source folder>
set -euo pipefail
src=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

command -v dpkg-query >/dev/null && command -v apt-cache >/dev/null || { echo "not a Debian system"; exit 0; }
group=$(sed -n 's|^"\$root/scripts/setup.sh" \([a-z]*\)$|\1|p' "$src/scripts/play.sh")
[ -n "$group" ] || fail "play.sh does not name a group of setup.sh (it would install everything)"
packages=$("$src/scripts/setup.sh" --list "${group:-test}")
# Every installed package the group pulls in: what it depends on and what it
# recommends, as apt-get install takes both.
closure=$(apt-cache depends --recurse --installed --no-suggests --no-conflicts --no-breaks --no-replaces \
  --no-enhances $packages 2>/dev/null | grep -v '^ ' | sed 's/:.*//' | sort -u)

# What the play build really uses, as its configure finds it.
cmake -S "$src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DVORTREL_TESTS=OFF >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "the play build does not configure"; exit 1; }
used=("$(command -v cmake)")
for var in CMAKE_CXX_COMPILER CMAKE_C_COMPILER CMAKE_MAKE_PROGRAM PKG_CONFIG_EXECUTABLE SDL2_DIR \
  PNG_LIBRARY_RELEASE ZLIB_LIBRARY_RELEASE X11_X11_LIB X11_Xrandr_LIB; do
  value=$(sed -n "s/^$var:[A-Z]*=//p" "$work/build/CMakeCache.txt")
  [ -n "$value" ] && [ -e "$value" ] && used+=("$value")
done
[ "${#used[@]}" -ge 6 ] || fail "the configure found too little: ${used[*]}"
for path in "${used[@]}"; do
  # The package lists name a file as it was unpacked: the link, its target,
  # or the target without /usr (a merged /usr).
  target=$(realpath "$path")
  owners=$(for name in "$path" "$target" "${target#/usr}"; do dpkg -S "$name" 2>/dev/null || true; done |
    sed 's/: .*//' | tr ',' '\n' | sed 's/^ *//; s/:.*//' | sort -u)
  found=0
  for owner in $owners; do grep -qx "$owner" <<<"$closure" && found=1; done
  [ "$found" -eq 1 ] || fail "$path (from ${owners:-no package}) is not installed by setup.sh $group"
done

# None of the tests' tools.
for tool in libgtest-dev libgmock-dev libbenchmark-dev emscripten chromium nodejs npm clang xvfb openbox; do
  grep -qx "$tool" <<<"$closure" && fail "setup.sh $group installs $tool, which only the tests need"
done
[ "$status" -eq 0 ] && echo "setup.sh $group: $(echo $packages) ($(wc -l <<<"$closure") packages with what they pull in)"
exit $status
