# Sourced by the scripts that run the real build under a virtual X server.

# start_xvfb WIDTHxHEIGHT[xDEPTH] LOG: starts Xvfb (24 bits of colour unless
# told) on a display number that the
# server picks itself (-displayfd), so two runs on one machine never meet on
# one display; waits until it answers, exports DISPLAY and sets `xserver` to
# its process id. Returns 1 when no server came up within 20 s. The server
# keeps its state when its last client leaves (as a desktop's server does),
# so what a client left on the root stays there.
start_xvfb() {
  local size=$1 log=$2 numberfile number=""
  [[ $size == *x*x* ]] || size=${size}x24
  numberfile=$(mktemp)
  Xvfb -displayfd 3 -noreset -screen 0 "$size" -nolisten tcp 3>"$numberfile" >"$log" 2>&1 &
  xserver=$!
  for _ in $(seq 200); do
    number=$(tr -dc 0-9 <"$numberfile")
    [ -n "$number" ] && break
    kill -0 "$xserver" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$numberfile"
  [ -n "$number" ] || return 1
  export DISPLAY=":$number"
  for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# asan_preload EXECUTABLE: what LD_PRELOAD must hold for the real build.
# Under AddressSanitizer the leak check runs after SDL_Quit has unloaded
# Mesa's software GL driver, whose globals still point at what it allocated:
# that memory would read as leaked. Preloading the driver (after the
# sanitizer's runtime, which must come first) keeps it mapped, so the check
# sees it as reachable. Empty for an ordinary build.
asan_preload() {
  local runtime driver
  runtime=$(ldd "$1" | awk '/libasan/ { print $3 }')
  driver=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -1 || true)
  if [ -n "$runtime" ] && [ -n "$driver" ]; then echo "$runtime $driver"; fi
}

# wait_for_window: waits up to 20 s (the sanitizer build starts slowly on a
# loaded machine) for the game's window, titled "Vortrel", and sets `window`
# to its id. Returns 1 when none appeared.
wait_for_window() {
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --name '^Vortrel$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && return 0
    [ -n "${game:-}" ] && ! kill -0 "$game" 2>/dev/null && return 1  # the game ended
    sleep 0.1
  done
  return 1
}

# start_game LOG COMMAND...: starts the game in the background (`game` is its
# process id, its output goes to LOG) and waits for its window as
# wait_for_window does. A loaded X server now and then refuses a first
# connection: a game that ends saying it found no display is started once
# more. Returns 1 when no window appeared.
start_game() {
  local log=$1
  shift
  for _ in 1 2; do
    "$@" >"$log" 2>&1 &
    game=$!
    wait_for_window && return 0
    kill -0 "$game" 2>/dev/null && return 1
    wait "$game" 2>/dev/null || true
    grep -q "no display" "$log" || return 1
    echo "  the game found no display; started again"
  done
  return 1
}
