#!/usr/bin/env bash
# Checks a Debian package made by `cpack -G DEB`: what it holds, its control fields, and what
# the validators say of it. Fails on any error, and on any warning of the validators.
#
#   tools/check-package.sh build-release/snezhki_<version>_amd64.deb
#
# Needs dpkg-deb, desktop-file-validate, appstreamcli and lintian (tools/deps.sh test).
set -euo pipefail
deb=${1:?usage: tools/check-package.sh PACKAGE.deb}
[ -f "$deb" ] || { echo "check-package: no package at $deb" >&2; exit 1; }
for tool in dpkg-deb desktop-file-validate appstreamcli lintian; do
  command -v "$tool" >/dev/null || { echo "check-package: $tool is missing (tools/deps.sh test installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

dpkg-deb -x "$deb" "$work/root"
root=$work/root

# The files a player and the desktop expect.
expected=(usr/games/snezhki usr/share/applications/snezhki.desktop usr/share/man/man6/snezhki.6.gz
          usr/share/doc/snezhki/copyright usr/share/doc/snezhki/changelog.gz)
for f in "${expected[@]}"; do [ -f "$root/$f" ] || fail "$f is missing from the package"; done
for size in 16 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/snezhki.png
  [ -f "$png" ] || fail "the ${size}x${size} icon is missing from the package"
  file -b "$png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "icon $size: $(file -b "$png")"
done
metainfo=$(find "$root/usr/share/metainfo" -name '*.metainfo.xml')
[ "$(echo "$metainfo" | wc -l)" -eq 1 ] && [ -n "$metainfo" ] || fail "expected one metainfo file"

# Control fields: dependencies computed from the linked libraries, and one version everywhere.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Section)" = games ] || fail "section is '$(field Section)', not games"
for lib in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1 libjpeg62-turbo libc6; do
  field Depends | grep -q "\b$lib\b" || fail "Depends lacks $lib: $(field Depends)"
done
version=$(field Version)
grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\}\"" "$metainfo" ||
  fail "the metainfo's release is not version $version"
zcat "$root/usr/share/doc/snezhki/changelog.gz" | head -1 | grep -q "^snezhki ($version)" ||
  fail "the changelog does not start with version $version"
case "$(basename "$deb")" in "snezhki_${version}_amd64.deb") ;; *) fail "unexpected file name $(basename "$deb")" ;; esac

echo "desktop-file-validate:"
desktop-file-validate "$root/usr/share/applications/snezhki.desktop" >"$work/desktop.log" 2>&1 || true
cat "$work/desktop.log"
[ ! -s "$work/desktop.log" ] || fail "desktop-file-validate is not clean"

echo "appstreamcli validate --no-net:"
status=0
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || status=$?
cat "$work/appstream.log"
[ "$status" -eq 0 ] && ! grep -q '^[EWI]:' "$work/appstream.log" || fail "appstreamcli validate is not clean"

echo "lintian:"
# Errors and warnings fail, and so does any hardening tag, although lintian counts those as
# info only: the Release build is hardened (cmake/Hardening.cmake). The other info tags it
# shows (-I) are explained in docs/packaging.md.
status=0
lintian -I --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings"
! grep -q '^[EWIP]: [^ ]*: hardening-' "$work/lintian.log" || fail "lintian finds the program not hardened"
echo "check-package: $(basename "$deb") is sound"
