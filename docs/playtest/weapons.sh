#!/bin/bash
# Two scenes. First: three characters, a pistol, a shotgun and a laser frozen
# in the air while paused, all switched on (06-guns.png). Second: a chain saw
# switched on and dragged into a character (06-saw.png), a knife thrown into
# it (06-knife.png) and a sword swung through both (06-sword.png).
cd "$(dirname "$0")" && source ./lib.sh
start_game
click 885 75                                              # pause
click 134 28; click 50 100                                # People tab, Human
for x in 820 960 1100; do click $x 480 0.2; done
click 274 28                                              # Weapons tab
click 50 100; click 420 470 0.2                           # pistol
click 226 100; click 420 380 0.2                          # shotgun
click 402 100; click 300 520 0.2                          # laser
click 50 482; click 420 470 0.2; click 420 380 0.2; click 300 520 0.2   # freeze them
click 50 558; for x in 820 960 1100; do click $x 400 0.2; done          # characters stand still
click 420 377 0.2; click 420 467 0.2; click 296 517 0.2                 # guns on
click 885 75 0.1; sleep 0.5; shot 06-guns
stop_game
start_game
click 885 75
click 134 28; click 50 100
for x in 800 1060; do click $x 480 0.2; done
click 50 558; for x in 800 1060; do click $x 400 0.2; done
click 885 75; sleep 1.2
click 274 28; click 490 100; click 560 530 0.3            # a saw,
click 578 100; click 400 530 0.3                          # a knife
click 842 100; click 250 530 1.0                          # and a sword on the ground
click 50 558; click 540 553 0.3                           # the saw on (tap its handle)
click 50 330                                              # the move tool: the saw into the first one
xdotool mousemove 550 553 mousedown 1; sleep 0.15
for i in $(seq 10); do xdotool mousemove $((550 + 20*i)) $((553 - 7*i)); sleep 0.05; done
sleep 0.8; shot 06-saw; xdotool mouseup 1; sleep 0.2
drag 398 561 848 471 5; sleep 0.3; shot 06-knife          # a quick flick throws the knife
drag 250 562 1050 466 8; sleep 0.1; shot 06-sword         # the sword swung through both
stop_game
