#!/bin/bash
# The eraser takes a character's front arm, the view zooms out with the
# wheel and the keys, then the bin clears everything. Writes 03-erase-zoom.png
# and 03-cleared.png.
cd "$(dirname "$0")" && source ./lib.sh
start_game
click 204 28; click 50 100; click 300 547; click 1000 547   # two crates
click 134 28; click 50 100; click 640 547 0.3      # Human
click 50 407 0.05; click 641 488 1                 # eraser on the front arm
xdotool click 5; sleep 0.05                   # wheel: zoom out a step
xdotool key minus; sleep 0.5                 # and one more with the key
shot 03-erase-zoom
click 1225 200 0.5; xdotool key equal; sleep 0.3   # bin, zoom in a step
shot 03-cleared
stop_game
