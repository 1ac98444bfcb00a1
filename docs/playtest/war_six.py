# Writes war_six.json, a headless input script: six characters stopped where
# they stand, a pistol handed to the second and a sword (bought with the star
# advert's stars) to the fifth, then the war button at 16.25 s.
#   python3 docs/playtest/war_six.py docs/playtest/war_six.json
import json, sys
ev = []
def at(t, **k): ev.append(dict(t=round(t, 3), **k))
def tap(t, x, y):
    at(t, type="pointer_down", world=[x, y]); at(t + 0.02, type="pointer_up", world=[x, y])
def drag(t0, a, b, secs):
    at(t0, type="pointer_down", world=list(a))
    n = int(secs / 0.04)
    for i in range(1, n + 1):
        f = i / n
        at(t0 + 0.04 * i, type="pointer_move", world=[a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f])
    at(t0 + 0.04 * n + 0.3, type="pointer_up", world=list(b))
    return t0 + 0.04 * n + 0.5
xs = [-9, -6, -3, 3, 6, 9]
at(1.5, type="click", path="Canvas/StarsAd/Panel")
at(2.0, type="signal", name="advert_finish")
at(4.0, type="click", path="Canvas/ItemBar/Tabs/tab_people")
at(4.1, type="click", path="Canvas/ItemBar/Items/Viewport/People/Human")
t = 4.3
at(t, type="key_down", key="Space"); at(t + 0.04, type="key_up", key="Space"); t += 0.1  # paused while they are placed
for x in xs:
    tap(t, x, 1.0); t += 0.1
at(t, type="click", path="Canvas/ToolBar/Buttons/activate"); t += 0.05
for x in xs:  # each told to stand still (the tool acts once every 0.3 s)
    at(t, type="pointer_down", world=[x, 2.4]); at(t + 0.06, type="pointer_up", world=[x, 2.4]); t += 0.35
at(t, type="click", path="Canvas/ToolBar/Buttons/move"); t += 0.1
at(t, type="key_down", key="Space"); at(t + 0.04, type="key_up", key="Space"); t += 1.0
t += 0.5
at(t, type="click", path="Canvas/ItemBar/Tabs/tab_weapons"); t += 0.1
at(t, type="click", path="Canvas/ItemBar/Items/Viewport/Weapons/Pistol"); t += 0.1
gx, sx_ = xs[1], xs[4]
tap(t, gx + 1.6, 0.6); t += 0.2
at(t, type="click", path="Canvas/ItemBar/Items/Viewport/Weapons/Sword"); t += 0.1
at(t, type="click", path="Canvas/ItemBar/Items/Viewport/Weapons/Sword"); t += 0.1
tap(t, sx_ + 1.9, 0.4); t += 0.8
t = drag(t, (gx + 1.6, 0.16), (gx + 0.15, 1.15), 2.0)
t = drag(t, (sx_ + 1.9, 0.06), (sx_ - 0.05, 1.3), 2.6)
t += 0.5
at(t, type="click", path="Canvas/WarButton")
print(json.dumps(ev, indent=0), file=open(sys.argv[1] if len(sys.argv) > 1 else "war_six.json", "w"))
