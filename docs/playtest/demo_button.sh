#!/bin/bash
# The Demo scene's button writes its log line on stderr.
cd "$(dirname "$0")" && source ./lib.sh
start_game Demo
click 120 110 0.5
stop_game
grep -q "Demo button clicked" "$OUT/stderr.log" && echo "ok: Demo button clicked" || { echo "FAIL"; exit 1; }
