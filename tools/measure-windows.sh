#!/usr/bin/env bash
# CPU of the Windows build under wine beside the Linux build's, on virtual X screens without a
# graphics device (Xvfb with openbox), both in the same run, taking turns.
#
#   tools/measure-windows.sh [BUILD] [WINDOWS_BUILD] [ROUNDS] [NAME:PROGRAM[:VAR=VALUE...]...]
#                            (defaults: build, build-windows, 2)
#
# Measures in three places: full screen on a 1920 x 1080 screen, full screen on 1280 x 1024,
# and the first window (800 x 600) on 1280 x 1024 (MEASURE_PLACES names others, e.g.
# "fullscreen 3840x2160,window 1280x1024"). Each start of a program goes through stages: the
# title, then a match begun with a click, and in a window also the match with the window
# minimised. Over MEASURE_SECONDS (default 20) of each stage:
#   game%  the CPU of the game's process, all its threads (utime + stime of /proc/PID/stat),
#          in % of one core;
#   xvfb%  the X server's;
#   wsrv%  wine's server's (wineserver), which passes the Windows program's messages;
#   fps    frames presented a second: for the Linux build SDL's presents, for the Windows
#          build the images put to the X server (tools/preload/present_probe.cpp);
#   load   the machine's load average over the last minute, as the stage ends;
#   first  ms from the start of the program to its first frame;
#   peak   its peak resident memory so far, in MiB (VmHWM);
# and, below each, the threads that took the most (by name; llvmpipe-* counts Mesa's).
#
# The programs: "linux" (BUILD/shell/snezhki), "windows" (WINDOWS_BUILD/shell/snezhki.exe),
# and each further NAME:PROGRAM, a Windows program to measure in the same places: an .exe,
# or a git revision, which is then built (the game alone) in a scratch worktree. VAR=VALUE
# after it are set in its environment, e.g.
#   tools/measure-windows.sh build build-windows 2 before:378db96 \
#       software:build-windows/shell/snezhki.exe:SDL_RENDER_DRIVER=software
# Each Windows program runs from a folder of its own that holds it and its face alone, as the
# installed game does. In each round every program runs once in every place, one after the
# other, in the order given and in every second round the other way round: after a while
# without a Windows program (the Linux build's turn, for one) wine takes some 90 ms more to
# start the next one, refreshing what it knows of the displays. Each stage's
# rows are printed as they come, then for each place and stage the better (lower game%) of
# the rounds of each program, with its ratio to the Linux build's; the machine's load
# (uptime) before and after.
#
# wine runs in a fresh prefix of its own, with a wine server started for each screen.
# Builds what is missing: the Linux game in BUILD (tools/measure.sh's way) and the probe.
# WINDOWS_BUILD must hold a Windows build (tools/windows.sh).
# Needs: Xvfb, openbox, xdotool, xprop, wine (tools/deps.sh test) and GNU time.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tests/e2e/screen.sh
. "$root/tests/e2e/screen.sh"
# shellcheck source=tools/measuring.sh
. "$root/tools/measuring.sh"
build=$(realpath -m "${1:-$root/build}")
windows_build=$(realpath -m "${2:-$root/build-windows}")
rounds=${3:-2}
shift $(($# < 3 ? $# : 3))
seconds=${MEASURE_SECONDS:-20}

for tool in Xvfb openbox xdotool xprop pgrep /usr/bin/time c++ pkg-config bc wine wineserver wineboot; do
  command -v "$tool" >/dev/null || {
    echo "measure-windows: $tool is missing (tools/deps.sh test; GNU time is the package \"time\")" >&2
    exit 1
  }
done
[ -f "$windows_build/shell/snezhki.exe" ] ||
  { echo "measure-windows: no $windows_build/shell/snezhki.exe (tools/windows.sh builds it)" >&2; exit 1; }

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target snezhki >/dev/null
build_probe "$build"

work=$(mktemp -d)
xvfb_pid='' wm_pid='' time_pid='' game_pid='' server_pid=''
export WINEPREFIX=$work/wine
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d"
export LANG=C.UTF-8 LC_CTYPE=C.UTF-8
unset LC_ALL
stop_wine() {
  [ -z "$server_pid" ] && return 0
  wineserver -k >/dev/null 2>&1 || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=''
}
stop_screen() {
  stop_wine
  for pid in $game_pid $time_pid $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  for pid in $game_pid $time_pid $wm_pid $xvfb_pid; do wait "$pid" 2>/dev/null || true; done
  game_pid='' time_pid='' wm_pid='' xvfb_pid=''
}
cleanup() {
  stop_screen
  remove_revisions
  rm -rf "$work"
}
trap cleanup EXIT

# The programs: names, Windows programs and their environments ("VAR=VALUE ...").
names=(linux windows)
programs=("$build/shell/snezhki" "$windows_build/shell/snezhki.exe")
environments=("" "")
for choice in "$@"; do
  IFS=: read -r -a parts <<<"$choice"
  [ ${#parts[@]} -ge 2 ] || { echo "measure-windows: '$choice' is not NAME:PROGRAM[:VAR=VALUE...]" >&2; exit 2; }
  program=${parts[1]}
  if [ ! -f "$program" ]; then
    echo "measure-windows: building $program for Windows as '${parts[0]}'" >&2
    program=$(build_revision "$program" windows "$(build_type "$windows_build")")
  fi
  names+=("${parts[0]}")
  programs+=("$(realpath "$program")")
  environments+=("${parts[*]:2}")
done
sources=("${programs[@]}")
for i in "${!names[@]}"; do
  [ "${names[$i]}" != linux ] || continue
  folder=$work/programs/$i
  mkdir -p "$folder"
  cp "${programs[$i]}" "$folder/snezhki.exe"
  cp "$(dirname "${programs[$i]}")/DejaVuSans.ttf" "$folder/"
  programs[i]=$folder/snezhki.exe
done

# start_windows PROGRAM ENVIRONMENT RUN_NAME: the Windows program under wine with the probe,
# from its own folder (its face lies beside it), and waits for its first frame; sets game_pid
# and probe_out. wine becomes the Windows program's process itself.
start_windows() {
  probe_out=$work/probe.$3
  started=$EPOCHREALTIME
  local environment=()
  [ -z "$2" ] || read -r -a environment <<<"$2"
  (cd "$(dirname "$1")" &&
    exec env "${environment[@]}" SNEZHKI_PROBE="$probe_out" LD_PRELOAD="$probe" wine "$1" \
      </dev/null >"$work/game.$3.log" 2>&1) &
  game_pid=$!
  wait_first_frame "$work/game.$3.log"
  [ "$(cat "/proc/$game_pid/comm")" = snezhki.exe ] ||
    { echo "measure-windows: process $game_pid is $(cat "/proc/$game_pid/comm"), not snezhki.exe" >&2; exit 1; }
}
quit_windows() {
  xdotool key Escape
  wait "$game_pid" || true
  game_pid=''
}

# thread_ticks PID: "NAME TICKS" for each thread of the process now (names of Mesa's numbered
# threads as NAME-*).
thread_ticks() {
  local task
  for task in /proc/"$1"/task/*; do
    sed -E 's/^[0-9]+ \((.*)\) (.*)$/\1\t\2/' "$task/stat" 2>/dev/null
  done | awk -F'\t' '{ split($2, f, " "); name = $1; sub(/-[0-9]+$/, "-*", name); print name, f[12] + f[13] }'
}
# busiest_threads BEFORE AFTER SECONDS: the threads' CPU between two thread_ticks, by name,
# busiest first, at most six: "NAME %[ (COUNT)]".
busiest_threads() {
  awk -v hz="$ticks_per_second" -v s="$3" '
    FNR == NR { before[$1] += $2; next }
    { after[$1] += $2; count[$1]++ }
    END {
      for (n in after) printf "%.1f %s %d\n", (after[n] - before[n]) * 100 / hz / s, n, count[n]
    }' "$1" "$2" | sort -rg | head -n6 |
    awk '{ printf "%s%s %s%s", (NR > 1 ? ", " : ""), $2, $1, ($3 > 1 ? " (" $3 ")" : "") } END { print "" }'
}

# game_window: the id of the game's top-level window (the Windows build's and the Linux
# build's alike), by its name.
game_window() { xdotool search --name '^Снежки$' 2>/dev/null | head -n1; }

# measure_stage PLACE STAGE NAME ROUND: the CPU of the game ($game_pid), the X server and
# wine's server over $seconds; prints the row and keeps it in $work/rows.
measure_stage() {
  local game0 xvfb0 server0=0 game1 xvfb1 server1=0 t0 t1 span server_cpu=-
  thread_ticks "$game_pid" >"$work/threads0"
  game0=$(cpu_ticks "$game_pid") xvfb0=$(cpu_ticks "$xvfb_pid") t0=$EPOCHREALTIME
  [ -z "$server_pid" ] || server0=$(cpu_ticks "$server_pid")
  sleep "$seconds"
  thread_ticks "$game_pid" >"$work/threads1"
  game1=$(cpu_ticks "$game_pid") xvfb1=$(cpu_ticks "$xvfb_pid") t1=$EPOCHREALTIME
  [ -z "$server_pid" ] || server1=$(cpu_ticks "$server_pid")
  span=$(echo "$t1 - $t0" | bc -l)
  local game_cpu xvfb_cpu fps load first peak
  game_cpu=$(percent $((game1 - game0)) "$span")
  xvfb_cpu=$(percent $((xvfb1 - xvfb0)) "$span")
  [ "$3" = linux ] || server_cpu=$(percent $((server1 - server0)) "$span")
  read -r fps _ < <(frame_figures "$probe_out" "$t0" "$t1")
  read -r load _ </proc/loadavg
  first=$(ms "$started" "$(awk '/^first-present/ { print $2 }' "$probe_out")" | xargs printf '%.0f')
  peak=$(awk '/^VmHWM:/ { printf "%.0f", $2 / 1024 }' "/proc/$game_pid/status")
  row "$1" "$2" "$3" "$4" "$game_cpu" "$xvfb_cpu" "$server_cpu" "$fps" "$load" "$first" "$peak"
  printf '%-21s %-9s threads: %s\n' "" "" "$(busiest_threads "$work/threads0" "$work/threads1" "$span")"
  echo "${1/ /.} $2 $3 $4 $game_cpu $xvfb_cpu $server_cpu $fps $load $first $peak" >>"$work/rows"
}
row() { printf '%-21s %-9s %-9s %5s %7s %7s %7s %6s %6s %6s %5s\n' "$@"; }

echo "load before: $(uptime)"
for i in "${!names[@]}"; do echo "${names[$i]}: ${sources[$i]}${environments[$i]:+ with ${environments[$i]}}"; done
DISPLAY='' wineboot -i </dev/null >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; exit 1; }
wineserver -w

echo
echo "over ${seconds} s of each stage: CPU in % of one core, frames a second, load average:"
row place stage program round game% xvfb% wsrv% fps load first peak
: >"$work/rows"
IFS=, read -r -a places <<<"${MEASURE_PLACES:-fullscreen 1920x1080,fullscreen 1280x1024,window 1280x1024}"
for place in "${places[@]}"; do
  read -r mode size <<<"$place"
  mkdir -p "$work/$size"
  start_x_screen "$size" "$work/$size" || exit 1
  # wine's server for this screen, in the foreground of a process of ours, without the probe.
  wineserver -f -p </dev/null >/dev/null 2>&1 &
  server_pid=$!
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  width=${size%x*} height=${size#*x}
  # The pointer inside the picture: the middle of the screen, or of the first window.
  [ "$mode" = fullscreen ] && aim="$((width / 2)) $((height / 2))" || aim="400 300"
  for round in $(seq "$rounds"); do
    order=("${!names[@]}")
    [ $((round % 2)) -eq 1 ] || mapfile -t order < <(printf '%s\n' "${order[@]}" | tac)
    for i in "${order[@]}"; do
      name=${names[$i]} run="$mode.$size.${names[$i]}.$round"
      if [ "$name" = linux ]; then
        start "${programs[$i]}" "$run"
      else
        start_windows "${programs[$i]}" "${environments[$i]}" "$run"
      fi
      sleep 1
      if [ "$mode" = window ]; then
        xdotool key alt+Return
        sleep 1
      fi
      # shellcheck disable=SC2086
      xdotool mousemove $aim
      sleep 2
      measure_stage "$place" title "$name" "$round"
      xdotool click 1
      sleep 2
      measure_stage "$place" match "$name" "$round"
      if [ "$mode" = window ]; then
        window=$(game_window)
        xdotool windowminimize "$window"
        sleep 2
        measure_stage "$place" minimised "$name" "$round"
        xdotool windowactivate --sync "$window" 2>/dev/null
        sleep 1
      fi
      if [ "$name" = linux ]; then quit; else quit_windows; fi
    done
  done
  stop_screen
done

echo
echo "the better of $rounds rounds (lower game%; first: the soonest), and game% of each program over the Linux"
echo "build's:"
printf '%-21s %-9s %-9s %7s %7s %7s %6s %6s %6s %5s %7s\n' place stage program game% xvfb% wsrv% fps load first \
  peak ÷linux
for place in "${places[@]}"; do
  for stage in title match minimised; do
    linux=$(awk -v k="${place/ /.}" -v s="$stage" '$1 == k && $2 == s && $3 == "linux"' "$work/rows" |
      sort -g -k5 | head -n1 | awk '{ print $5 }')
    for name in "${names[@]}"; do
      rows=$(awk -v k="${place/ /.}" -v s="$stage" -v n="$name" '$1 == k && $2 == s && $3 == n' "$work/rows")
      [ -n "$rows" ] || continue
      first=$(awk '{ print $10 }' <<<"$rows" | sort -g | head -n1)
      sort -g -k5 <<<"$rows" | head -n1 |
        awk -v p="$place" -v l="$linux" -v first="$first" '{ $10 = first;
          printf "%-21s %-9s %-9s %7s %7s %7s %6s %6s %6s %5s %7s\n", p, $2, $3, $5, $6, $7, $8, $9, $10, $11,
            (l > 0 ? sprintf("%.2f", $5 / l) : "-") }'
    done
  done
done
echo "load after: $(uptime)"
