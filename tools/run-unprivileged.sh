#!/usr/bin/env bash
# Runs tests of a GoogleTest program as the unprivileged user "nobody":
#
#   tools/run-unprivileged.sh TEST_PROGRAM FILTER
#
# Some tests are about permission bits (a write-protected or unreadable file), which stop
# nothing for root, so they skip themselves there; the test command runs as root in CI.
# This runs them where they mean something. The program is copied to a folder nobody may
# read, since the build folder may not be; the run fails when a selected test fails, skips,
# or when the filter selects none.
set -euo pipefail
program=$1
filter=$2
if [ "$(id -u)" -ne 0 ]; then
  exec "$program" --gtest_filter="$filter"
fi
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
chmod 755 "$folder"
cp "$program" "$folder/"
log=$folder/log
setpriv --reuid=nobody --regid=nogroup --clear-groups -- \
  env -i PATH=/usr/bin:/bin HOME=/nonexistent TMPDIR=/tmp \
  "$folder/$(basename "$program")" --gtest_filter="$filter" > "$log" 2>&1 || { cat "$log"; exit 1; }
cat "$log"
if grep -q '^\[  SKIPPED \]' "$log"; then
  echo "run-unprivileged.sh: a test skipped itself as nobody" >&2
  exit 1
fi
grep -q '^\[  PASSED  \] [1-9]' "$log" || { echo "run-unprivileged.sh: no test ran" >&2; exit 1; }
