#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh build
cmake -S . -B build -G Ninja -DSNEZHKI_BENCH=OFF >/dev/null
cmake --build build --target snezhki
exec build/shell/snezhki
