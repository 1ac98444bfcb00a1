#!/bin/bash
# Props and a character spawned from the item bar; the character stands up
# and walks off. Then a pan with the item still selected, which must not
# spawn another one. Writes 01-walk.png and 01-after-pan.png into $OUT.
cd "$(dirname "$0")" && source ./lib.sh
start_game
click 204 28; click 50 100; click 420 547          # Props tab, Crate, tap
click 226 100; click 900 547                       # Barrel, tap
click 134 28; click 50 100; click 640 547 2.5      # People tab, Human, tap
shot 01-walk
drag 300 300 700 300 12; sleep 0.5; shot 01-after-pan
stop_game
