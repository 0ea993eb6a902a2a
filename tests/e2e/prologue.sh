# What the end-to-end runs on a virtual X screen share (tests/e2e/x11.sh, tests/e2e/wine.sh);
# sourced, not run. The caller sets root (the repository) and e2e_name (the word its lines
# begin with) first. It sources tests/e2e/screen.sh, the screen and what the runs look at it
# with, and gives:
#
#   e2e_needs TOOL...   ends the run, saying which, when a tool is missing
#   e2e_output FOLDER   makes FOLDER and takes the screenshots and logs of an earlier run out
#                       of it; sets out to its full path, and work to a new scratch folder
#                       (the caller's cleanup removes it)
#   log MESSAGE         a line with the seconds since the run began
#   fail MESSAGE        says what was not so, names the screenshots, shows the game's output
#                       ($game_log, where the caller has one) and what e2e_failed adds (where
#                       the caller defines it), and ends the run

# shellcheck source=tests/e2e/screen.sh
. "$root/tests/e2e/screen.sh"

e2e_needs() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$e2e_name: $tool is missing (tools/deps.sh test installs it)"; exit 1; }
  done
}
e2e_output() {
  out=$(mkdir -p "$1" && realpath "$1")
  rm -f "$out"/*.png "$out"/*.log
  work=$(mktemp -d)
}

start_ms=$(($(date +%s%N) / 1000000))
log() { printf '%s %5.1fs: %s\n' "$e2e_name" "$(($(date +%s%N) / 1000000 - start_ms))e-3" "$*"; }
fail() {
  echo "$e2e_name FAILED: $*"
  echo "$e2e_name: screenshots in $out:"
  ls -1 "$out"/*.png 2>/dev/null | sed 's/^/    /' || true
  if [ -n "${game_log:-}" ] && [ -s "$game_log" ]; then
    echo "$e2e_name: the game's output:"
    sed 's/^/    /' "$game_log"
  fi
  if declare -F e2e_failed >/dev/null; then e2e_failed; fi
  exit 1
}
