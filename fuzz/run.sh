#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, each from its seed corpus in fuzz/corpus/ plus
# what earlier runs in the same build folder found.
#
#   fuzz/run.sh [BUILD] [SECONDS] [TARGET...]      (defaults: build-fuzz, 10, every target)
#
# BUILD is a folder configured from fuzz/ (see fuzz/CMakeLists.txt). Inputs that crash a
# target land in BUILD/crashes/; the script then names them and fails. Turn each one into a
# fixture test under tests/ before fixing it (docs/fuzzing.md).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build-fuzz}")
seconds=${2:-10}
shift $(($# > 2 ? 2 : $#))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(strtoint memo decodedib decodejpeg pixelhittest)

mkdir -p "$build/crashes"
status=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  log="$build/fuzz_$t.log"
  if "$build/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/crashes/$t-" \
    "$corpus" "$root/fuzz/corpus/$t" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    printf 'fuzz %-13s %9s runs in %ss, corpus %4d files\n' "$t" "$runs" "$seconds" "$(ls "$corpus" | wc -l)"
  else
    echo "fuzz $t FAILED:"
    grep -E 'ERROR|runtime error|SUMMARY|Test unit written' "$log" | sed 's/^/    /'
    status=1
  fi
done
exit $status
