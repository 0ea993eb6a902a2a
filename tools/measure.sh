#!/usr/bin/env bash
# Whole-process figures of the game on virtual X screens (Xvfb with openbox).
#
#   tools/measure.sh [BUILD] [RUNS] [BEFORE]        (defaults: build, 5, none)
#
# 1. Start-up and memory, on a 1024 x 768 screen: the time from the start of the program to
#    its first presented frame, with the phases of the start-up (libraries loaded, SDL
#    started, window, renderer), and the peak resident memory (GNU time's "Maximum resident
#    set size"). Each run starts the game with an empty XDG_DATA_HOME, waits for the first
#    frame and quits with Esc.
# 2. Presenting, over 30 s of a match in each of three places: full screen on a 1920 x 1080
#    screen, full screen on 1280 x 1024, and the first window (800 x 600) on 1280 x 1024: the
#    CPU of the game process and of the X server (utime + stime from /proc/PID/stat) in % of
#    one core, the frames presented per second, and the intervals between presented frames
#    (median, 99th percentile, longest, in ms). With BEFORE, another program runs in the same
#    places, taking turns with this build's, so that both meet the same machine: BEFORE is an
#    executable, or a git revision, which is then built (the game alone, in BUILD's
#    configuration) in a scratch worktree.
#
# Builds the game in BUILD (an existing configuration is kept) and the probe
# tools/preload/present_probe.cpp beside it, a preloaded library that writes the time of each
# step and of every presented frame to a file. Each run is printed, then the medians; the
# machine's load (uptime) before and after. tools/measure-windows.sh measures the Windows
# build under wine beside this one.
# Needs: Xvfb, openbox, xdotool, xprop (tools/deps.sh test) and GNU time (package "time").
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tests/e2e/screen.sh
. "$root/tests/e2e/screen.sh"
# shellcheck source=tools/measuring.sh
. "$root/tools/measuring.sh"
build=$(realpath -m "${1:-$root/build}")
runs=${2:-5}
before=${3:-}
match_seconds=30

for tool in Xvfb openbox xdotool xprop pgrep /usr/bin/time c++ pkg-config bc; do
  command -v "$tool" >/dev/null || {
    echo "measure: $tool is missing (tools/deps.sh test; GNU time is the package \"time\")" >&2
    exit 1
  }
done

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target snezhki >/dev/null
exe=$build/shell/snezhki
build_probe "$build"

work=$(mktemp -d)
xvfb_pid='' wm_pid='' time_pid=''
stop_screen() {
  for pid in $time_pid $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  for pid in $time_pid $wm_pid $xvfb_pid; do wait "$pid" 2>/dev/null || true; done
  time_pid='' wm_pid='' xvfb_pid=''
}
cleanup() {
  stop_screen
  remove_revisions
  rm -rf "$work"
}
trap cleanup EXIT

if [ -n "$before" ] && [ ! -x "$before" ]; then
  echo "measure: building $before as the program before" >&2
  before=$(build_revision "$before" linux "$(build_type "$build")")
fi

echo "load before: $(uptime)"
echo "game: $exe"
[ -z "$before" ] || echo "before: $before"

# --- 1. Start-up and memory ----------------------------------------------------------------

start_x_screen 1024x768 "$work" || exit 1
echo
echo "start-up (ms from the start of the program to the end of each step) and peak memory (MiB):"
printf '%4s %9s %9s %9s %9s %9s %9s\n' run loaded sdl_init window renderer first_ms peak_MB
: >"$work/startup"
for run in $(seq "$runs"); do
  start "$exe" "startup.$run"
  sleep 1
  quit
  loaded=$(ms "$started" "$(awk '/^loaded/ { print $2 }' "$probe_out")")
  sdl_init=$(ms "$started" "$(awk '/^SDL_Init/ { print $3; exit }' "$probe_out")")
  window=$(ms "$started" "$(awk '/^SDL_CreateWindow/ { print $3; exit }' "$probe_out")")
  renderer=$(awk '/^SDL_CreateRenderer/ { print $3; exit }' "$probe_out")
  renderer=$([ -n "$renderer" ] && ms "$started" "$renderer" || echo -)
  first=$(ms "$started" "$(awk '/^first-present/ { print $2 }' "$probe_out")")
  peak=$(awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$time_out")
  printf '%4s %9s %9s %9s %9s %9s %9s\n' "$run" "$loaded" "$sdl_init" "$window" "$renderer" "$first" "$peak"
  echo "$loaded $sdl_init $window $renderer $first $peak" >>"$work/startup"
done
medians=()
for column in $(seq 6); do medians+=("$(awk -v c="$column" '$c != "-" { print $c }' "$work/startup" | median)"); done
printf '%4s %9s %9s %9s %9s %9s %9s\n' median "${medians[@]}"
echo "presented by: $(awk '/^first-present/ { print $4 }' "$work/probe.startup.1")"
stop_screen

# --- 2. Presenting -------------------------------------------------------------------------

programs=(after)
[ -z "$before" ] || programs=(before after)
echo
echo "presenting, over ${match_seconds} s of a match: CPU in % of one core, frames a second, and the"
echo "intervals between presented frames in ms (median, 99th percentile, longest):"
printf '%-22s %-6s %3s %7s %7s %6s %7s %7s %7s\n' place program run game% xvfb% fps median p99 max
: >"$work/presenting"
for place in "fullscreen 1920x1080" "fullscreen 1280x1024" "window 1280x1024"; do
  read -r mode size <<<"$place"
  mkdir -p "$work/$size"
  start_x_screen "$size" "$work/$size" || exit 1
  width=${size%x*} height=${size#*x}
  for run in $(seq "$runs"); do
    for program in "${programs[@]}"; do
      program_exe=$exe
      [ "$program" = after ] || program_exe=$before
      name="$mode.$size.$program.$run"
      start "$program_exe" "$name"
      sleep 1
      xdotool mousemove $((width / 2)) $((height / 2)) click 1
      sleep 0.5
      [ "$mode" = fullscreen ] || xdotool key alt+Return
      sleep 2
      game0=$(cpu_ticks "$game_pid") xvfb0=$(cpu_ticks "$xvfb_pid") t0=$EPOCHREALTIME
      sleep "$match_seconds"
      game1=$(cpu_ticks "$game_pid") xvfb1=$(cpu_ticks "$xvfb_pid") t1=$EPOCHREALTIME
      quit
      # The presented frames between t0 and t1, and the intervals between them.
      read -r fps median p99 longest < <(frame_figures "$probe_out" "$t0" "$t1")
      game_cpu=$(percent $((game1 - game0)) "$(echo "$t1 - $t0" | bc -l)")
      xvfb_cpu=$(percent $((xvfb1 - xvfb0)) "$(echo "$t1 - $t0" | bc -l)")
      printf '%-22s %-6s %3s %7s %7s %6s %7s %7s %7s\n' "$place" "$program" "$run" "$game_cpu" "$xvfb_cpu" \
        "$fps" "$median" "$p99" "$longest"
      echo "$mode.$size $program $game_cpu $xvfb_cpu $fps $median $p99 $longest" >>"$work/presenting"
    done
  done
  stop_screen
done
echo "medians:"
for place in "fullscreen 1920x1080" "fullscreen 1280x1024" "window 1280x1024"; do
  key=${place/ /.}
  for program in "${programs[@]}"; do
    medians=()
    for column in $(seq 3 8); do
      medians+=("$(awk -v k="$key" -v p="$program" -v c="$column" '$1 == k && $2 == p { print $c }' "$work/presenting" | median)")
    done
    printf '%-22s %-6s %3s %7s %7s %6s %7s %7s %7s\n' "$place" "$program" "-" "${medians[@]}"
  done
done
echo "load after: $(uptime)"
