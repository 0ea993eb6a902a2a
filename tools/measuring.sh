# What the scripts that measure the real game share (tools/measure.sh, tools/measure-windows.sh);
# sourced, not run. The caller sets root (the repository) and work (a scratch folder it
# removes), and sources tests/e2e/screen.sh too.

# build_probe FOLDER: builds the probe tools/preload/present_probe.cpp, a preloaded library
# that writes the time of each start-up step and of every presented frame to a file, into
# FOLDER; sets probe to its path.
build_probe() {
  probe=$1/present_probe.so
  # shellcheck disable=SC2046
  c++ -std=c++20 -O2 -Wall -Wextra -Werror -shared -fPIC $(pkg-config --cflags sdl2) \
    "$root/tools/preload/present_probe.cpp" -o "$probe" -ldl
}

# build_type BUILD: the build type of a configured build folder (CMake's default of the project
# where it names none).
build_type() {
  local type
  type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$1/CMakeCache.txt")
  echo "${type:-RelWithDebInfo}"
}

# build_revision REVISION KIND BUILD_TYPE: the game alone (no tests, benchmarks or tools) as it
# was at a git revision, built in a scratch worktree below $work (once for each revision and
# kind): for Linux (KIND linux) or Windows (KIND windows, with the libraries of
# tools/windows-deps.sh). Prints the program's path.
build_revision() {
  local tree options=()
  tree=$work/revision.$2.$(git -C "$root" rev-parse --short "$1^{commit}")
  if [ ! -d "$tree" ]; then
    git -C "$root" worktree add --detach "$tree" "$1" >/dev/null 2>&1
    [ "$2" = linux ] || options=(-DCMAKE_TOOLCHAIN_FILE="$tree/cmake/mingw-w64-x86_64.cmake"
      -DCMAKE_PREFIX_PATH="$("$root/tools/windows-deps.sh")")
    cmake -S "$tree" -B "$tree/build" -G Ninja "${options[@]}" -DCMAKE_BUILD_TYPE="$3" -DSNEZHKI_TESTS=OFF \
      -DSNEZHKI_BENCH=OFF -DSNEZHKI_TOOLS=OFF >/dev/null
    cmake --build "$tree/build" --target snezhki >/dev/null
  fi
  [ "$2" = windows ] && echo "$tree/build/shell/snezhki.exe" || echo "$tree/build/shell/snezhki"
}
# remove_revisions: takes away the worktrees of build_revision (for the caller's cleanup).
remove_revisions() {
  local tree
  for tree in "$work"/revision.*; do
    [ ! -d "$tree" ] || git -C "$root" worktree remove --force "$tree" 2>/dev/null || true
  done
}

ticks_per_second=$(getconf CLK_TCK)
# CPU time of a process so far, all its threads, in clock ticks: user plus system (fields 14
# and 15; the command name in field 2 holds no spaces here).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Milliseconds from $1 to $2, both seconds since the epoch with a fraction.
ms() { echo "($2 - $1) * 1000" | bc -l | xargs printf '%.1f'; }
# Per cent of one core of the clock ticks $1 over $2 seconds.
percent() { echo "$1 * 100 / $ticks_per_second / $2" | bc -l | xargs printf '%.1f'; }
# The median of the numbers on standard input; "-" when there are none.
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# frame_figures PROBE_FILE T0 T1: of the frames the probe saw presented between T0 and T1,
# "FPS MEDIAN P99 LONGEST": frames a second, and the intervals between them in ms.
frame_figures() {
  local frames fps
  frames=$(awk -v t0="$2" -v t1="$3" '$1 == "frame" && $2 >= t0 && $2 <= t1 { n++ } END { print n + 0 }' "$1")
  fps=$(echo "$frames / ($3 - $2)" | bc -l | xargs printf '%.1f')
  echo "$fps $(awk -v t0="$2" -v t1="$3" '
      $1 == "frame" && $2 >= t0 && $2 <= t1 { if (seen) printf "%.3f\n", ($2 - last) * 1000; last = $2; seen = 1 }' \
    "$1" | sort -g |
    awk '{ d[NR] = $1 } END { if (NR == 0) print "- - -"; else printf "%.2f %.2f %.2f\n", d[int((NR + 1) / 2)], d[int(NR * 0.99 + 0.5)], d[NR] }')"
}

# start PROGRAM RUN_NAME: runs the Linux game under GNU time with the probe, with an empty
# XDG_DATA_HOME, and waits for its first frame; sets game_pid, time_pid, probe_out, time_out
# and started.
start() {
  local data=$work/data.$2
  probe_out=$work/probe.$2 time_out=$work/time.$2
  mkdir -p "$data"
  started=$EPOCHREALTIME
  # The preload goes to GNU time, which hands it on to the game: no program between them.
  XDG_DATA_HOME=$data SNEZHKI_PROBE=$probe_out LD_PRELOAD=$probe /usr/bin/time -v -o "$time_out" \
    "$1" >"$work/game.$2.log" 2>&1 &
  time_pid=$!
  wait_first_frame "$work/game.$2.log"
  game_pid=$(pgrep -P "$time_pid")
}
# wait_first_frame LOG: waits up to 20 s for the probe's first frame in $probe_out; ends the
# script with the program's LOG when none comes.
wait_first_frame() {
  for _ in $(seq 200); do grep -q '^first-present' "$probe_out" 2>/dev/null && return 0; sleep 0.1; done
  cat "$1" >&2
  echo "measure: no frame" >&2
  exit 1
}
# quit: Esc, and waits for the program that start began.
quit() {
  xdotool key Escape
  wait "$time_pid" || true
  time_pid=''
}
