#!/usr/bin/env bash
# Builds the libraries of the web build as static WebAssembly libraries into one prefix, from
# Debian's own source packages, with Debian's emscripten:
#   SDL2 (libsdl2), FreeType (freetype), SDL2_ttf (libsdl2-ttf), libjpeg-turbo, and GoogleTest
#   with GoogleMock (googletest) for the tests.
#
#   tools/web-deps.sh [--print-prefix] [CACHE_ROOT]
#
# Prints the prefix's path, and nothing else, on standard output. So:
#   prefix=$(tools/web-deps.sh)
#   cmake ... -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten-wasm32.cmake -DCMAKE_PREFIX_PATH="$prefix"
#
# CACHE_ROOT defaults to $SNEZHKI_WEB_CACHE, else ${XDG_CACHE_HOME:-~/.cache}/snezhki-web.
# How the prefix is keyed, cached and filled, and what else the cache keeps:
# tools/source-prefix.sh. The key covers the toolchain file and this script too.
#
# Most of the time goes into SDL's configure step: each of its 150 or so checks is a CMake
# project of its own, compiled and linked by emcc, which starts Python, clang, wasm-ld and
# node every time. What cuts it: emcc runs on Debian's Python, never through a version
# manager's shim on the PATH (pyenv's costs half a second a call, and a check makes three),
# it skips its sanity check of the toolchain on every call, and the subsystems the game does
# without (sound, game controllers, haptics, sensors, power, locale, ...) are left out, which
# spares their checks and their code in the page.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/source-prefix.sh
. "$root/tools/source-prefix.sh"

deps_name=web-deps
deps_default_cache=${SNEZHKI_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/snezhki-web}
toolchain=$root/cmake/emscripten-wasm32.cmake
key_files=(cmake/emscripten-wasm32.cmake tools/web-deps.sh)

# dpkg-dev unpacks the sources (dpkg-source applies Debian's patches with patch and unpacks
# .tar.xz with xz); the keyring lets apt verify the archive's index.
host_packages=(emscripten cmake ninja-build dpkg-dev patch xz-utils debian-archive-keyring)
# emcc is a front end: the code comes from Debian's clang, lld and binaryen.
compiler_packages=(emscripten clang-14 lld-14 llvm-14 binaryen cmake)

sources=(libsdl2 freetype libsdl2-ttf libjpeg-turbo googletest)
declare -A dev_package=([libsdl2]=libsdl2-dev [freetype]=libfreetype-dev
                        [libsdl2-ttf]=libsdl2-ttf-dev [libjpeg-turbo]=libjpeg62-turbo-dev
                        [googletest]=libgtest-dev)
declare -A licence_files=([libsdl2]=LICENSE.txt [freetype]='LICENSE.TXT docs/FTL.TXT'
                          [libsdl2-ttf]=LICENSE.txt [libjpeg-turbo]='LICENSE.md README.ijg'
                          [googletest]=LICENSE)

export EMCC_SKIP_SANITY_CHECK=1 EMSDK_PYTHON=/usr/bin/python3

# libjpeg-turbo's build makes its command-line programs too, each a link by emcc; the game
# needs the library and its four headers alone, which is all that goes into the prefix.
build_libjpeg() {
  local build=$work/build/libjpeg-turbo
  step 'libjpeg-turbo configure' cmake -S "$work_src/libjpeg-turbo" -B "$build" "${cmake_common[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
  step 'libjpeg-turbo build' cmake --build "$build" -j "$jobs" --target jpeg-static
  install_libjpeg() {
    mkdir -p "$stage/include" "$stage/lib"
    cp "$build/libjpeg.a" "$stage/lib/"
    cp "$build/jconfig.h" "$work_src/libjpeg-turbo/"{jerror.h,jmorecfg.h,jpeglib.h} "$stage/include/"
  }
  step 'libjpeg-turbo install' install_libjpeg
}

build_libraries() {
  # Source file names in the libraries without the temporary folder. Through the environment,
  # so that the toolchain's own flags (the C++ exceptions every library must agree on) stay.
  export CFLAGS=-ffile-prefix-map=$work_src/= CXXFLAGS=-ffile-prefix-map=$work_src/=
  cmake_common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
                -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_INSTALL_PREFIX="$stage" -DBUILD_SHARED_LIBS=OFF)

  # SDL2 with its Emscripten video driver (the page's canvas, WebGL or a 2D context), timers
  # and events, and no threads; without the offscreen and dummy video drivers.
  build_library SDL2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_CCACHE=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF \
    -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF \
    -DSDL_FILESYSTEM=OFF -DSDL_OFFSCREEN=OFF -DSDL_DUMMYVIDEO=OFF
  local sdl_config=$work/build/libsdl2/include-config-release/SDL_config.h feature
  for feature in SDL_VIDEO_DRIVER_EMSCRIPTEN SDL_VIDEO_RENDER_OGL_ES2 SDL_TIMER_UNIX SDL_THREADS_DISABLED; do
    grep -q "^#define $feature 1" "$sdl_config" || {
      say "SDL2 was configured without $feature (see $sdl_config)"
      exit 1
    }
  done

  build_text_libraries

  # libjpeg-turbo: the libjpeg API only, in plain C (its SIMD code is x86 and Arm assembly).
  build_libjpeg

  # GoogleTest and GoogleMock in the game's C++ standard, without threads (the tests run on
  # node's one thread).
  build_library GoogleTest googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -DCMAKE_CXX_STANDARD=20 \
    -Dgtest_disable_pthreads=ON
}

source_prefix_main "$@"
