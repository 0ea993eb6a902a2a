# What the scripts that build and test another system share (tools/windows.sh, tools/web.sh);
# sourced, not run.
#
#   steps_begin NAME     starts the clock; NAME begins every line the functions below write
#   step WHAT            the time since the last step (or the beginning), on standard error
#   steps_seconds        the seconds since the beginning
#   gtest_counts BUILD   "PASSED SKIPPED": the sums of GoogleTest's own counts in the output
#                        of every test program of BUILD's last ctest run (CTest keeps it), for
#                        the one line that counts them all

steps_begin() {
  steps_name=$1
  steps_started=$SECONDS
  steps_last=$SECONDS
}
step() {
  echo "$steps_name: $1 took $((SECONDS - steps_last)) s" >&2
  steps_last=$SECONDS
}
steps_seconds() { echo $((SECONDS - steps_started)); }
gtest_counts() {
  local log=$1/Testing/Temporary/LastTest.log
  echo "$(grep -Eo '^\[  PASSED  \] [0-9]+ tests?' "$log" | awk '{s += $4} END {print s + 0}')" \
    "$(grep -Eo '^\[  SKIPPED \] [0-9]+ tests?' "$log" | awk '{s += $4} END {print s + 0}')"
}
