#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs, only those that are missing.
#
#   tools/deps.sh [build|package|test|windows|web|release]
#
#   build    what building and playing the game needs (the run command, tools/play.sh)
#   package  that, and what `cpack -G DEB` needs to compute the package's dependencies
#   test     all of that, and what the test command needs: GoogleTest, Google Benchmark,
#            clang, clang-format and clang-tidy, the virtual screen of the end-to-end run, the
#            package validators, chromium for the web's end-to-end run, and faketime, diffoscope and
#            unzip for comparing two releases (tools/check-release.sh) and opening one
#   windows  what building the game needs, wine to run the Windows build's tests, and
#            makensis for its installer (tools/windows.sh; the cross compilers come with
#            tools/windows-deps.sh)
#   web      what building the game needs, Debian's emscripten with node to run the web
#            build's tests, and fontTools for the page's face (tools/web.sh)
#   release  what making a release needs (tools/release.sh): the package's, makensis for the
#            Windows installer, emscripten and fontTools for the site, Python for the
#            archives (the cross compilers come with tools/windows-deps.sh)
set -euo pipefail
what=${1:-build}

packages=(cmake ninja-build g++ pkg-config
          libsdl2-dev libsdl2-ttf-dev libx11-dev libfontconfig-dev libjpeg62-turbo-dev fonts-dejavu-core)
case "$what" in
  build) ;;
  package|test)
    packages+=(dpkg-dev file)
    if [ "$what" = test ]; then
      packages+=(libgtest-dev libgmock-dev libbenchmark-dev
                 clang libclang-rt-14-dev clang-format clang-tidy
                 xvfb openbox xdotool imagemagick x11-utils x11-apps xfonts-base time bc
                 lintian desktop-file-utils appstream chromium
                 faketime diffoscope-minimal unzip)
    fi
    ;;
  windows) packages+=(wine wine64 nsis) ;;
  web) packages+=(emscripten python3-fonttools) ;;
  release) packages+=(dpkg-dev file nsis emscripten python3-fonttools python3 git) ;;
  *) echo "usage: tools/deps.sh [build|package|test|windows|web|release]" >&2; exit 2 ;;
esac

# The web's end-to-end run takes its driver from npm. NodeSource's node brings its own npm,
# which Debian's package would clash with: Debian's only where there is none.
if [ "$what" = test ] && ! command -v npm >/dev/null; then packages+=(npm); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
