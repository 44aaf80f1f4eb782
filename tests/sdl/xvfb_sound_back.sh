#!/usr/bin/env bash
# The real SDL build playing through a real sound server (PulseAudio, on a
# null sink whose monitor is recorded): shots are heard; the server is
# stopped (the game says once that the sound was lost and plays on), started
# again (the game says once that the sound is back) and a shot is heard
# again. No sound card here, and the drivers that would need one are never
# tried: no ALSA chatter on standard error. Last, the sound server and the X
# server both go at once in a game: the game still ends within a second,
# saying the display was lost.
#   xvfb_sound_back.sh <vortrel executable> <data folder>
set -euo pipefail
exe=$(realpath "$1")
data=$(realpath "$2")
work=$(mktemp -d)
trap 'kill -KILL "${game:-}" "${pulse:-}" 2>/dev/null || true; kill "${xserver:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  sed 's/^/  | /' "$work/game.log" 2>/dev/null || true
  exit 1
}

# A server of this test's own, on a socket in its folder; nothing may start
# another behind its back.
export HOME=$work XDG_RUNTIME_DIR=$work/runtime PULSE_SERVER=unix:$work/pulse.sock
export PULSE_CLIENTCONFIG=$work/client.conf XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_RUNTIME_DIR" "$work/config"
chmod 700 "$XDG_RUNTIME_DIR"
echo "autospawn = no" >"$PULSE_CLIENTCONFIG"
start_pulse() {
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    -L "module-native-protocol-unix socket=$work/pulse.sock auth-anonymous=1" \
    -L "module-null-sink sink_name=vortrel_test" --log-target=stderr >>"$work/pulse.log" 2>&1 &
  pulse=$!
  for _ in $(seq 100); do
    pactl list short sinks 2>/dev/null | grep -q vortrel_test && return 0
    sleep 0.1
  done
  return 1
}

# The loudest sample the sink played while `seconds` of shots were fired.
record_shots() {
  local name=$1 seconds=$2
  parec -d vortrel_test.monitor --raw --format=s16le --rate=44100 --channels=2 >"$work/$name.raw" &
  local recorder=$!
  sleep 0.3
  local end=$((SECONDS + seconds))
  while [ $SECONDS -lt $end ]; do
    xdotool keydown Control_L
    sleep 0.25
    xdotool keyup Control_L
    sleep 0.25
  done
  sleep 0.3
  kill "$recorder" 2>/dev/null || true
  wait "$recorder" 2>/dev/null || true
  sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/$name.raw" -n stat 2>&1 |
    awk '/Maximum amplitude/ { printf "%d", $3 * 32768 }'
}

source "$(dirname "$0")/xvfb_server.sh"
start_xvfb 1024x768 "$work/xvfb.log" || fail "no X server: $(cat "$work/xvfb.log")"
start_pulse || fail "no sound server: $(cat "$work/pulse.log")"
cp "$data"/*.bmp "$data"/*.wav "$work"/
cd "$work"
unset SDL_AUDIODRIVER
start_game "$work/game.log" env LD_PRELOAD="$(asan_preload "$exe")" "$exe" || fail "no window"
sleep 1
xdotool key F2
sleep 1

before=$(record_shots before 2)
[ "${before:-0}" -gt 1000 ] || fail "no shot heard through the sound server (peak ${before:-none})"

kill -TERM "$pulse"
wait "$pulse" 2>/dev/null || true
for _ in $(seq 100); do grep -q "sound .*went away" "$work/game.log" && break; sleep 0.1; done
grep -q "sound .*went away" "$work/game.log" || fail "nothing said when the sound server stopped"
sleep 4  # tries made meanwhile find no server
kill -0 "$game" 2>/dev/null || fail "the game ended with the sound server"

start_pulse || fail "no sound server the second time: $(cat "$work/pulse.log")"
for _ in $(seq 150); do grep -q "sound is back" "$work/game.log" && break; sleep 0.1; done
grep -q "sound is back" "$work/game.log" || fail "the sound did not come back within 15 s"
sleep 0.5
after=$(record_shots after 2)
[ "${after:-0}" -gt 1000 ] || fail "no shot heard after the sound server came back (peak ${after:-none})"

xdotool key Escape
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "Esc did not end the program"
status=0
wait "$game" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
[ "$(grep -c "went away" "$work/game.log")" -eq 1 ] || fail "the loss said more than once"
[ "$(grep -c "sound is back" "$work/game.log")" -eq 1 ] || fail "the return said more than once"
if grep -q "ALSA lib" "$work/game.log"; then fail "ALSA's messages on standard error"; fi

# Both servers gone at once.
start_game "$work/game2.log" env LD_PRELOAD="$(asan_preload "$exe")" "$exe" || fail "no window the second time"
sleep 1
xdotool key F2
sleep 1
killed_at=$(($(date +%s%N) / 1000000))
kill -KILL "$pulse" "$xserver"
for _ in $(seq 250); do kill -0 "$game" 2>/dev/null || break; sleep 0.02; done
took=$(($(date +%s%N) / 1000000 - killed_at))
kill -0 "$game" 2>/dev/null && fail "still running 5 s after both servers were killed"
status=0
wait "$game" || status=$?
[ "$status" -ne 0 ] && grep -q "display was lost" "$work/game2.log" || fail "status $status: $(cat "$work/game2.log")"
[ "$took" -le 1000 ] || fail "ended $took ms after both servers were killed"
echo "shots peaked at $before before the server stopped, $after after it came back;" \
  "both servers killed: ended in $took ms"
cat "$work/game.log" "$work/game2.log"
