#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
# Only the game: tests, benchmarks and tools are optional parts of the build, off unless a
# build folder was configured with them (tools/test.sh does that for build/).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh build
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target snezhki
exec build/shell/snezhki
