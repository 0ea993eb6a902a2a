#!/usr/bin/env bash
# Builds a release of the checked-out commit: every artifact, named by its version, with their
# checksums.
#
#   tools/release.sh [OUT]      (default: release, in the work tree)
#
# Writes into OUT:
#   snezhki_<version>_amd64.deb      the Debian package (docs/packaging.md)
#   snezhki-<version>-win64.exe      the Windows installer
#   snezhki-<version>-win64.zip      the Windows game, to run from any folder
#   snezhki-<version>-web.zip        the site, index.html at the zip's root, as a static host
#                                    serves it and a game portal takes an HTML5 upload
#   snezhki-<version>.tar.gz         the source: git archive of the commit
#   SHA256SUMS                       the SHA-256 of each (sha256sum -c SHA256SUMS checks them)
#
# Refuses a work tree with changes that are not committed, and names the commit it builds.
# Installs what it needs (tools/deps.sh release). Each system's game is built from the source
# tarball, unpacked into a temporary folder with fresh build folders beside it, never from a
# developer's build folders, and lean: the game alone, with warnings as errors, no test or
# tool, and for Linux no test package in reach. The Windows and web libraries come from their
# caches (tools/windows-deps.sh, tools/web-deps.sh), which are built first where missing.
#
# Two runs on the same commit give the same bytes, whatever the folder, the time, the time
# zone, the umask, the locale or the number of jobs (docs/packaging.md, "Reproducing a
# release"; tools/check-release.sh proves it). Every time stamp is SOURCE_DATE_EPOCH: the
# commit's time, unless the caller sets it.
#
#   JOBS (environment)   parallel compile jobs; default nproc.
# The time of each step goes to standard error; the last lines name the commit and each file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/release}")
cd "$root"
jobs=${JOBS:-$(nproc)}
# shellcheck source=tools/steps.sh
. "$root/tools/steps.sh"
steps_begin release
say() { echo "release: $*" >&2; }

git rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
  { say "$root is no git work tree: a release is made of a commit"; exit 1; }
changes=$(git status --porcelain)
if [ -n "$changes" ]; then
  say "the work tree has changes that are not committed; commit them, or stash them:"
  echo "$changes" | sed 's/^/    /' >&2
  exit 1
fi
commit=$(git rev-parse HEAD)
commit_time=$(git log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$commit_time}
version=$(sed -n 's/^project(snezhki VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { say "no version in CMakeLists.txt's project()"; exit 1; }
say "snezhki $version from commit $commit, its time stamps at $SOURCE_DATE_EPOCH" \
    "($(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC'))"

# The project's own compilers and flags alone: a compiler or flags in the caller's
# environment would make other bytes.
unset CC CXX CFLAGS CXXFLAGS CPPFLAGS LDFLAGS

tools/deps.sh release
step "installing the packages"

mkdir -p "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/snezhki-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
logs=$work/logs
mkdir -p "$logs" "$work/out"

# quietly LOG COMMAND...: COMMAND with its output in $logs/LOG.log; when it fails, the end of
# the log, and the end of the release.
quietly() {
  local log=$logs/$1.log status=0
  shift
  "$@" >"$log" 2>&1 || status=$?
  if [ $status -ne 0 ]; then
    say "$* failed (status $status); the end of its output:"
    tail -n 40 "$log" | sed 's/^/    /' >&2
    exit 1
  fi
}

# --- The source --------------------------------------------------------------------------
# As git archive makes it: its members' times are the commit's, and it names the commit in
# its header (git get-tar-commit-id), so that anyone with the repository can make the same
# bytes. A SOURCE_DATE_EPOCH of the caller's own, another time, goes into every member.
name=snezhki-$version
tarball=$work/out/$name.tar.gz
retime_tar() {  # retime_tar TIME: a tar from standard input, every member at TIME
  /usr/bin/python3 -c '
import sys, tarfile
time = int(sys.argv[1])
with tarfile.open(fileobj=sys.stdin.buffer, mode="r|") as given, \
     tarfile.open(fileobj=sys.stdout.buffer, mode="w|", format=tarfile.PAX_FORMAT,
                  pax_headers=given.pax_headers) as made:
    for member in given:
        member.mtime = time
        made.addfile(member, given.extractfile(member) if member.isfile() else None)
' "$1"
}
# git's own defaults, whatever the caller's configuration says: the modes 664 and 775, and
# the files as they are committed, without line ends of another system.
archive=(git -c tar.umask=0002 -c core.autocrlf=false -c core.eol=lf archive --format=tar
         --prefix="$name/" "$commit")
unset GZIP
if [ "$SOURCE_DATE_EPOCH" = "$commit_time" ]; then
  "${archive[@]}" | gzip -9 -n >"$tarball"
else
  "${archive[@]}" | retime_tar "$SOURCE_DATE_EPOCH" | gzip -9 -n >"$tarball"
fi
tar -xzf "$tarball" -C "$work"
src=$work/$name
step "the source"

ours=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DSNEZHKI_WERROR=ON)

# --- Linux: the Debian package -----------------------------------------------------------
# As a packager builds it: gcc, the game alone, with no test package in reach (a configure step
# that asked for GoogleTest or Google Benchmark would fail).
linux=$work/build-linux
quietly linux-configure cmake -S "$src" -B "$linux" "${ours[@]}" --no-warn-unused-cli \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
quietly linux-build cmake --build "$linux" -j "$jobs"
# CPack writes the modes of the files it makes into the package's own headers (the ar
# members debian-binary, control.tar.gz, data.tar.gz): those of the umask 022, whatever the
# caller's.
(cd "$linux" && umask 022 && quietly linux-package cpack -G DEB)
cp "$linux/snezhki_${version}_amd64.deb" "$work/out/"
step "Linux: the game and the Debian package"

# --- Windows: the installer and the zip --------------------------------------------------
prefix=$("$src/tools/windows-deps.sh")
windows=$work/build-windows
quietly windows-configure cmake -S "$src" -B "$windows" "${ours[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" -DCMAKE_PREFIX_PATH="$prefix"
quietly windows-build cmake --build "$windows" -j "$jobs"
# A zip keeps its files' times as DOS times, which are local times: in UTC, the zone of
# SOURCE_DATE_EPOCH, they are the same wherever the zip is made.
(cd "$windows" && quietly windows-installer cpack -G NSIS && quietly windows-zip env TZ=UTC0 cpack -G ZIP)
cp "$windows/$name-win64.exe" "$windows/$name-win64.zip" "$work/out/"
step "Windows: the game, the installer and the zip"

# --- The web: the site's zip ---------------------------------------------------------------
prefix=$("$src/tools/web-deps.sh")
web=$work/build-web
quietly web-configure cmake -S "$src" -B "$web" "${ours[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$src/cmake/emscripten-wasm32.cmake" -DCMAKE_PREFIX_PATH="$prefix"
quietly web-build cmake --build "$web" -j "$jobs"
# The files in the order of their names, each with SOURCE_DATE_EPOCH's time (a DOS time, in
# UTC) and the modes 644 and 755 of a folder, whatever the umask made them here; the folders
# have entries of their own.
zip_folder() {  # zip_folder FOLDER ZIP
  /usr/bin/python3 -c '
import os, sys, time, zipfile
folder, path, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
when = max(time.gmtime(epoch)[:6], (1980, 1, 1, 0, 0, 0))  # the first time a zip can hold
names = []
for top, folders, files in os.walk(folder):
    relative = os.path.relpath(top, folder)
    for f in folders:
        names.append(os.path.normpath(os.path.join(relative, f)) + "/")
    for f in files:
        names.append(os.path.normpath(os.path.join(relative, f)))
with zipfile.ZipFile(path, "w") as made:
    for name in sorted(names):
        entry = zipfile.ZipInfo(name, when)
        entry.create_system = 3  # Unix, for the modes
        if name.endswith("/"):
            entry.external_attr = (0o40755 << 16) | 0x10
            made.writestr(entry, b"")
        else:
            entry.external_attr = 0o100644 << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(folder, name), "rb") as f:
                made.writestr(entry, f.read(), compresslevel=9)
' "$1" "$2" "$SOURCE_DATE_EPOCH"
}
zip_folder "$web/site" "$work/out/$name-web.zip"
step "web: the game and the site's zip"

# --- The sums, and the release in OUT ----------------------------------------------------
artifacts=("snezhki_${version}_amd64.deb" "$name-win64.exe" "$name-win64.zip" "$name-web.zip"
           "$name.tar.gz")
(cd "$work/out" && sha256sum "${artifacts[@]}" >SHA256SUMS)
rm -f "$out"/snezhki_*_amd64.deb "$out"/snezhki-*-win64.exe "$out"/snezhki-*-win64.zip \
  "$out"/snezhki-*-web.zip "$out"/snezhki-*.tar.gz "$out/SHA256SUMS"
for f in "${artifacts[@]}" SHA256SUMS; do mv "$work/out/$f" "$out/"; done
step "the sums"

echo "release: snezhki $version from commit $commit, in $(steps_seconds) s: $out"
for f in "${artifacts[@]}"; do echo "release: $f, $(stat -c %s "$out/$f") bytes"; done
sed 's/^/release: /' "$out/SHA256SUMS"
