#!/usr/bin/env bash
# Builds every fuzz/*_fuzz.cpp with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviourSanitizer) and runs each for SECONDS seconds (default 60),
# seeded from the generated data folder. Prints each target's run count.
#   fuzz/run.sh [SECONDS [TARGET...]]     e.g. fuzz/run.sh 60 bmp_fuzz
# Working corpora grow in fuzz/corpus/<target>/; crashes, leaks and timeouts
# land in fuzz/out/<target>/ with each run's log beside them (both ignored by git).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build=$root/build-fuzz
data=$build/data

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$root"/fuzz/*_fuzz.cpp; do
    [ -e "$src" ] && targets+=("$(basename "$src" .cpp)")
  done
fi
for name in "${targets[@]}"; do
  if [ ! -f "$root/fuzz/$name.cpp" ]; then
    echo "no fuzz target fuzz/$name.cpp" >&2
    exit 1
  fi
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz/*_fuzz.cpp targets" >&2
  exit 1
fi

# The libraries get coverage instrumentation too, so the fuzzer is steered by
# the readers' branches and not only by the target's own.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DVORTREL_FUZZ=ON -DVORTREL_SANITIZE=ON \
  -DVORTREL_WITH_SDL=OFF -DVORTREL_TESTS=OFF -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
if ! cmake --build "$build" -j"$(nproc)" --target vortrel_data "${targets[@]}" >"$build/fuzz-build.log" 2>&1; then
  tail -n 40 "$build/fuzz-build.log" >&2
  exit 1
fi

# Samples for the readers of files that the generator does not write.
samples=$build/fuzz-samples
mkdir -p "$samples"
{
  for i in $(seq 0 255); do printf '\n%d %d %d %d' $((i * 7 % 256)) $((i * 3 % 256)) $((255 - i)) 4; done
} >"$samples/palette.txt"
printf '1200\r\n0\r\n35\r\n80\r\n' >"$samples/hscores.dat"
printf '# mine\nmode = 800x600\ndisplay = window\nwindow = 1000x700\nvolume = 7\nmute = off\nrumble = on\nfire = Z, LeftCtrl\nfire_toggle = on\npace = 75\npad_fire = A, RB\n' \
  >"$samples/settings"
printf -- '--window\0--mode\0800x600\0--scores=hscores.dat\0--play\0game.vrec' >"$samples/command-line"
printf '# from xdg-user-dirs-update\nXDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_PICTURES_DIR="$HOME/Pictures"\n' \
  >"$samples/user-dirs.dirs"

# Small BMP files of each depth the loader reads (the artwork is all 8-bit),
# and 8-bit ones with the longer info headers and a short colour table.
# Bytes are gathered as \xHH escapes and written by one printf.
escapes=""
put() {  # value byte-count: little-endian
  local value=$1 count=$2 byte
  for ((; count > 0; count--)); do
    printf -v byte '\\x%02x' $((value & 255))
    escapes+=$byte
    value=$((value >> 8))
  done
}
bmp_sample() {  # file width height bits [info-header-size [colours]]
  local width=$2 height=$3 bits=$4 info=${5:-40} colours=${6:-0} table=0 i
  [ "$bits" -eq 8 ] && table=$((colours > 0 ? colours * 4 : 1024))
  local image=$((width * height * bits / 8))
  escapes='BM'
  put $((14 + info + table + image)) 4; put 0 4; put $((14 + info + table)) 4
  put "$info" 4; put "$width" 4; put "$height" 4; put 1 2; put "$bits" 2; put 0 4; put "$image" 4; put 0 8
  put "$colours" 4; put 0 4
  for ((i = 40; i < info; i++)); do put $((i * 3 % 256)) 1; done  # masks, colour space
  for ((i = 0; i < table / 4; i++)); do put $((i | (255 - i) << 8 | (i * 5 % 256) << 16)) 4; done
  for ((i = 0; i < image; i++)); do put $(((i * 7 + i / 13) % 256)) 1; done
  printf "$escapes" >"$1"
}
bmp_sample "$samples/sample8.bmp" 32 16 8
bmp_sample "$samples/sample16.bmp" 16 16 16
bmp_sample "$samples/sample24.bmp" 16 8 24
bmp_sample "$samples/sample8v5.bmp" 32 16 8 124       # as image editors write them
bmp_sample "$samples/sample8v4short.bmp" 32 16 8 108 12  # a 12-colour table

# Which files seed a target, by the reader its name names.
seed_files() {
  shopt -s nullglob
  case "$1" in
    *bmp*) printf '%s\n' "$data"/*.bmp "$samples"/*.bmp ;;
    *wav* | *voc* | *sound*) printf '%s\n' "$data"/*.wav "$data"/*.voc ;;
    *pal*) printf '%s\n' "$samples/palette.txt" ;;
    *score*) printf '%s\n' "$samples/hscores.dat" ;;
    *recording*) printf '%s\n' "$root"/tests/replay/games/*.vrec ;;
    *settings*) printf '%s\n' "$samples/settings" ;;
    *user_dirs*) printf '%s\n' "$samples/user-dirs.dirs" ;;
    *command_line*) printf '%s\n' "$samples/command-line" ;;
    *) printf '%s\n' "$data"/* "$samples"/* ;;
  esac
}

status=0
for name in "${targets[@]}"; do
  corpus=$root/fuzz/corpus/$name
  out=$root/fuzz/out/$name
  mkdir -p "$corpus" "$out"
  seeds=0
  while IFS= read -r file; do
    [ -f "$file" ] || continue
    cp -n "$file" "$corpus/" && seeds=$((seeds + 1))
  done < <(seed_files "$name")
  log=$out/run.log
  echo "== $name: ${seconds}s, $seeds seed file(s), corpus $(find "$corpus" -type f | wc -l) file(s)"
  result=0
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} "$build/$name" "$corpus" -max_total_time="$seconds" \
    -print_final_stats=1 -artifact_prefix="$out/" >"$log" 2>&1 || result=$?
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true)
  runs=$(grep -E '^stat::number_of_executed_units:' "$log" | awk '{print $2}' || true)
  if [ "$result" -eq 0 ]; then
    echo "$name: ${runs:-?} runs, no finding"
    [ -n "$done_line" ] && echo "  $done_line"
  else
    status=1
    echo "$name: FINDING after ${runs:-?} runs (exit $result); see $log and $out/"
    grep -E 'ERROR: |SUMMARY: |runtime error' "$log" | head -n 5 | sed 's/^/  /' || true
  fi
done
exit $status
