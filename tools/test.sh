#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything and runs every test:
#   0. every source formatted as .clang-format says (tools/check-format.sh);
#   1. everything (game, tests, benchmarks, tools) optimised as Release (-O3, where GCC's
#      late warnings come), and every test; the tests about permission bits once more as an
#      unprivileged user (tools/run-unprivileged.sh);
#   2. the tests once more with AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. the game alone as the run command and a packager build it, with no test package in
#      reach: with clang in Release, and with gcc in Release, which also makes the Debian
#      package and puts it through the validators (tools/check-package.sh);
#   4. the Windows build, cross-built with mingw-w64, every Windows test under wine, and the
#      installer and zip (tools/windows.sh);
#   5. the real program on a virtual screen (tools/e2e.sh), then the Windows one under wine,
#      installed, played and removed (tools/e2e-windows.sh);
#   6. each fuzz target for a few seconds (fuzz/run.sh).
# Every build here stops at the first warning (SNEZHKI_WERROR).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
tools/check-format.sh
jobs=$(nproc)
ours=(-G Ninja -DSNEZHKI_WERROR=ON)
all_parts=(-DSNEZHKI_TESTS=ON -DSNEZHKI_BENCH=ON -DSNEZHKI_TOOLS=ON)
# A configure step that asked for GoogleTest or Google Benchmark would fail with these. (CMake
# would also remark that nothing used them, which is the point.)
no_test_packages=(--no-warn-unused-cli
                  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)

cmake -S . -B build "${ours[@]}" "${all_parts[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
# The tests about permission bits skip themselves for root, as CI runs: once more as nobody.
tools/run-unprivileged.sh build/tests/platform_tests 'FilesTest.WriteProtectionIsRespected'
tools/run-unprivileged.sh build/tests/game_tests \
  'BestScoreFile.FileThatCannotBeOpenedIsMovedAside:BestScoreFault.ReadOnlyPlaceNamesTheFolderCause'

cmake -S . -B build-asan "${ours[@]}" -DCMAKE_BUILD_TYPE=Debug -DSNEZHKI_SANITIZE=ON \
  -DSNEZHKI_TESTS=ON -DSNEZHKI_TOOLS=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

cmake -S . -B build-clang "${ours[@]}" "${no_test_packages[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-clang -j "$jobs"
cmake -S . -B build-release "${ours[@]}" "${no_test_packages[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j "$jobs"
rm -f build-release/snezhki_*.deb
(cd build-release && cpack -G DEB)
tools/check-package.sh build-release/snezhki_*_amd64.deb

tools/windows.sh build-windows

tools/e2e.sh build/shell/snezhki build/e2e build-windows

cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j "$jobs"
fuzz/run.sh build-fuzz 10
