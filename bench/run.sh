#!/usr/bin/env bash
# Builds in release mode and prints the scene table.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build-release}" BUILD_TYPE=Release CMAKE_EXTRA="-DRAGBOX_TESTS=OFF"
source "$ROOT/scripts/setup.sh"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
"$BUILD_DIR/bench/ragbox_bench" "$@"
