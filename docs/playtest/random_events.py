# Writes random_events.json, a headless input script: four characters and
# five crates, then the dice button paid with the simulated rewarded advert six
# times, 12 s apart. Under seed 1 the events come as TNT drop (3 s), zero
# gravity (15 s), TNT drop, all bigger (39 s), giant zombies (51 s), TNT drop.
#   python3 docs/playtest/random_events.py docs/playtest/random_events.json
import json, sys
ev = []
def at(t, **k): ev.append(dict(t=round(t, 3), **k))
def tap(t, x, y):
    at(t, type="pointer_down", world=[x, y]); at(t + 0.02, type="pointer_up", world=[x, y])
at(1.0, type="click", path="Canvas/ItemBar/Tabs/tab_people")
at(1.1, type="click", path="Canvas/ItemBar/Items/Viewport/People/Human")
for i, x in enumerate([-6, -2, 2, 6]): tap(1.2 + 0.1 * i, x, 1.0)
at(1.8, type="click", path="Canvas/ItemBar/Tabs/tab_misc")
at(1.9, type="click", path="Canvas/ItemBar/Items/Viewport/Props/Crate")
for i, x in enumerate([-8, -4, 0, 4, 8]): tap(2.0 + 0.1 * i, x, 0.6)
# four rewarded adverts for four events, far enough apart that each has ended
for k, t in enumerate([3.0, 15.0, 27.0, 39.0, 51.0, 63.0]):
    at(t, type="click", path="Canvas/RandomEventButton")
    at(t + 0.5, type="signal", name="advert_finish")
json.dump(ev, open(sys.argv[1], "w"), indent=0)
