#!/usr/bin/env bash
# Builds the web game (WebAssembly) on Debian with Debian's emscripten and runs every web test
# under node:
#
#   tools/web.sh [build folder]      (default: build-web)
#   tools/web.sh --serve [port]      builds the site alone (no tests) in build-web and serves
#                                    it on http://127.0.0.1:PORT/ (default 8000) to play
#
#   1. installs what is missing: emscripten (with node), through tools/deps.sh web;
#   2. the libraries (SDL2, SDL2_ttf, FreeType, libjpeg-turbo, GoogleTest), built from
#      Debian's source packages into a prefix cached outside the work tree, once
#      (tools/web-deps.sh);
#   3. the game, the test programs and the frame tool, with warnings as errors, and the site:
#      the folder <build folder>/site that any static host serves as it is;
#   4. every test under node, through ctest: the test programs and the reference replays.
# Ends with a line that counts the tests. The time of each step goes to standard error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
serve=''
if [ "${1:-}" = --serve ]; then
  serve=${2:-8000}
  build=build-web
else
  build=${1:-build-web}
fi
jobs=$(nproc)
# shellcheck source=tools/steps.sh
. "$root/tools/steps.sh"
steps_begin web

tools/deps.sh web
step "installing emscripten"

prefix=$(tools/web-deps.sh)
step "the libraries"

configure=(-S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/emscripten-wasm32.cmake"
           -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release -DSNEZHKI_WERROR=ON)
if [ -n "$serve" ]; then
  # A folder configured before keeps its tests and tools; a new one has only the game.
  cmake "${configure[@]}" >/dev/null
  cmake --build "$build" -j "$jobs" --target site
  exec node tools/web/serve.mjs "$build/site" "$serve"
fi
cmake "${configure[@]}" -DSNEZHKI_TESTS=ON -DSNEZHKI_TOOLS=ON >/dev/null
step "configuring"

cmake --build "$build" -j "$jobs"
step "building"

# Each test program runs all of its tests in one start under node.
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600
step "the tests"

read -r passed skipped < <(gtest_counts "$build")

echo "web: built and tested in $(steps_seconds) s; the site is $build/site"
echo "web: $passed passed, 0 failed, $skipped skipped"
