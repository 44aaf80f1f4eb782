#!/usr/bin/env bash
# Makes the Debian package vortrel_<version>_<arch>.deb: a build with
# Debian's own compiler flags (dpkg-buildflags), installed under /usr into a
# staging folder as `cmake --install` lays it out (install/CMakeLists.txt),
# then given what Debian asks of a package: the manual page compressed, the
# licence as a machine-readable copyright file, a changelog, the library
# dependencies found by dpkg-shlibdeps, md5sums, files owned by root.
#
#   scripts/package.sh [output-dir]      (default: the tree root)
#
# The build is kept in build-package/ (VORTREL_PACKAGE_BUILD names another);
# JOBS sets the build's parallelism. install/check_package.sh installs the
# package, plays it and removes it again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root}" && cd "${1:-$root}" && pwd)
build=${VORTREL_PACKAGE_BUILD:-$root/build-package}
jobs=${JOBS:-$(nproc)}
umask 022

# The hardening flags Debian builds its own packages with; the source paths
# recorded for the debugger are made relative to the tree.
flags() { (cd "$root" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
# Debian keeps a game's command in /usr/games.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
  -DVORTREL_TESTS=OFF -DVORTREL_BENCH=OFF -DVORTREL_FUZZ=OFF \
  -DCMAKE_C_FLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null

version=$(sed -n 's/^#define VORTREL_VERSION "\(.*\)"$/\1/p' "$build/generated/vortrel_version.h")
[ -n "$version" ] || { echo "no version in $build/generated/vortrel_version.h" >&2; exit 1; }
arch=$(dpkg --print-architecture)
deb="$out/vortrel_${version}_${arch}.deb"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
pkg="$stage/root"
DESTDIR="$pkg" cmake --install "$build" --prefix /usr >/dev/null
# Stripped as Debian's packaging tools strip: symbols and the compiler's notes.
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$pkg/usr/libexec/vortrel/vortrel"
doc="$pkg/usr/share/doc/vortrel"

gzip -9n "$pkg/usr/share/man/man6/vortrel.6"

# The licence in Debian's copyright format: the MIT text itself (Debian calls
# this licence "Expat"), each line indented, blank lines as " .".
{
  cat <<EOF
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Vortrel
Upstream-Contact: The Vortrel developers
Comment: Every artwork and sound file is generated from the source at build time.

Files: *
Copyright: 2026 The Vortrel developers
License: Expat
EOF
  sed -n '/^Permission is hereby granted/,$p' "$root/LICENSE" | sed 's/^$/./; s/^/ /'
} >"$doc/copyright"
rm "$doc/LICENSE"

# A package built from the project's own tree (no separate upstream release)
# keeps one changelog, in Debian's format: this version's notes from
# CHANGELOG.md.
date=$(sed -n 's/^## *'"${version//./\\.}"' *(\([0-9-]*\)).*/\1/p' "$root/CHANGELOG.md")
[ -n "$date" ] || { echo "CHANGELOG.md has no entry for $version" >&2; exit 1; }
{
  echo "vortrel ($version) unstable; urgency=medium"
  # Each paragraph or "- " item of the Markdown joined into one line, then
  # wrapped to Debian's 80 columns: items as "  * ", the rest as "  ".
  sed -n '/^## *'"${version//./\\.}"' /,/^## /{/^## /d;p}' "$root/CHANGELOG.md" | tr -d '`' |
    awk 'function flush() { if (text != "") print lead "\t" text; text = "" }
         /^$/ { flush(); next }
         /^- / { flush(); lead = "item"; text = substr($0, 3); next }
         /^  / && lead == "item" && text != "" { sub(/^ +/, ""); text = text " " $0; next }
         { flush(); lead = "text"; text = $0; flush() }
         END { flush() }' |
    while IFS=$'\t' read -r lead text; do
      if [ "$lead" = item ]; then
        fold -s -w 74 <<<"$text" | sed -e 's/ *$//' -e '1s/^/  * /' -e '2,$s/^/    /'
      else
        echo
        fold -s -w 76 <<<"$text" | sed -e 's/ *$//' -e 's/^/  /'
      fi
    done
  echo
  echo " -- The Vortrel developers <developers@vortrel.invalid>  $(date -R -u -d "$date 12:00")"
} | gzip -9n >"$doc/changelog.gz"

# lintian finds nothing to say of the package today (pedantic and
# informational tags included). A tag that does not apply would go in
# install/debian/lintian-overrides, each with its reason in a comment.
overrides="$root/install/debian/lintian-overrides"
if [ -f "$overrides" ]; then
  install -D -m 644 "$overrides" "$pkg/usr/share/lintian/overrides/vortrel"
fi

# dpkg-shlibdeps reads a source package's control file: a minimal one.
mkdir -p "$stage/src/debian" "$pkg/DEBIAN"
printf 'Source: vortrel\n\nPackage: vortrel\nArchitecture: any\n' >"$stage/src/debian/control"
depends=$(cd "$stage/src" && dpkg-shlibdeps -O -e"$pkg/usr/libexec/vortrel/vortrel" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "dpkg-shlibdeps found no dependencies" >&2; exit 1; }

size=$(du -sk --exclude=DEBIAN "$pkg" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@DEPENDS@/$depends/" -e "s/@SIZE@/$size/" \
  "$root/install/debian/control.in" >"$pkg/DEBIAN/control"
(cd "$pkg" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$pkg/DEBIAN/md5sums"
chmod 644 "$pkg/DEBIAN/control" "$pkg/DEBIAN/md5sums"

dpkg-deb --root-owner-group -Zxz --build "$pkg" "$deb" >/dev/null
echo "$deb"
