#!/usr/bin/env bash
# Install, build and run the whole test suite.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS"
