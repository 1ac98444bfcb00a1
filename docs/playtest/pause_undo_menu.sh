#!/bin/bash
# Time control, undo and the pause menu: a crate paused mid-fall and stepped
# a frame at a time, a throw in slow motion, a clear undone, then the menu and
# the settings in both languages with the volumes changed. Writes
# 05-paused-midfall.png, 05-stepped.png, 05-slow-throw.png, 05-cleared.png,
# 05-undone.png, 05-menu.png, 05-settings-en.png, 05-settings-ru.png and
# 05-menu-ru.png.
cd "$(dirname "$0")" && source ./lib.sh
# The time and undo row, top right: pause, clock, step, undo, redo, menu.
PAUSE="886 75"; RATE="954 75"; STEP="1022 75"; UNDO="1090 75"; MENU="1226 75"
start_game
click 204 28; click 50 100                      # the crates
click 400 547; click 900 547 0.6                # two on the ground
click 640 200 0.25                              # a third, dropped from high up
click $PAUSE 0.5                                # paused mid-fall
shot 05-paused-midfall
for _ in 1 2 3 4 5 6; do xdotool key period; sleep 0.15; done   # six single steps
shot 05-stepped
click $PAUSE 1.5                                # resume; it lands
click $RATE 0.3; click $RATE 0.3                # 0.25x
drag 400 530 700 300 6                          # throw the left crate up and right
sleep 0.4; shot 05-slow-throw
click $RATE 0.3                                 # back to 1x
sleep 2
click 1225 200 0.6                              # the bin clears everything
shot 05-cleared
click $UNDO 0.8                                 # one undo brings it all back
shot 05-undone
xdotool key Escape; sleep 0.5
shot 05-menu
click 640 394 0.5                               # Settings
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
