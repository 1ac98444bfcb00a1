#!/bin/bash
# Time control, undo and the pause menu: a crate paused mid-fall and stepped
# a frame at a time, a thrown one stepped in flight, a clear undone, a throw
# in slow motion, then the menu and the settings in both languages with the
# volumes changed. Writes 05-*.png (paused-midfall, stepped, stepped-throw,
# before-clear, cleared, undone, slow-throw, menu, settings-en, settings-ru,
# menu-ru) and the stored prefs.json.
cd "$(dirname "$0")" && source ./lib.sh
# The time and undo row, top right: pause, clock, step, undo, redo, menu.
PAUSE="886 75"; RATE="954 75"; STEP="1022 75"; UNDO="1090 75"; MENU="1226 75"
start_game
click 204 28; click 50 100                      # the crates
click 400 547; click 900 547 0.6                # two on the ground
click 780 240 0.25                              # a third, dropped from high up
click $PAUSE 0.5                                # paused mid-fall
shot 05-paused-midfall
for _ in 1 2 3 4 5 6; do xdotool key period; sleep 0.15; done   # six single steps
shot 05-stepped
click $PAUSE 1.5                                # resume; it lands
drag 400 535 470 440 15; click $PAUSE 0.3       # throw the left crate and pause it in flight
for _ in 1 2 3 4 5 6 7 8; do xdotool key period; sleep 0.1; done
shot 05-stepped-throw
click $PAUSE 2                                  # resume; it lands
shot 05-before-clear
click 1225 200 0.6                              # the bin clears everything
shot 05-cleared
click $UNDO 0.8                                 # one undo brings it all back
shot 05-undone
click $RATE 0.3; click $RATE 0.3                # 0.25x
drag 780 535 860 440 15                         # throw the middle crate up and right
sleep 0.4; shot 05-slow-throw
click $RATE 0.3                                 # back to 1x: it flies as fast as the hand moved in real time
sleep 1
xdotool key Escape; sleep 0.5
shot 05-menu
click 640 352 0.5                               # Settings
click 660 202; click 660 202; click 660 202     # music -30%
click 660 254                                   # effects -10%
click 825 306 0.4                               # language: English
shot 05-settings-en
click 825 306 0.6                               # language: Russian
shot 05-settings-ru
click 640 625 0.5                               # back to the menu
shot 05-menu-ru
xdotool key Escape; sleep 0.3
cat "$OUT/data/prefs.json" > "$OUT/prefs.json" 2>/dev/null
stop_game
