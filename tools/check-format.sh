#!/usr/bin/env bash
# Checks that every C++ source and header of the project is formatted as .clang-format says.
# Prints each file that is not, with clang-format's own complaint, and fails. To mend:
#   tools/check-format.sh --fix
set -euo pipefail
cd "$(dirname "$0")/.."
# Our sources only: no build folders, no generated files, no fuzzing corpus.
mapfile -t files < <(find assets bench engine fuzz game harness platform shell tests tools \
                       \( -name '*.cpp' -o -name '*.h' \) -not -path 'fuzz/corpus/*' | sort)
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
clang-format --dry-run -Werror "${files[@]}"
