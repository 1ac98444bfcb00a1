#!/bin/bash
# Five characters, a bomb dropped on one, a TNT lit among them, a lit grenade
# thrown at them and a firework launched. Writes 05-blast.png, 05-grenade.png
# and 05-aftermath.png into $OUT.
cd "$(dirname "$0")" && source ./lib.sh
start_game
click 204 28; click 402 100; click 177 540 0.5          # Explosives tab, a firework on the left
click 138 100; click 1050 545 0.5                        # a grenade off to the right
click 50 100; click 655 540 0.5                          # TNT on the ground
click 134 28; click 50 100                              # People tab, Human
for x in 331 460 589 717 846; do click $x 437 0.3; done  # five of them around it
click 204 28; click 226 100; click 350 160 0.1          # a bomb dropped on the first one
click 50 558                                            # the activate tool
click 655 550 0.4                                       # light the TNT
click 1050 550 0.4                                      # pull the grenade's pin
click 177 545 0.1                                       # launch the firework
shot 05-blast
click 50 330 0.1                                        # the move tool: throw the grenade at them
drag 1050 550 820 380 3
sleep 1.0; shot 05-grenade
sleep 2.5; shot 05-aftermath
stop_game
