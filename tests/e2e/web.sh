#!/usr/bin/env bash
# End-to-end test of the web game in a real browser: Debian's chromium, headless, driven by
# npm's puppeteer-core (pinned by tests/browser/package-lock.json, never downloading a browser),
# on the site served from 127.0.0.1 (tests/browser/e2e.mjs says what it checks).
#
#   tests/e2e/web.sh [site folder] [frame tool] [output folder]
#                    (defaults: build-web/site, build/tools/frames, build-web/e2e)
#
# The frame tool is the Linux build's: the page's title must be the picture it draws of the
# title replay, but for the falling snow. Installs what is missing: chromium (Debian's) and npm
# through tools/deps.sh test, and the test's own packages from npm into
# tests/browser/node_modules (nothing of it ships).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
site=$(realpath "${1:-$root/build-web/site}")
frames=$(realpath "${2:-$root/build/tools/frames}")
out=$(mkdir -p "${3:-$root/build-web/e2e}" && realpath "${3:-$root/build-web/e2e}")
[ -f "$site/index.html" ] || { echo "e2e-web: no site in $site (tools/web.sh builds it)"; exit 1; }
[ -x "$frames" ] || { echo "e2e-web: no frame tool at $frames (the test command's Linux build has it)"; exit 1; }

# chromium and npm come with the test command's packages.
"$root/tools/deps.sh" test

# The driver, as the lock file has it; again only when the lock file changed.
browser_test=$root/tests/browser
stamp=$browser_test/node_modules/.installed-from-lock
if ! cmp -s "$browser_test/package-lock.json" "$stamp" 2>/dev/null; then
  (cd "$browser_test" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  cp "$browser_test/package-lock.json" "$stamp"
fi

rm -f "$out"/*.png
SNEZHKI_FONT_FILE=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
  "$frames" "$root/tests/data/replays/title.replay" -o "$out" >/dev/null
node "$browser_test/e2e.mjs" "$site" "$out" "$out/title.bmp"
