#!/usr/bin/env bash
# The long soak: builds ragbox_soak and lets the monkey play the sandbox
# scene "Game" headless for a number of simulated minutes.
#
#   scripts/soak.sh [--minutes M] [--seed N] [--items N] [--sanitize] [--jobs J]
#
# Defaults: 30 minutes, seed 1. --items N lifts the sandbox's item cap to N,
# fills the sandbox up to it first and never clears it (for example
# --items 200: the whole run with a full sandbox). --sanitize builds and runs it under
# AddressSanitizer and UndefinedBehaviorSanitizer (slower). Exits non-zero
# when the run found a problem (listed as FAIL lines).
# Environment: SOAK_BUILD_DIR (default build-soak, build-soak-asan with --sanitize).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
ROOT="$PWD"

MINUTES=30
SEED=1
JOBS=4
SANITIZE=OFF
ITEMS=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --minutes) MINUTES="$2"; shift 2 ;;
    --seed) SEED="$2"; shift 2 ;;
    --items) ITEMS="$2"; shift 2 ;;
    --jobs) JOBS="$2"; shift 2 ;;
    --sanitize) SANITIZE=ON; shift ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) echo "soak.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

if [[ $SANITIZE == ON ]]; then
  BUILD="${SOAK_BUILD_DIR:-$ROOT/build-soak-asan}"
  TYPE=Debug
else
  BUILD="${SOAK_BUILD_DIR:-$ROOT/build-soak}"
  TYPE=RelWithDebInfo
fi
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE="$TYPE" -DRAGBOX_SANITIZE="$SANITIZE" -DRAGBOX_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target ragbox_soak

export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy RAGBOX_CONTENT_DIR="$ROOT/content"
exec "$BUILD/tests/soak/ragbox_soak" --minutes "$MINUTES" --seed "$SEED" --items "$ITEMS"
