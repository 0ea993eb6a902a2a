#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# once in an optimised build and once with AddressSanitizer and UndefinedBehaviorSanitizer,
# then the real program on a virtual screen (tools/e2e.sh), then each fuzz target for a few
# seconds (fuzz/run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
jobs=$(nproc)

cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSNEZHKI_SANITIZE=ON -DSNEZHKI_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

tools/e2e.sh build/shell/snezhki build/e2e

cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j "$jobs"
fuzz/run.sh build-fuzz 10
