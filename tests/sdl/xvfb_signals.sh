#!/usr/bin/env bash
# The real SDL build on a virtual X server, ended by each of the signals that
# ask a program to end (a closed terminal's SIGHUP, kill's SIGTERM, Ctrl+C's
# SIGINT), once on the title screen and once in a game: each must end it as
# Esc does, with status 0 and the best scores written.
#   xvfb_signals.sh <vortrel executable> <data folder>
set -euo pipefail
exe=$(realpath "$1")
data=$2
work=$(mktemp -d)
trap 'kill "${game:-}" "${xserver:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

source "$(dirname "$0")/xvfb_server.sh"
start_xvfb 1024x768 "$work/xvfb.log" || { echo "no X server: $(cat "$work/xvfb.log")"; exit 1; }
export SDL_AUDIODRIVER=dummy
preload=$(asan_preload "$exe")

failures=0
for signal in HUP TERM INT; do
  for where in title game; do
    run=$work/$signal-$where
    mkdir -p "$run"
    cp "$data"/*.bmp "$data"/*.wav "$run"/
    cd "$run"
    start_game "$run/game.log" env LD_PRELOAD="$preload" "$exe" || true
    cd "$work"
    if [ -z "$window" ]; then
      echo "SIG$signal on the $where: no window: $(cat "$run/game.log")"
      failures=$((failures + 1))
      kill -KILL "$game" 2>/dev/null || true
      continue
    fi
    sleep 1
    if [ "$where" = game ]; then
      xdotool keydown F2
      sleep 0.2
      xdotool keyup F2
      sleep 0.5
    fi
    kill -s "$signal" "$game"
    for _ in $(seq 200); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$game" 2>/dev/null; then
      echo "SIG$signal on the $where: still running after 20 s"
      kill -KILL "$game"
      failures=$((failures + 1))
      continue
    fi
    status=0
    wait "$game" || status=$?
    scores=$(od -An -c "$run/hscores.dat" 2>/dev/null | tr -s ' ' || true)
    if [ "$status" -ne 0 ] || [ "$scores" != " 0 \r \n 0 \r \n 0 \r \n 0 \r \n" ]; then
      echo "SIG$signal on the $where: exit status $status, hscores.dat:${scores:- missing}"
      cat "$run/game.log"
      failures=$((failures + 1))
    else
      echo "SIG$signal on the $where: status 0, scores saved"
    fi
  done
done
exit $((failures > 0))
