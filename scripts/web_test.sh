#!/usr/bin/env bash
# The browser test of CI: builds the web target (scripts/web.sh), then plays it
# in headless Chromium with a scripted input and checks the console and the
# screenshot (tests/web/browser_test.mjs). Extra arguments go to the test
# (--bench: the frame time with 30 characters; --tour: a phone-sized try by hand).
# The libraries and the test's node package are cached in RAGBOX_WEB_CACHE
# (default ~/.cache/ragbox-web), so a second run only rebuilds the game.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CACHE="${RAGBOX_WEB_CACHE:-${HOME:-/tmp}/.cache/ragbox-web}"
BUILD_DIR="${BUILD_DIR:-$ROOT/build-web}"
export RAGBOX_WEB_CACHE="$CACHE" BUILD_DIR
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"

missing=()
for p in chromium npm; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || command -v "$p" >/dev/null || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi

t0=$SECONDS
bash "$ROOT/scripts/web.sh"
echo "-- web build: $((SECONDS - t0)) s"

# playwright-core drives Debian's chromium; it downloads no browser of its own.
node_dir="$CACHE/node"
if ! cmp -s "$ROOT/tests/web/package.json" "$node_dir/package.json" || [ ! -d "$node_dir/node_modules/playwright-core" ]; then
  mkdir -p "$node_dir"
  cp "$ROOT/tests/web/package.json" "$node_dir/package.json"
  (cd "$node_dir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error)
fi
export NODE_PATH="$node_dir/node_modules:/usr/share/nodejs"

t1=$SECONDS
node "$ROOT/tests/web/browser_test.mjs" --app "$BUILD_DIR/app" --out "$BUILD_DIR/browser-test" "$@"
echo "-- browser test: $((SECONDS - t1)) s (screenshots in $BUILD_DIR/browser-test)"
