#!/usr/bin/env bash
# Install, build and start the game. Extra arguments go to the game.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
exec "$BUILD_DIR/app/ragbox" "$@"
