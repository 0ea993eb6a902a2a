#!/usr/bin/env bash
# Renders the README's pictures from their replays: docs/title.png and docs/match.png.
# Usage: tools/render-pictures.sh [BUILD_DIR]   (default: build; needs the "frames" tool
# built there and ImageMagick's "convert").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
frames=$build/tools/frames
[ -x "$frames" ] || { echo "render-pictures.sh: $frames not built (ninja -C $build frames)" >&2; exit 1; }
command -v convert >/dev/null || { echo "render-pictures.sh: ImageMagick's convert is missing" >&2; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for name in title match; do
  "$frames" "$root/tests/data/replays/$name.replay" -o "$out"
  # -strip keeps the file free of dates, so an unchanged picture gives an unchanged file.
  convert "$out/$name.bmp" -strip "$root/docs/$name.png"
  echo "docs/$name.png"
done
