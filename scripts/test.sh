#!/usr/bin/env bash
# Install, build and run the whole test suite.
set -euo pipefail
# Tests build unoptimised in a folder of their own: quicker to compile, and
# the play build in build/ stays as it is.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build-test}" BUILD_TYPE="${BUILD_TYPE:-Debug}"
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS"
