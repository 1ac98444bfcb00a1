#!/bin/bash
# Named saves from the pause menu: a small contraption (a block tower with a
# beam, a character standing beside it, a crate frozen in the air) saved,
# the sandbox cleared with the bin, the save loaded back. A damaged file put
# in the saves folder shows greyed with its reason. Writes 08-built.png,
# 08-saves-list.png, 08-cleared.png and 08-loaded.png.
cd "$(dirname "$0")" && source ./lib.sh
start_game
mkdir -p "$OUT/data/saves"; printf '{"format": ' > "$OUT/data/saves/Old contraption.json"
click 274 28 0.3                                  # Blocks tab
block 2; for y in 0.5 1.5 2.5; do tapw -5.5 $y; done
block 1; for x in -4.5 -3.5 -2.5; do tapw $x 2.5; done
click 134 28; click 50 100; tapw 1 0.1 2           # People tab, Human: it stands up
click 204 28; click 50 100; tapw 5 5 0.1           # Props tab, Crate, high up
click 50 483 0.2; tapw 5 4.8 0.4                  # freeze tool: it hangs there
click 50 331 0.2                                  # move tool again
sleep 0.5; shot 08-built
xdotool key Escape; sleep 0.4
click 640 436 0.4                                 # Saves
click 490 145 0.8                                 # Save the sandbox
shot 08-saves-list
click 850 610 0.3; xdotool key Escape; sleep 0.3  # Back, and out of the menu
click 1225 200 0.8                                # the bin clears everything
shot 08-cleared
xdotool key Escape; sleep 0.4
click 640 436 0.4                                 # Saves
click 870 220 1.5                                 # Load on the newest save
shot 08-loaded
stop_game
grep -E "Sandbox (saved|loaded)" "$OUT/stderr.log"
