#!/usr/bin/env bash
# Runs clang-tidy, as .clang-tidy says, over the product code (platform/, engine/, game/,
# shell/, assets/: every source of it that the build compiles), every warning an error. Prints
# each finding and fails.
#
#   tools/check-tidy.sh [build folder]     (default: build, configured, with its
#                                          compile_commands.json)
#
# A finding is mended, or silenced on its own line with the check's name and the reason:
#   // NOLINT(bugprone-...): why it is right here
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/compile_commands.json" ] ||
  { echo "check-tidy: no $build/compile_commands.json (configure the build first)" >&2; exit 1; }
root=$(pwd)
mapfile -t files < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" |
                       grep -E "^$root/(platform|engine|game|shell|assets)/.*\.cpp$" | sort -u)
[ ${#files[@]} -gt 0 ] || { echo "check-tidy: no product sources in $build/compile_commands.json" >&2; exit 1; }
printf '%s\0' "${files[@]}" |
  xargs -0 -n 2 -P "$(nproc)" clang-tidy -p "$build" --quiet --warnings-as-errors='*' 2> >(grep -v ' warnings\? generated\.$' >&2)
