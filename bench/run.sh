#!/usr/bin/env bash
# Builds in release mode and prints the scene table.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build-release}" BUILD_TYPE=Release CMAKE_EXTRA="-DRAGBOX_TESTS=OFF"
source "$ROOT/scripts/setup.sh"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
"$BUILD_DIR/bench/ragbox_bench" "$@"
# Start-up: the headless game to its first frame of scene "Game" (median of 5).
APP="$BUILD_DIR/app/ragbox"
if [ -x "$APP" ]; then
  DATA="$(mktemp -d)"
  times=()
  for _ in 1 2 3 4 5; do
    t0=$(date +%s%N)
    "$APP" --headless --scene Game --frames 1 --data-dir "$DATA" >/dev/null 2>&1
    times+=($(( ($(date +%s%N) - t0) / 1000000 )))
  done
  rm -rf "$DATA"
  sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  echo "headless start of scene Game to its first frame: ${sorted[2]} ms (median of 5)"
fi
"$BUILD_DIR/bench/render_bench"
