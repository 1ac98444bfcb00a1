#!/bin/bash
# A crate lifted by the drag hand and frozen in mid-air with Q, then a
# character picked up (it goes limp) and carried. Writes 02-drag-freeze.png.
cd "$(dirname "$0")" && source ./lib.sh
start_game
click 204 28; click 50 100; click 800 547 1.2      # Props tab, Crate, tap
xdotool mousemove 800 540 mousedown 1
for y in 500 450 400 350 300; do xdotool mousemove 800 $y; sleep 0.05; done
sleep 0.5; xdotool key q; sleep 0.2; xdotool mouseup 1   # frozen where it is
click 134 28; click 50 100; click 400 547 0.15     # People tab, Human, tap
xdotool mousemove 400 445 mousedown 1    # by the head
for i in 1 2 3 4 5 6; do xdotool mousemove $((400 + i * 25)) $((445 - i * 25)); sleep 0.05; done
sleep 0.4; shot 02-drag-freeze
for x in 620 700 780; do xdotool mousemove $x 260; sleep 0.016; done
xdotool mouseup 1; sleep 1.5; shot 02-thrown
stop_game
