#!/usr/bin/env bash
# The real SDL build losing its display: the X server ended (SIGTERM, as at a
# log-out) or killed (SIGKILL, as in a crash) on the title screen, in a game,
# in the pause and on the game-over screen. Each time the game must end
# within a second, saying the display was lost, with a nonzero status and no
# process of it left, and a best score reached by a scripted game before the
# loss must be in hscores.dat. Full screen on a bare server is the unmanaged
# window; the last cases run under a window manager. The game runs on a fixed
# clock (the preloaded library's time()), so the first scripted game of each
# case is played on the same field every run: one where it scores.
#   xvfb_display_lost.sh <vortrel executable> <data folder> TERM|KILL <fixed clock library>
set -euo pipefail
exe=$(realpath "$1")
data=$(realpath "$2")
signal=$3
fixed_clock=$(realpath "$4")
work=$(mktemp -d)
manager_pid=""
trap 'kill -KILL "${game:-}" "${xserver:-}" $manager_pid 2>/dev/null || true; rm -rf "$work"' EXIT

source "$(dirname "$0")/xvfb_server.sh"
export SDL_AUDIODRIVER=dummy
preload="$(asan_preload "$exe") $fixed_clock"

press() { xdotool keydown "$1"; sleep "${2:-0.15}"; xdotool keyup "$1"; sleep 0.15; }
# Orange pixels of the "GAME OVER" letters in the middle of the 1024x768 screen.
game_over_ink() {
  import -window root png:- 2>/dev/null | convert - -crop 420x70+302+205 +repage -fuzz 20% -fill white \
    -opaque '#ff9a30' -fill black +opaque white -format '%[fx:int(mean*w*h)]' info: 2>/dev/null || echo 0
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The scripted game: the hardest skill (F5) with the ship thrusting and
# firing into the rocks ends within seconds, on the fixed field with points.
lose_a_game() {
  press F5
  sleep 0.5
  xdotool keydown Up keydown Control_L
  local ink=0
  for _ in $(seq 150); do
    ink=$(game_over_ink)
    [ "$ink" -gt 2000 ] && break
    sleep 0.2
  done
  xdotool keyup Up keyup Control_L
  [ "$ink" -gt 2000 ]
}
# The best of skill 3 in hscores.dat (empty when there is none).
best_kept() { { tr -d '\r' <hscores.dat | sed -n 4p; } 2>/dev/null || true; }

failures=0
# case: where signal [manager]
run_case() {
  local where=$1 signal=$2 manager=${3:-none} run
  run=$work/$where-$signal-$manager
  mkdir -p "$run/config"
  cp "$data"/*.bmp "$data"/*.wav "$run"/
  fail() {
    echo "FAIL: $where, SIG$signal, $manager: $*"
    sed 's/^/  | /' "$run/game.log" 2>/dev/null || true
    failures=$((failures + 1))
  }
  start_xvfb 1024x768 "$run/xvfb.log" || { fail "no X server: $(cat "$run/xvfb.log")"; return; }
  manager_pid=""
  if [ "$manager" != none ]; then
    "$manager" >"$run/manager.log" 2>&1 &
    manager_pid=$!
    sleep 1
  fi
  cd "$run"
  XDG_CONFIG_HOME=$run/config start_game "$run/game.log" env LD_PRELOAD="$preload" "$exe" || true
  cd "$work"
  if [ -z "$window" ]; then
    fail "no window"
    kill -KILL "$game" "$xserver" $manager_pid 2>/dev/null || true
    return
  fi
  sleep 1
  # A best reached first: games until one scores (each saved as it ends).
  local best="" games=0
  while [ "${best:-0}" -le 0 ] && [ $games -lt 6 ]; do
    games=$((games + 1))
    lose_a_game || break
    press space
    sleep 0.5
    best=$(cd "$run" && best_kept)
  done
  if [ "${best:-0}" -le 0 ]; then
    fail "no scripted game scored in $games games"
    kill -KILL "$game" "$xserver" $manager_pid 2>/dev/null || true
    return
  fi
  # Every best is written as its game ends; losing the display must keep it
  # (and a game under way counts as ended, which the web build's leaving the
  # page tests with points of its own).
  case $where in
    game)
      press F2
      sleep 1
      ;;
    pause)
      press F2
      sleep 1
      press p
      sleep 0.3
      ;;
    game-over) lose_a_game || fail "the last scripted game never ended" ;;
  esac
  local children
  children=$(pgrep -P "$game" || true)
  local killed_at
  killed_at=$(now_ms)
  kill -s "$signal" "$xserver"
  local ended=0
  for _ in $(seq 250); do
    kill -0 "$game" 2>/dev/null || { ended=1; break; }
    sleep 0.02
  done
  local took=$(($(now_ms) - killed_at))
  kill -KILL $manager_pid 2>/dev/null || true
  if [ "$ended" -ne 1 ]; then
    fail "still running 5 s after the X server was killed"
    kill -KILL "$game" "$xserver" 2>/dev/null || true
    return
  fi
  local status=0
  wait "$game" 2>/dev/null || status=$?
  wait "$xserver" 2>/dev/null || true
  local left=""
  for child in $children; do kill -0 "$child" 2>/dev/null && left="$left $child"; done
  local kept
  kept=$(cd "$run" && best_kept)
  if [ "$took" -gt 1000 ]; then fail "ended $took ms after the X server was killed"; fi
  if [ "$status" -eq 0 ]; then fail "exit status 0"; fi
  if ! grep -q "display was lost" "$run/game.log"; then fail "no line saying the display was lost"; fi
  if [ -n "$left" ]; then fail "processes left:$left"; fi
  if [ -z "$kept" ] || [ "$kept" -lt "$best" ]; then fail "hscores.dat lost the best $best (${kept:-missing})"; fi
  echo "$where, SIG$signal, $manager: ended in $took ms, status $status, best $best (game $games) kept as $kept"
}

for where in title game pause game-over; do run_case "$where" "$signal"; done
for manager in openbox twm; do
  if command -v "$manager" >/dev/null; then
    if [ "$signal" = TERM ]; then run_case game "$signal" "$manager"; else run_case game-over "$signal" "$manager"; fi
    break
  fi
done
exit $((failures > 0))
