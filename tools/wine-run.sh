#!/usr/bin/env bash
# Runs a Windows program under wine and ends with its exit status:
#
#   tools/wine-run.sh program.exe [arguments...]
#
# The Windows build's toolchain (cmake/mingw-w64-x86_64.cmake) names this script as CMake's
# emulator, so ctest and gtest_discover_tests run the test programs through it.
#
# Why not plain wine: the first wine process of a session starts wine's helper processes
# (services.exe, plugplay.exe, winedevice.exe, ...), and they inherit its standard output and
# error. When those are ctest's pipes, ctest waits for the end of the pipe, that is until the
# helpers quit some seconds after the last program, or never under `wineserver -p`. So the
# program writes into temporary files, this script waits for the program alone, and passes
# its output on afterwards.
#
# Settings, each only where the caller has not made its own:
#   WINEDEBUG=-all         no debug channels (also no hint about a missing 32-bit wine);
#   WINEDLLOVERRIDES       no .NET or Internet Explorer installers in a new wine prefix, and no
#                          menu entries written into the Linux desktop;
# and always: a UTF-8 character type (LANG and LC_CTYPE become C.UTF-8 when it is not one);
# without it, wine cannot make or open files with non-ASCII names.
# WINEPREFIX is the caller's business: this script leaves it as it finds it.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: tools/wine-run.sh program.exe [arguments...]" >&2
  exit 2
fi
command -v wine >/dev/null || {
  echo "wine-run: wine is not installed (apt-get install wine)" >&2
  exit 127
}

export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree=d;mshtml=d;winemenubuilder.exe=d}

# The character type in force is LC_ALL's, else LC_CTYPE's, else LANG's.
ctype=${LC_ALL:-${LC_CTYPE:-${LANG:-}}}
shopt -s nocasematch
if [[ ! $ctype =~ utf-?8 ]]; then
  export LANG=C.UTF-8 LC_CTYPE=C.UTF-8
  [ -z "${LC_ALL:-}" ] || export LC_ALL=C.UTF-8
fi
shopt -u nocasematch

out=$(mktemp "${TMPDIR:-/tmp}/wine-run.out.XXXXXX")
err=$(mktemp "${TMPDIR:-/tmp}/wine-run.err.XXXXXX")
trap 'rm -f "$out" "$err"' EXIT

# In the background so that a stop from ctest (a timeout) reaches the program too; the
# explicit <&0 keeps our standard input, which bash would replace with /dev/null.
wine "$@" <&0 >"$out" 2>"$err" &
program=$!
trap 'kill -TERM "$program" 2>/dev/null || true' TERM INT HUP
status=0
wait "$program" || status=$?
# A signal cuts the wait short: wait on for the program's own status.
while kill -0 "$program" 2>/dev/null; do
  status=0
  wait "$program" || status=$?
done

cat "$out"
cat "$err" >&2
exit "$status"
