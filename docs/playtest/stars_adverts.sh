#!/bin/bash
# Stars for spawns, a rewarded advert watched to its end for the star shower,
# one closed early (no reward), then the "Bonus in 3..." countdown and its
# interstitial. The interstitial interval is shortened to 20 s through the
# remote-configuration override in the data folder. Writes 02-*.png into $OUT.
cd "$(dirname "$0")" && source ./lib.sh
start_game_with() {
  if ! xdotool getdisplaygeometry >/dev/null 2>&1; then
    Xvfb "$DISPLAY" -screen 0 1280x720x24 >/dev/null 2>&1 & XVFB_PID=$!
    sleep 1
  fi
  rm -rf "$OUT/data"; mkdir -p "$OUT/data"
  echo '{"InterstitialAndroid": 20}' > "$OUT/data/remote_config.json"
  RAGBOX_DATA_DIR="$OUT/data" SDL_AUDIODRIVER=dummy "$RAGBOX_BIN" 2>"$OUT/stderr.log" &
  GAME_PID=$!
  for _ in $(seq 50); do xdotool search --name Ragbox >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 1
}
start_game_with
click 204 28; click 50 100                          # Props tab, Crate
click 420 547 0.1; click 640 500 0.1; click 860 547 0.05
shot 02-spawn-popups
sleep 1
click 125 658 1                                     # the star advert button
shot 02-advert-card
sleep 5; shot 02-advert-watched
click 1106 56 0.35                                  # close: the reward's stars fly to the counter
shot 02-stars-flying
sleep 2
click 325 658 2                                     # the time-bonus advert, closed early
shot 02-advert-early
click 1106 56 0.5
# The countdown comes 17 s of play after the reward reset the timer: keep a
# shot every half second until the interstitial opens, and keep the one from
# two seconds before it.
for i in $(seq 80); do
  shot "wait-$i"; sleep 0.5
  grep -q "interstitial advert opened" "$OUT/stderr.log" && break
done
cp "$OUT/wait-$((i - 4)).png" "$OUT/02-countdown.png"; rm -f "$OUT"/wait-*.png
sleep 0.5; shot 02-interstitial
click 1106 56 0.5
shot 02-after
stop_game
grep -E "Mediation|Analytics|Fetch|Remote|Interstitial Time" "$OUT/stderr.log"
cat "$OUT/data/analytics.jsonl"
