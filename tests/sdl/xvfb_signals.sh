#!/usr/bin/env bash
# The real SDL build on a virtual X server, ended by each of the signals that
# ask a program to end (a closed terminal's SIGHUP, kill's SIGTERM, Ctrl+C's
# SIGINT), once on the title screen and once in a game: each must end it as
# Esc does, with status 0 and the player's best scores intact. Then the ways
# they come in practice, in a game: a kill repeated 2 ms later, a terminal
# window closed on the game (two hangups a millisecond apart), and the same
# under nohup, where the hangup is ignored and a later kill ends the game.
#   xvfb_signals.sh <vortrel executable> <data folder>
set -euo pipefail
exe=$(realpath "$1")
data=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'kill "${game:-}" "${xserver:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

source "$here/xvfb_server.sh"
start_xvfb 1024x768 "$work/xvfb.log" || { echo "no X server: $(cat "$work/xvfb.log")"; exit 1; }
export SDL_AUDIODRIVER=dummy
export XDG_CONFIG_HOME=$work/config
preload=$(asan_preload "$exe")
kept=" 7 \r \n 8 \r \n 9 \r \n 1 0 \r \n"
with_sigint='import os, signal, sys; signal.signal(signal.SIGINT, signal.SIG_DFL); os.execvp(sys.argv[1], sys.argv[1:])'

failures=0
# run_case HOW WHERE: HOW is a signal name, TERM-twice, pty or nohup-pty.
run_case() {
  local how=$1 where=$2 run=$work/$1-$2 status=0 scores
  mkdir -p "$run"
  cp "$data"/*.bmp "$data"/*.wav "$run"/
  printf '7\r\n8\r\n9\r\n10\r\n' >"$run/hscores.dat"
  cd "$run"
  case $how in
    pty) start_game "$run/game.log" python3 "$here/pty_hangup.py" "$run/go" env LD_PRELOAD="$preload" "$exe" || true ;;
    nohup-pty)
      start_game "$run/game.log" python3 "$here/pty_hangup.py" "$run/go" nohup env LD_PRELOAD="$preload" "$exe" || true ;;
    # A script's background job starts with SIGINT ignored (and the game keeps
    # it so); Ctrl+C reaches a game in a terminal's foreground, where it is not.
    *) start_game "$run/game.log" python3 -c "$with_sigint" env LD_PRELOAD="$preload" "$exe" || true ;;
  esac
  cd "$work"
  if [ -z "$window" ]; then
    echo "$how on the $where: no window: $(cat "$run/game.log")"
    failures=$((failures + 1))
    kill -KILL "$game" 2>/dev/null || true
    return
  fi
  sleep 1
  if [ "$where" = game ]; then
    xdotool keydown F2
    sleep 0.2
    xdotool keyup F2
    sleep 0.5
  fi
  case $how in
    TERM-twice) kill -TERM "$game"; sleep 0.002; kill -TERM "$game" ;;
    pty) touch "$run/go" ;;
    nohup-pty)
      touch "$run/go"
      sleep 1.5
      if ! kill -0 "$(cat "$run/go.pid")" 2>/dev/null || ! xdotool search --name '^Vortrel$' >/dev/null 2>&1; then
        echo "$how on the $where: the hangup ended a game started under nohup"
        failures=$((failures + 1))
      fi
      kill -TERM "$(cat "$run/go.pid")" ;;
    *) kill -s "$how" "$game" ;;
  esac
  for _ in $(seq 200); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$game" 2>/dev/null; then
    echo "$how on the $where: still running after 20 s"
    kill -KILL "$game"
    failures=$((failures + 1))
    return
  fi
  wait "$game" || status=$?
  scores=$(od -An -c "$run/hscores.dat" 2>/dev/null | tr -s ' ' || true)
  if [ "$status" -ne 0 ] || [ "$scores" != "$kept" ]; then
    echo "$how on the $where: exit status $status, hscores.dat:${scores:- missing}"
    cat "$run/game.log"
    failures=$((failures + 1))
  else
    echo "$how on the $where: status 0, scores kept"
  fi
}

for signal in HUP TERM INT; do
  for where in title game; do run_case "$signal" "$where"; done
done
for how in TERM-twice pty nohup-pty; do run_case "$how" game; done
exit $((failures > 0))
