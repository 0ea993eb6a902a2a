#!/usr/bin/env bash
# Builds the Windows x64 game on Debian with mingw-w64 and runs every Windows test under wine:
#
#   tools/windows.sh [build folder]      (default: build-windows)
#
#   1. installs what is missing: the cross compilers and the libraries' build tools (through
#      tools/windows-deps.sh), wine;
#   2. the libraries (SDL2, SDL2_ttf, FreeType, libjpeg-turbo, GoogleTest), cross-built from
#      Debian's source packages into a prefix cached outside the work tree, once;
#   3. the game (snezhki.exe), the test programs and the frame tool, with warnings as errors;
#   4. every test under wine, through ctest: the test programs and the reference replays. wine
#      runs in a prefix of its own in the build folder, with one wineserver kept for the
#      whole run, which spares each test program the server's start;
#   5. the packages, in the build folder: the installer snezhki-<version>-win64.exe and the
#      zip snezhki-<version>-win64.zip (dist/windows/Packaging.cmake).
# Ends with a line that counts the tests and one for each package. The time of each step goes
# to standard error. tests/e2e/wine.sh then installs and plays the game under wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${1:-build-windows}
jobs=$(nproc)
# shellcheck source=tools/steps.sh
. "$root/tools/steps.sh"
steps_begin windows

tools/deps.sh windows
step "installing wine"

prefix=$(tools/windows-deps.sh)
step "the libraries"

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$prefix" -DSNEZHKI_WERROR=ON -DSNEZHKI_TESTS=ON -DSNEZHKI_TOOLS=ON >/dev/null
step "configuring"

# wine's own state: a prefix of our own (made by the first program that runs), a UTF-8
# character type for file names with Cyrillic letters, no installers, no menu entries.
export WINEPREFIX=$root/$build/wine
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d"
export LANG=C.UTF-8 LC_CTYPE=C.UTF-8
unset LC_ALL DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
fi
# One server for the whole run, started with no descriptors of ours, so that nothing waits on
# it; ended however this script ends.
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
step "the wine prefix"

# The game, the test programs and the frame tool.
cmake --build "$build" -j "$jobs"
step "building"

# Each test program runs all of its tests in one start under wine.
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600
step "the tests"

read -r passed skipped < <(gtest_counts "$build")

# The installer and the zip, both from the install rules.
rm -f "$build"/snezhki-*-win64.exe "$build"/snezhki-*-win64.zip
(cd "$build" && cpack -G NSIS >/dev/null && cpack -G ZIP >/dev/null)
step "the packages"

echo "windows: built, tested and packaged in $(steps_seconds) s"
echo "windows: $passed passed, 0 failed, $skipped skipped"
for package in "$build"/snezhki-*-win64.exe "$build"/snezhki-*-win64.zip; do
  echo "windows: $package, $(stat -c %s "$package") bytes"
done
