#!/usr/bin/env bash
# What the real build costs a player: the processor time of the whole process
# (every thread) and of its main thread, read from /proc, on a virtual X
# server of 1920 x 1080 (the desktop mode is then 1920 x 1080), while xdotool
# drives it through four phases (two runs of the program):
#   title     the title screen, untouched;
#   about     the controls screen (F1);
#   game      a game at the first skill (F2) with turn, thrust and fire held;
#   pause     that game paused (P);
#   game-over the field running on behind the game-over picture (hardest
#             skill, ship lost by ramming rocks).
# For each phase: % of one core, processor ms per frame (a game frame, counted
# from the presents, or for the still screens one pass of their loop: the
# title loop's at the display's 60 Hz, the pause's 30 ms) and, where pictures reach the screen, the pace between
# them (mean, 99th percentile and worst interval between SDL_RenderPresent
# calls, taken by the present_times preload library).
# Goals: in a game under 10 % of one core on the software path
# (SDL_RENDER_DRIVER=software); the title and the other still screens under
# 3 %; the pace one frame per 30 ms, mean within 1 %, 99th percentile within
# 2 ms.
#   cpu_per_frame.sh <vortrel> <data folder> <libpresent_times.so> [renderer...]
# Renderers are SDL_RENDER_DRIVER values, "default" (SDL or the host chooses)
# or "framebuffer" (the software renderer straight onto the X11 window's
# framebuffer: SDL_FRAMEBUFFER_ACCELERATION=0; otherwise SDL's software
# renderer may still hand its pixels to OpenGL). Without any, "software". Seconds per phase: CPU_BENCH_SECONDS (default 10).
# Each renderer runs in every motion of CPU_BENCH_MOTIONS (default "original
# smooth"; --motion): in smooth motion a game's "ms/frame" is per present, one
# per refresh of the virtual display (60 a second: it reports no rate).
set -euo pipefail
exe=$(realpath "$1")
data=$(realpath "$2")
shim=$(realpath "$3")
shift 3
renderers=("$@")
[ ${#renderers[@]} -gt 0 ] || renderers=(software)
seconds=${CPU_BENCH_SECONDS:-10}
work=$(mktemp -d)
trap 'kill "${game:-}" "${xserver:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$data"/*.bmp "$data"/*.wav "$work"/
export XDG_CONFIG_HOME=$work/config  # never the player's own settings

source "$(dirname "$0")/../tests/sdl/xvfb_server.sh"
start_xvfb 1920x1080 "$work/xvfb.log" || { echo "no X server: $(cat "$work/xvfb.log")"; exit 1; }

hz=$(getconf CLK_TCK)
# utime + stime in clock ticks of a /proc stat file (the command name may
# hold spaces, so fields are counted after its closing parenthesis).
ticks() { sed 's/^.*) //' "$1" | awk '{ print $12 + $13 }'; }
now() { date +%s.%N; }

# measure <phase> <frame ms>: samples the process and its main thread over
# $seconds and prints one line; presents come from the log written at exit,
# so the window is remembered and the pace is worked out at the end.
measure() {
  local phase=$1 frame_ms=$2
  local p0 t0 w0 p1 t1 w1
  p0=$(ticks /proc/$game/stat)
  t0=$(ticks /proc/$game/task/$game/stat)
  w0=$(now)
  sleep "$seconds"
  p1=$(ticks /proc/$game/stat)
  t1=$(ticks /proc/$game/task/$game/stat)
  w1=$(now)
  echo "$phase $w0 $w1 $((p1 - p0)) $((t1 - t0)) $frame_ms" >>"$work/phases"
}

# start: runs the program in the work folder with the renderer of $renderer.
start() {
  local env_renderer=()
  case $renderer in
    default) ;;
    framebuffer) env_renderer=(SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0) ;;
    *) env_renderer=(SDL_RENDER_DRIVER="$renderer") ;;
  esac
  rm -f "$work/presents"
  (cd "$work" && exec env "${env_renderer[@]}" LD_PRELOAD="$shim" VORTREL_PRESENT_LOG="$work/presents" \
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$exe" --motion "$motion" >"$work/game.log" 2>&1) &
  game=$!
  wait_for_window || { echo "no window titled Vortrel"; cat "$work/game.log"; exit 1; }
  sleep 2  # start-up done, the title on screen
}

# finish: Esc ends the program; its presents join the log of this renderer.
finish() {
  xdotool key Escape
  for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  wait "$game" || { echo "exit status $?"; cat "$work/game.log"; exit 1; }
  game=""
  cat "$work/presents" >>"$work/all_presents"
}

# shot <name>: a screenshot for looking at, when CPU_BENCH_SHOTS names a folder.
shot() { [ -z "${CPU_BENCH_SHOTS:-}" ] || import -window root "$CPU_BENCH_SHOTS/$renderer-$motion-$1.png"; }

read -r -a motions <<<"${CPU_BENCH_MOTIONS:-original smooth}"
for renderer in "${renderers[@]}"; do
for motion in "${motions[@]}"; do
  : >"$work/phases"
  : >"$work/all_presents"

  start
  shot title
  measure title 16.667
  xdotool key F1
  sleep 1
  shot about
  measure about 16.667
  xdotool key space
  sleep 1
  xdotool key F2
  sleep 1
  xdotool keydown Right keydown Up keydown Control_L
  shot game
  measure game 30
  xdotool keyup Right keyup Up keyup Control_L
  # P pauses the game: a still picture under the pause banner.
  xdotool key p
  sleep 1
  shot pause
  measure pause 30
  xdotool key p
  sleep 0.5
  finish

  # The hardest skill has no spare ship: ramming rocks at full thrust ends
  # the game, and the field keeps running behind the game-over picture.
  start
  xdotool key F5
  sleep 1
  xdotool keydown Up keydown Right
  sleep 15
  xdotool keyup Up keyup Right
  sleep 2
  shot game-over
  measure game-over 30
  finish

  echo "renderer $renderer, motion $motion, 1920 x 1080 desktop, $seconds s per phase, $(nproc) cores"
  printf '  %-10s %8s %8s %10s %8s %9s %9s %9s\n' phase "process" "main" "ms/frame" presents "mean ms" "p99 ms" "worst ms"
  while read -r phase w0 w1 process main frame_ms; do
    awk -v w0="$w0" -v w1="$w1" -v p="$process" -v t="$main" -v hz="$hz" -v fms="$frame_ms" -v phase="$phase" '
      $1 >= w0 && $1 <= w1 { times[n++] = $1 }
      END {
        wall = w1 - w0
        cpu = p / hz
        frames = wall * 1000 / fms
        if ((phase == "game" || phase == "game-over") && n > 0) frames = n
        m = 0
        for (i = 1; i < n; i++) { d[m++] = (times[i] - times[i - 1]) * 1000; sum += d[m - 1] }
        if (m > 0) {
          # insertion sort: a few hundred intervals
          for (i = 1; i < m; i++) { v = d[i]; j = i - 1; while (j >= 0 && d[j] > v) { d[j + 1] = d[j]; j-- } d[j + 1] = v }
          k = int(0.99 * (m - 1) + 0.5)
          pace = sprintf("%9.2f %9.2f %9.2f", sum / m, d[k], d[m - 1])
        } else pace = sprintf("%9s %9s %9s", "-", "-", "-")
        printf "  %-10s %7.1f%% %7.1f%% %10.3f %8d %s\n", phase, 100 * cpu / wall, 100 * t / hz / wall, cpu * 1000 / frames, n, pace
      }' "$work/all_presents"
  done <"$work/phases"
done
done
