#!/bin/bash
# Blocks from the Blocks page: a tower with a TNT block in it, a bridge on
# two pillars and a beam hung in the air, all standing frozen as they are
# built. The beam, freed, falls; pushed along the grass into the bridge's
# foot it joins it. The bridge, freed in turn and robbed of its glass
# pillar's foot by the eraser, tips over as one body. Writes 04-built.png,
# 04-merged.png, 04-falling.png and 04-fallen.png.
cd "$(dirname "$0")" && source ./lib.sh
start_game
click 274 28 0.3                                  # Blocks tab
block 2; for y in 0.5 1.5; do tapw -6.5 $y; done
block 5; tapw -6.5 2.5
block 1; for y in 3.5 4.5; do tapw -6.5 $y; done
block 2; for y in 0.5 1.5 2.5; do tapw 1.5 $y; done
block 1; for x in 1.5 2.5 3.5 4.5 5.5 6.5; do tapw $x 3.5; done
block 3; for y in 2.5 1.5 0.5; do tapw 6.5 $y; done
block 0; tapw -3.5 5.5; tapw -2.5 5.5              # a beam hung in the air
sleep 0.5; shot 04-built
click 50 483 0.2; tapw -3 5.5 0.8                 # freeze tool: the beam falls
click 50 331 0.2                                  # move tool: push it into the bridge's foot
xdotool mousemove "$(sx -3)" "$(sy 0.5)" mousedown 1; sleep 0.1
for i in $(seq 40); do xdotool mousemove "$(sx "$(awk "BEGIN{print -3 + 3.6 * $i / 40}")")" "$(sy 0.55)"; sleep 0.03; done
sleep 0.3; xdotool mouseup 1; sleep 0.5; shot 04-merged
click 50 483 0.2; tapw 3.5 3.5 0.4                # freeze tool: free the whole construction
click 50 407 0.2                                  # eraser on the glass pillar
tapw 6.5 0.5 0.05
sleep 0.25; shot 04-falling
sleep 2.5; shot 04-fallen
stop_game
n=$(grep -c "Block positioned in cell" "$OUT/stderr.log")
echo "ok: $n blocks set into place"
