#!/bin/bash
# Named saves from the pause menu: a small contraption (a block tower with a
# beam, a character standing beside it, a crate frozen in the air) saved,
# the sandbox cleared with the bin, the save loaded back. A damaged file put
# in the saves folder shows greyed with its reason. Writes 08-built.png,
# 08-saves-list.png, 08-cleared.png and 08-loaded.png.
cd "$(dirname "$0")" && source ./lib.sh
start_game
mkdir -p "$OUT/data/saves"; printf '{"format": ' > "$OUT/data/saves/Old contraption.json"
click 484 28 0.3                                  # Blocks tab
block 2; for y in 0.5 1.5 2.5; do tapw -5.5 $y; done
block 1; for x in -4.5 -3.5 -2.5; do tapw $x 2.5; done
click 134 28; click 50 100; click 640 547 2.5       # People tab, Human: it stands up
click 344 28; click 50 100; click 900 547 1.2       # Props tab, Crate
xdotool mousemove 900 540 mousedown 1                # lifted by the drag hand...
for y in 500 450 400 350 300; do xdotool mousemove 900 $y; sleep 0.05; done
sleep 0.5; xdotool key q; sleep 0.2; xdotool mouseup 1   # ...and frozen in the air
sleep 0.5; shot 08-built
xdotool key Escape; sleep 0.4
click 640 395 0.4                                 # Saves
click 490 145 0.8                                 # Save the sandbox
shot 08-saves-list
click 850 610 0.3; xdotool key Escape; sleep 0.3  # Back, and out of the menu
click 1225 200 0.8                                # the bin clears everything
shot 08-cleared
xdotool key Escape; sleep 0.4
click 640 395 0.4                                 # Saves
click 870 220 1.5                                 # Load on the newest save
shot 08-loaded
stop_game
grep -E "Sandbox (saved|loaded)" "$OUT/stderr.log"
