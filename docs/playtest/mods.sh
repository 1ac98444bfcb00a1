#!/bin/bash
# A new player drops the example mod and a broken copy of it into the data
# folder's mods/: the window opens with the broken mod's problems in a panel,
# a tap closes it, the puzzle-piece tab opens the Mods page with the rubber
# duck, three ducks are spawned and one is squeaked with the activate tool.
# Writes 05-problems.png, 05-mods-tab.png, 05-mods-page.png and 05-ducks.png
# (LC_ALL=ru_RU.UTF-8 bash mods.sh: the panel and the names in Russian).
cd "$(dirname "$0")" && source ./lib.sh
EXAMPLE="$(cd ../../examples/mods && pwd)"
setup_data() {
  mkdir -p "$1/mods"
  cp -r "$EXAMPLE/rubber_duck" "$1/mods/"
  mkdir -p "$1/mods/broken_duck"
  sed 's/"mass": 0.3/"mass": "heavy"/' "$EXAMPLE/rubber_duck/RubberDuck.json" >"$1/mods/broken_duck/RubberDuck.json"
  cp "$EXAMPLE/rubber_duck/duck.svg" "$1/mods/broken_duck/"
}
start_game
shot 05-problems
click 640 500 0.3                                 # a tap on the panel closes it
click 554 28 0.6                                  # the Mods tab (the puzzle piece); its name shows
shot 05-mods-tab
click 50 100 0.3                                  # the rubber duck
shot 05-mods-page
tapw -4 4 0.6; tapw -1 6 0.6; tapw 2 3 1.5
click 50 559 0.2; tapw -4 0.4 0.3                 # activate tool on the first duck: a squeak
click 50 331 0.2
sleep 0.5; shot 05-ducks
stop_game
grep -E "mod |mods/" "$OUT/stderr.log"
grep -c "RubberDuck" "$OUT/stderr.log" >/dev/null || true
