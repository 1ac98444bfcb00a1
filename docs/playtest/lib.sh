# Shared helpers for the xdotool play-test drivers: source it, then call
# start_game [scene] (after setup_data DIR, when the driver defines it), shot NAME, drag X0 Y0 X1 Y1 [steps], stop_game.
# Needs Xvfb, xdotool and ImageMagick; RAGBOX_BIN and OUT may be overridden.
RAGBOX_BIN=${RAGBOX_BIN:-/work/build-play/app/ragbox}
OUT=${OUT:-/tmp/ragbox-playtest}
export DISPLAY=${DISPLAY:-:99}
mkdir -p "$OUT"

start_game() {
  if ! xdotool getdisplaygeometry >/dev/null 2>&1; then
    Xvfb "$DISPLAY" -screen 0 1280x720x24 >/dev/null 2>&1 & XVFB_PID=$!
    sleep 1
  fi
  rm -rf "$OUT/data"
  # A driver may fill the fresh data folder first (mods, a save).
  if declare -F setup_data >/dev/null; then setup_data "$OUT/data"; fi
  RAGBOX_DATA_DIR="$OUT/data" SDL_AUDIODRIVER=dummy "$RAGBOX_BIN" --scene "${1:-Game}" 2>"$OUT/stderr.log" &
  GAME_PID=$!
  for _ in $(seq 50); do xdotool search --name Ragbox >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 1
}
shot() { import -window root "$OUT/$1.png"; }
click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.3}"; }
# Press at (x0,y0), move in `steps` even steps to (x1,y1), release there.
drag() {
  local n=${5:-10} i
  xdotool mousemove "$1" "$2" mousedown 1; sleep 0.1
  for i in $(seq "$n"); do
    xdotool mousemove $(($1 + ($3 - $1) * i / n)) $(($2 + ($4 - $2) * i / n)); sleep 0.03
  done
  xdotool mouseup 1; sleep 0.2
}
# World point to screen pixel for the Game view as the scene opens (centre
# (0, 4), 7 units up), a tap at a world point, and a pick on the Blocks page
# (0 plain, 1 wood, 2 stone, 3 glass, 4 wheel, 5 TNT).
sx() { awk "BEGIN{printf \"%d\", 640 + $1 * 51.43}"; }
sy() { awk "BEGIN{printf \"%d\", 565.7 - $1 * 51.43}"; }
tapw() { click "$(sx "$1")" "$(sy "$2")" "${3:-0.25}"; }
block() { click $((50 + 88 * $1)) 100 0.15; }
stop_game() {
  kill "$GAME_PID" 2>/dev/null; wait "$GAME_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  return 0
}
