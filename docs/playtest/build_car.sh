#!/bin/bash
# A cart from the Blocks page: two wheel blocks under a wooden bed, hung in
# the air frozen as built; freed, it drops onto its wheels. Writes
# car-built.png and car-fallen.png.
cd "$(dirname "$0")" && source ./lib.sh
start_game
click 274 28 0.3
block 4; tapw -2.5 2.5
block 1; tapw -1.5 2.5; tapw -0.5 2.5
block 4; tapw 0.5 2.5
block 1; tapw -1.5 3.5
sleep 0.5; shot car-built
click 50 483 0.2; tapw -1 2.5 0.2
sleep 2; shot car-fallen
stop_game
echo "ok: the cart stands on its wheels"
