#!/usr/bin/env bash
# Whole-process figures of the game on a virtual X screen (Xvfb 1024 x 768 with openbox):
#   - time from the start of the program to its first presented frame, with the phases of
#     the start-up (libraries loaded, SDL started, window, renderer);
#   - peak resident memory (GNU time's "Maximum resident set size");
#   - CPU used over 30 seconds of a running match in a window, by the game and by the X server.
#
#   tools/measure.sh [BUILD] [RUNS]        (defaults: build, 5)
#
# Builds the game in BUILD (an existing configuration is kept) and the probe
# tools/preload/present_probe.cpp beside it, a preloaded library that writes the time of
# each step to a file. Each run then starts the game with an empty XDG_DATA_HOME under
# /usr/bin/time -v, waits for the first presented frame, clicks to start a match, switches
# to a window with Alt+Enter, lets 2 s settle, reads the process's CPU time (utime + stime in
# /proc/PID/stat) at the start and the end of 30 s, and quits with Esc. Each run is printed,
# then the medians. The machine's load (uptime) is printed before and after.
# Needs: Xvfb, openbox, xdotool, xprop (tools/deps.sh test) and GNU time (package "time").
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/xscreen.sh
. "$root/tools/xscreen.sh"
build=$(realpath -m "${1:-$root/build}")
runs=${2:-5}
window_seconds=30

for tool in Xvfb openbox xdotool xprop pgrep /usr/bin/time c++ pkg-config; do
  command -v "$tool" >/dev/null || {
    echo "measure: $tool is missing (tools/deps.sh test; GNU time is the package \"time\")" >&2
    exit 1
  }
done

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target snezhki >/dev/null
exe=$build/shell/snezhki
probe=$build/present_probe.so
# shellcheck disable=SC2046
c++ -std=c++20 -O2 -Wall -Wextra -Werror -shared -fPIC $(pkg-config --cflags sdl2) \
  "$root/tools/preload/present_probe.cpp" -o "$probe" -ldl

work=$(mktemp -d)
xvfb_pid='' wm_pid='' time_pid=''
cleanup() {
  for pid in $time_pid $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  for pid in $time_pid $wm_pid $xvfb_pid; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

start_x_screen 1024x768 "$work" || exit 1

ticks_per_second=$(getconf CLK_TCK)
# CPU time of a process so far, in clock ticks: user plus system (fields 14 and 15; the
# command name in field 2 holds no spaces here).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Milliseconds from $1 to $2, both seconds since the epoch with a fraction.
ms() { echo "($2 - $1) * 1000" | bc -l | xargs printf '%.1f'; }
# The median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "load before: $(uptime)"
echo "game: $exe"
printf '%4s %9s %9s %9s %9s %9s %9s %9s %9s %9s\n' run loaded sdl_init window renderer first_ms \
  peak_MB game_cpu% xvfb_cpu% fps
: >"$work/results"
for run in $(seq "$runs"); do
  data=$work/data.$run probe_out=$work/probe.$run time_out=$work/time.$run
  mkdir -p "$data"
  start=$EPOCHREALTIME
  # The preload goes to GNU time, which hands it on to the game: no program between them.
  XDG_DATA_HOME=$data SNEZHKI_PROBE=$probe_out LD_PRELOAD=$probe /usr/bin/time -v -o "$time_out" \
    "$exe" >"$work/game.$run.log" 2>&1 &
  time_pid=$!
  for _ in $(seq 200); do grep -q '^first-present' "$probe_out" 2>/dev/null && break; sleep 0.1; done
  grep -q '^first-present' "$probe_out" || { cat "$work/game.$run.log" >&2; echo "measure: no frame" >&2; exit 1; }
  game_pid=$(pgrep -P "$time_pid")

  sleep 1
  xdotool mousemove 400 300 click 1
  sleep 0.5
  xdotool key alt+Return
  sleep 2
  game0=$(cpu_ticks "$game_pid") xvfb0=$(cpu_ticks "$xvfb_pid")
  frames0=$(awk '/^presents/ { n = $2 } END { print n }' "$probe_out")
  sleep "$window_seconds"
  game1=$(cpu_ticks "$game_pid") xvfb1=$(cpu_ticks "$xvfb_pid")
  frames1=$(awk '/^presents/ { n = $2 } END { print n }' "$probe_out")
  xdotool key Escape
  wait "$time_pid" || true
  time_pid=''

  loaded=$(ms "$start" "$(awk '/^loaded/ { print $2 }' "$probe_out")")
  sdl_init=$(ms "$start" "$(awk '/^SDL_Init/ { print $3; exit }' "$probe_out")")
  window=$(ms "$start" "$(awk '/^SDL_CreateWindow/ { print $3; exit }' "$probe_out")")
  renderer=$(ms "$start" "$(awk '/^SDL_CreateRenderer/ { print $3; exit }' "$probe_out")")
  first=$(ms "$start" "$(awk '/^first-present/ { print $2 }' "$probe_out")")
  peak=$(awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$time_out")
  game_cpu=$(echo "($game1 - $game0) * 100 / $ticks_per_second / $window_seconds" | bc -l | xargs printf '%.1f')
  xvfb_cpu=$(echo "($xvfb1 - $xvfb0) * 100 / $ticks_per_second / $window_seconds" | bc -l | xargs printf '%.1f')
  fps=$(echo "($frames1 - $frames0) / $window_seconds" | bc -l | xargs printf '%.1f')
  printf '%4s %9s %9s %9s %9s %9s %9s %9s %9s %9s\n' "$run" "$loaded" "$sdl_init" "$window" "$renderer" \
    "$first" "$peak" "$game_cpu" "$xvfb_cpu" "$fps"
  echo "$loaded $sdl_init $window $renderer $first $peak $game_cpu $xvfb_cpu $fps" >>"$work/results"
done
medians=()
for column in $(seq 9); do medians+=("$(awk -v c="$column" '{ print $c }' "$work/results" | median)"); done
printf '%4s %9s %9s %9s %9s %9s %9s %9s %9s %9s\n' median "${medians[@]}"
echo "renderer: $(awk '/^first-present/ { print $4 }' "$work/probe.1")"
echo "load after: $(uptime)"
echo "(milliseconds from the start of the program to the end of each step; peak resident memory"
echo " in MiB; CPU in % of one core over $window_seconds s of a match in a window; frames presented per second)"
