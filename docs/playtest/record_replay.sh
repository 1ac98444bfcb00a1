#!/bin/bash
# Record and replay. A human spawned, then F9: the scene starts afresh and
# records two humans, a TNT between them and the TNT lit with the activate
# tool; F9 saves it. Played back in the window (--replay) and headless
# (--input), each with --dump: the two final states are compared. Then a
# session recorded from launch (--record) and closed while recording, its
# last state (--dump) set beside its headless replay's.
# Writes 20-recording.png (the live blast), 20-replay-window.png (the window
# replay's last frames), 20-replay-headless.png, the recordings and dumps into $OUT.
cd "$(dirname "$0")" && source ./lib.sh

play_blast() {
  click 134 28; click 50 100; click 460 437 0.3; click 846 437 0.3   # People tab, two humans
  click 204 28; click 50 100; click 655 540 0.5                      # Explosives tab, TNT between them
  click 50 558; click 655 550 0.4                                    # the activate tool lights it
}
start_display() {
  xdotool getdisplaygeometry >/dev/null 2>&1 && return
  Xvfb "$DISPLAY" -screen 0 1280x720x24 >/dev/null 2>&1 & XVFB_PID=$!
  sleep 1
}
# Compares two dumps; the hover name's box is sized by the window's font, and by an estimate without one.
same_state() {
  python3 - "$1" "$2" <<'PY'
import json, sys
a, b = (json.load(open(p)) for p in sys.argv[1:3])
# Only a live session shows "Stop recording" in its menu.
measured = ("Canvas/HoverBox", "Canvas/HoverBox/Text", "Canvas/PauseMenu/Panel/Record/Label")
objects = lambda d: {o["path"]: o for o in d["objects"]}
oa, ob = objects(a), objects(b)
differ = sorted(p for p in set(oa) | set(ob) if oa.get(p) != ob.get(p))
rest = sorted(k for k in set(a) | set(b) if k not in ("log", "objects") and a.get(k) != b.get(k))
print(sys.argv[1], "vs", sys.argv[2], "- frame", a["frame"], b["frame"], "- objects", len(oa), len(ob),
      "- differing:", differ or "none", "- other sections differing:", rest or "none")
sys.exit(bool(rest or [p for p in differ if p not in measured]))
PY
}

start_game
click 134 28; click 50 100; click 900 437 0.5                # a human before the recording
xdotool key F9; sleep 0.5                                    # record: the scene starts afresh
play_blast
sleep 1.6; shot 20-recording
sleep 1.5; xdotool key F9; sleep 0.5                         # stop: the recording is saved
stop_game
REC=$(sed -n 's/.*recording saved to \(.*\) ([0-9]* frames)/\1/p' "$OUT/stderr.log")
FRAMES=$(sed -n 's/.*recording saved to .* (\([0-9]*\) frames)/\1/p' "$OUT/stderr.log")
[ -f "$REC" ] || { echo "no recording in $OUT/stderr.log"; exit 1; }
cp "$REC" "$OUT/recording.json"

start_display
RAGBOX_DATA_DIR="$OUT/data" SDL_AUDIODRIVER=dummy "$RAGBOX_BIN" --replay "$OUT/recording.json" --frames "$FRAMES" \
  --dump "$OUT/replay-window.json" 2>"$OUT/replay-window.log" &
GAME_PID=$!
sleep "$(awk "BEGIN{print $FRAMES * 0.02 - 0.4}")"; shot 20-replay-window
wait "$GAME_PID"
RAGBOX_DATA_DIR="$OUT/data" "$RAGBOX_BIN" --headless --input "$OUT/recording.json" --dump "$OUT/replay-headless.json" \
  --screenshot "$OUT/20-replay-headless.png" 2>"$OUT/replay-headless.log"
same_state "$OUT/replay-window.json" "$OUT/replay-headless.json"; A=$?

# From launch, closed while recording: the live session's own last state.
RAGBOX_DATA_DIR="$OUT/data" SDL_AUDIODRIVER=dummy "$RAGBOX_BIN" --record "$OUT/launch.json" --dump "$OUT/live.json" \
  2>"$OUT/launch.log" &
GAME_PID=$!
for _ in $(seq 50); do xdotool search --name Ragbox >/dev/null 2>&1 && break; sleep 0.1; done
sleep 1
play_blast
sleep 2.5
kill "$GAME_PID"; wait "$GAME_PID"
RAGBOX_DATA_DIR="$OUT/data" "$RAGBOX_BIN" --headless --input "$OUT/launch.json" --dump "$OUT/launch-headless.json" \
  2>"$OUT/launch-headless.log"
same_state "$OUT/live.json" "$OUT/launch-headless.json"; B=$?
[ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
exit $((A | B))
