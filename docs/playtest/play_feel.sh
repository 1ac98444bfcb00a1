#!/bin/bash
# A new player's first minute: spawn people and props, watch them walk,
# freeze and erase, fill the sandbox to the item cap, zoom all the way out,
# pan to the edges and rest the mouse on buttons. Writes 05-*.png into $OUT.
cd "$(dirname "$0")" && source ./lib.sh
start_game
click 134 28; click 50 100                          # People tab, Human
click 400 540; click 640 540 1.5                    # two of them walk off
shot 05-walk
click 204 28; click 50 100                          # Props tab, Crate
click 820 540 1.0                                   # a crate on the ground...
click 50 482; click 820 548                         # ...frozen by the freeze tool
click 50 330; sleep 0.4                             # back to moving
shot 05-frozen
click 50 100; click 852 548 0.15                    # a tap right beside it: refused, with a cue
shot 05-refused
click 50 100                                        # deselect the crate...
click 50 100                                        # ...and take it again
for y in 260 360; do for x in $(seq 130 60 1090); do click "$x" "$y" 0.05; done; done   # more than the cap
sleep 0.05; shot 05-cap
sleep 1.5; click 50 406; click 640 548 0.15         # the eraser takes a crate: puff
shot 05-erase
click 50 330
xdotool mousemove 640 380; for _ in $(seq 40); do xdotool click 5; done; sleep 0.5
shot 05-zoomed-out
drag 640 400 1240 200 10; drag 640 400 1240 200 10; sleep 0.3
shot 05-pan-edge
xdotool mousemove 50 405; sleep 0.3; xdotool mousemove 51 406; sleep 0.6
shot 05-hover-tool
xdotool mousemove 124 100; sleep 0.3; xdotool mousemove 125 101; sleep 0.6
shot 05-hover-item
stop_game
