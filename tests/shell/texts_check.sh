#!/usr/bin/env bash
# What the program says of itself agrees with what the README and the manual
# page say: the same options in --help, in the README's option list and in
# the manual's OPTIONS section; --record records the first game everywhere;
# and without a display a refused --mode names no desktop mode (there is none
# to name) after saying there is no display.
#   texts_check.sh <vortrel executable> <source folder>
set -euo pipefail
exe=$1
src=$2
status=0
fail() { echo "FAIL: $*"; status=1; }

help=$("$exe" --help)
help_options=$(grep -oE '^  --[a-z-]+' <<<"$help" | tr -d ' ' | sort -u)
[ -n "$help_options" ] || fail "--help lists no options"
# The README's list: the indented lines after "Options, which win over".
readme_options=$(awk '/^Options, which win over/ { on = 1; next } on && /^[^ ]/ { exit } on' "$src/README.md" |
  grep -oE '^    --[a-z-]+(, --[a-z-]+)*' | grep -oE -- '--[a-z-]+' | sort -u)
# The manual's OPTIONS section: each .B or .BI line that names an option.
manual_options=$(awk '/^\.SH OPTIONS/ { on = 1; next } on && /^\.SH/ { exit } on' "$src/install/vortrel.6" |
  grep -E '^\.BI? \\-\\-' | grep -oE '\\-\\-[a-z-]+' | head -100 | sed 's/\\//g' | sort -u)
for list in readme manual; do
  options=${list}_options
  extra=$(comm -13 <(echo "$help_options") <(echo "${!options}"))
  missing=$(comm -23 <(echo "$help_options") <(echo "${!options}"))
  [ -z "$missing" ] || fail "$list lacks $(echo $missing)"
  [ -z "$extra" ] || fail "$list names $(echo $extra), which --help does not know"
done

# --record keeps the first game only: --help, README and manual say so.
grep -qE -- '--record FILE +record the first game' <<<"$help" || fail "--help: --record $(grep -- --record <<<"$help")"
grep -qE -- '--record FILE +record the first game' "$src/README.md" || fail "README: --record is not the first game"
awk '/\\-\\-record/ { getline; print }' "$src/install/vortrel.6" | grep -q "first game" ||
  fail "manual: --record is not the first game"

# No display: one story, not "no display" and then a desktop's size.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
code=0
env -u DISPLAY -u WAYLAND_DISPLAY "$exe" --mode 123x45 >/dev/null 2>"$out" || code=$?
[ "$code" -eq 2 ] || fail "--mode 123x45 without a display: status $code"
grep -q "not offered" "$out" || fail "--mode 123x45 without a display: no refusal: $(cat "$out")"
grep -qi "no display" "$out" || fail "--mode 123x45 without a display: no word of the display: $(cat "$out")"
if grep -qE "desktop's [0-9]+x[0-9]+" "$out"; then
  fail "--mode 123x45 without a display offers a desktop mode: $(grep "desktop's" "$out")"
fi

[ "$status" -eq 0 ] && echo "the texts agree: $(echo $help_options)"
exit $status
