#!/usr/bin/env bash
# Builds the libraries of the Windows x64 build as static libraries into one prefix, from
# Debian's own source packages, with the mingw-w64 cross compilers:
#   SDL2 (libsdl2), FreeType (freetype), SDL2_ttf (libsdl2-ttf), libjpeg-turbo, GoogleTest
#   with GoogleMock (googletest) and Google Benchmark (benchmark).
#
#   tools/windows-deps.sh [--print-prefix] [CACHE_ROOT]
#
# Prints the prefix's path, and nothing else, on standard output. So:
#   prefix=$(tools/windows-deps.sh)
#   cmake ... -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_PREFIX_PATH="$prefix"
#
# CACHE_ROOT defaults to $SNEZHKI_WINDOWS_CACHE, else ${XDG_CACHE_HOME:-~/.cache}/snezhki-windows.
# How the prefix is keyed, cached and filled, and what else the cache keeps:
# tools/source-prefix.sh. The key covers the toolchain file and this script too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/source-prefix.sh
. "$root/tools/source-prefix.sh"

deps_name=windows-deps
deps_default_cache=${SNEZHKI_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/snezhki-windows}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
key_files=(cmake/mingw-w64-x86_64.cmake tools/windows-deps.sh)

# dpkg-dev unpacks the sources (dpkg-source applies Debian's patches with patch and unpacks
# .tar.xz with xz); the keyring lets apt verify the archive's index; nasm assembles
# libjpeg-turbo's SIMD code.
host_packages=(g++-mingw-w64-x86-64-posix cmake ninja-build nasm dpkg-dev patch xz-utils
               debian-archive-keyring)
compiler_packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
                   binutils-mingw-w64-x86-64 nasm cmake)

sources=(libsdl2 freetype libsdl2-ttf libjpeg-turbo googletest benchmark)
declare -A dev_package=([libsdl2]=libsdl2-dev [freetype]=libfreetype-dev
                        [libsdl2-ttf]=libsdl2-ttf-dev [libjpeg-turbo]=libjpeg62-turbo-dev
                        [googletest]=libgtest-dev [benchmark]=libbenchmark-dev)
declare -A licence_files=([libsdl2]=LICENSE.txt [freetype]='LICENSE.TXT docs/FTL.TXT'
                          [libsdl2-ttf]=LICENSE.txt [libjpeg-turbo]='LICENSE.md README.ijg'
                          [googletest]=LICENSE [benchmark]=LICENSE)

build_libraries() {
  # Source file names in the libraries (gtest_main prints its own) without the temporary
  # folder.
  local file_names=-ffile-prefix-map=$work_src/=
  cmake_common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
                -DCMAKE_C_FLAGS="$file_names" -DCMAKE_CXX_FLAGS="$file_names"
                -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_INSTALL_PREFIX="$stage" -DBUILD_SHARED_LIBS=OFF)

  # SDL2: on Windows its defaults are the Windows video driver (with the GDI framebuffer and
  # the message boxes), the Direct3D and OpenGL renderers and the Windows audio drivers.
  build_library SDL2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_CCACHE=OFF
  local sdl_config=$work/build/libsdl2/include-config-release/SDL_config.h feature
  for feature in SDL_VIDEO_DRIVER_WINDOWS SDL_LOADSO_WINDOWS SDL_THREAD_WINDOWS; do
    grep -q "^#define $feature 1" "$sdl_config" || {
      say "SDL2 was configured without $feature (see $sdl_config)"
      exit 1
    }
  done

  build_text_libraries

  # libjpeg-turbo: the libjpeg API only, with its SIMD code.
  build_library libjpeg-turbo libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON -DREQUIRE_SIMD=ON

  # GoogleTest and GoogleMock in the game's C++ standard: built as C++14, gtest lacks the
  # std::u8string printer that C++20 tests call, and they fail to link.
  build_library GoogleTest googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -DCMAKE_CXX_STANDARD=20

  # Google Benchmark without its own tests, and without -Werror on release candidates. Debian
  # took out the version's reading from git tags and passes the version in, and so do we.
  build_library 'Google Benchmark' benchmark -DBENCHMARK_ENABLE_TESTING=OFF \
    -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_LTO=OFF \
    -DBENCHMARK_INSTALL_DOCS=OFF -DGIT_VERSION="$(upstream_version benchmark)"
}

source_prefix_main "$@"
