#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything and runs every test:
#   0. every source formatted as .clang-format says (tools/check-format.sh);
#   1. everything (game, tests, benchmarks, tools) optimised as Release (-O3, where GCC's
#      late warnings come), and every test; the tests about permission bits once more as an
#      unprivileged user (tools/run-unprivileged.sh);
#   2. clang-tidy over the product code, as .clang-tidy says, every warning an error
#      (tools/check-tidy.sh, on the Release build's compile commands);
#   3. the tests once more with AddressSanitizer and UndefinedBehaviorSanitizer;
#   4. the game alone as the run command builds it, with no test package in reach, with clang
#      in Release;
#   5. the Windows build, cross-built with mingw-w64, every Windows test under wine, and the
#      installer and zip (tools/windows.sh);
#   6. the web build with emscripten, every web test under node, and the site (tools/web.sh);
#   7. the release (tools/release.sh) twice, from two clones of the work tree that differ in
#      their folders, the time, the time zone, the umask, the locale and the number of jobs,
#      every file the same in both (tools/check-release.sh); its Debian package, which gcc
#      builds in Release as a packager does, the game alone with no test package in reach, put
#      through the validators (tools/check-package.sh);
#   8. the release's Linux program, from its package, on a virtual screen (tests/e2e/x11.sh),
#      and a short stretch of the sanitizer build's; then the release's Windows one under wine,
#      installed by its installer, played and removed (tests/e2e/wine.sh);
#   9. the release's site in Debian's chromium (tests/e2e/web.sh);
#  10. each fuzz target for a few seconds (fuzz/run.sh).
# Every build here stops at the first warning (SNEZHKI_WERROR). Each stage's time goes to
# standard error, and all of them again at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
stage_started=$SECONDS
times=()
stage_done() {
  times+=("$(printf '%-44s %5d s' "$1" $((SECONDS - stage_started)))")
  echo "test: $1 took $((SECONDS - stage_started)) s" >&2
  stage_started=$SECONDS
}
report_times() {
  echo "test: the stages' times:"
  printf '  %s\n' "${times[@]}"
  echo "test: $((SECONDS - started)) s in all"
}

tools/deps.sh test
stage_done "0. installing the packages"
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
stage_done "1. formatting; Release build and every test"

tools/check-tidy.sh build
stage_done "2. clang-tidy over the product code"

cmake -S . -B build-asan "${ours[@]}" -DCMAKE_BUILD_TYPE=Debug -DSNEZHKI_SANITIZE=ON \
  -DSNEZHKI_TESTS=ON -DSNEZHKI_TOOLS=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
stage_done "3. sanitizers: build and every test"

cmake -S . -B build-clang "${ours[@]}" "${no_test_packages[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-clang -j "$jobs"
stage_done "4. clang Release"

tools/windows.sh build-windows
stage_done "5. Windows: libraries, build, tests, packages"

tools/web.sh build-web
stage_done "6. web: libraries, build, tests under node"

# The end-to-end runs take the release's own files: the program from its package, the
# installer, and the site from its zip.
tools/check-release.sh build-release
release=build-release/first
tools/check-package.sh "$release"/snezhki_*_amd64.deb
rm -rf build-release/package build-release/site
dpkg-deb -x "$release"/snezhki_*_amd64.deb build-release/package
mkdir build-release/site
unzip -q "$release"/snezhki-*-web.zip -d build-release/site
stage_done "7. the release twice, compared; its package"

tests/e2e/x11.sh build-release/package/usr/games/snezhki build/e2e build-windows "$release" build-asan/shell/snezhki
stage_done "8. end-to-end: X11 and wine"

tests/e2e/web.sh build-release/site build/tools/frames build-web/e2e
stage_done "9. end-to-end: the page in chromium"

cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j "$jobs"
fuzz/run.sh build-fuzz 10
stage_done "10. fuzzing"
report_times
