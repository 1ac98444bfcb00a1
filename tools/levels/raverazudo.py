"""The Raverazudo pack: the hero walks a side-on field with a pistol while
zombies come for him one at a time (the nearest chases). Five levels, each
with more and tougher zombies and a new layout; the boss waits in the last.

The hero, his pistol, the on-screen stick, the fire button, the upgrade
buttons and the health bar are the same in every level ("hero" below).
"""

GROUND_LAYERS = ["Default", "Obstacle", "Block", "BlockParent"]

def ui_rect(anchor, pos, size, pivot=None):
  return {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor, "pivot": pivot or [0.5, 0.5],
          "anchoredPosition": pos, "sizeDelta": size}

def controls(boss=False):
  """The canvas pieces every level has: stick, fire, upgrades, health."""
  call = lambda method, **kw: dict({"target": "Level", "component": "VidiControl", "method": method}, **kw)
  label = lambda text, ru, size: {"name": "Label", "layer": "UI", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "Text", "text": text, "fontSize": size, "alignment": "MiddleCenter", "color": "#ffffff", "raycastTarget": False},
    {"type": "LocalizedText", "english": text, "russian": ru}]}
  objs = [
    {"name": "Stick", "layer": "UI", "components": [
      ui_rect([0, 0], [150, 150], [220, 220]),
      {"type": "Image", "sprite": "circle", "color": [1, 1, 1, 0.35]},
      {"type": "Joystick", "handle": "Canvas/Stick/Knob", "deadZone": 0.1}],
     "children": [{"name": "Knob", "layer": "UI", "components": [
       ui_rect([0.5, 0.5], [0, 0], [90, 90]),
       {"type": "Image", "sprite": "knob", "color": [1, 1, 1, 0.85], "raycastTarget": False}]}]},
    {"name": "Fire", "layer": "UI", "components": [
      ui_rect([1, 0], [-150, 150], [170, 170]),
      {"type": "Image", "sprite": "circle", "color": [1, 0.45, 0.35, 0.75]},
      {"type": "Button", "gamepadButton": "South", "onDown": [call("ButtonDown")], "onUp": [call("ButtonUp")]}],
     "children": [{"name": "Icon", "layer": "UI", "components": [
       ui_rect([0.5, 0.5], [0, 0], [100, 60]),
       {"type": "Image", "sprite": "pistol", "preserveAspect": True, "raycastTarget": False}]}]},
    {"name": "HeroHealth", "layer": "UI", "components": [
      ui_rect([0, 1], [130, -110], [220, 26]),
      {"type": "Image", "sprite": "square", "color": [0, 0, 0, 0.45]}],
     "children": [{"name": "Fill", "layer": "UI", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-6, -6]},
       {"type": "Image", "sprite": "square", "color": "#e0413a", "imageType": "Filled", "fillMethod": "Horizontal",
        "raycastTarget": False}]}]},
  ]
  for name, reward, en, ru, x in (("AddHealth", "Health", "+Health", "+Здоровье", -330),
                                  ("AddDamage", "Damage", "+Damage", "+Урон", -520)):
    objs.append({"name": name, "layer": "UI", "active": False, "components": [
      ui_rect([1, 0], [x, 90], [170, 64]),
      {"type": "Image", "sprite": "button", "color": "#ffe27a"},
      {"type": "Button", "onClick": [call("ShowAd", arg=reward)]}],
      "children": [label(en, ru, 24)]})
  if boss:
    objs.append({"name": "YouWin", "layer": "UI", "active": False, "components": [
      ui_rect([0.5, 0.5], [0, 140], [700, 90]),
      {"type": "Text", "text": "You beat Raverazudo!", "fontSize": 48, "alignment": "MiddleCenter",
       "color": "#ffe27a", "raycastTarget": False},
      {"type": "LocalizedText", "english": "You beat Raverazudo!", "russian": "Раверазудо повержен!"}]})
  return objs

def hero(at):
  """The hero and the pistol he starts holding."""
  return [
    {"template": "LevelVidi", "name": "Hero", "position": list(at),
     "overrides": {".": {"Healthbar": {"healthbar": "Canvas/HeroHealth/Fill"}}}},
    {"template": "Pistol", "name": "Gun", "position": [at[0] + 0.4, at[1] + 1.0],
     "overrides": {".": {"Gun": {"cooldown": 0.35}}}},
  ]

def pickup(kind, at):
  return {"name": kind + "Pickup", "position": list(at), "components": [
    {"type": "SpriteRenderer", "sprite": "star" if kind == "Health" else "bullet", "sortingOrder": 3,
     "color": "#ff6b6b" if kind == "Health" else "#ffd24a"},
    {"type": "BoxCollider2D", "size": [1.2, 2], "isTrigger": True},
    {"type": "Rigidbody2D", "bodyType": "Kinematic"},
    {"type": kind + "Up", "vidiControl": "Level"}]}

def controller(boss=False):
  c = {"rb": "Hero/Torso", "frontHand": "Hero/UpperArmFront", "backHand": "Hero/UpperArmBack",
       "frontHandRb": "Hero/UpperArmFront", "characterController": "Hero", "healthbar": "Hero",
       "groundPositions": "Hero/LowerLegFront/Foot", "groundLayer": GROUND_LAYERS, "joystick": "Canvas/Stick",
       "gun": "Gun", "addHealthButton": "Canvas/AddHealth", "addWeaponButton": "Canvas/AddDamage",
       "circleOffset": [0.55, -0.7], "detectionRadius": 0.2, "moveSpeed": 4}
  if boss: c["youWinText"] = "Canvas/YouWin"
  return c

def start_level():
  # The level starts a moment after the scene, once its zombies are switched on.
  return [{"type": "Timer", "time": 0.2, "playOnAwake": True,
           "endEvent": [{"target": "Level", "component": "VidiControl", "method": "StartLevel"}]}]

def zombies(xs, y=0.0, health_scale=None):
  return [{"template": "LevelZombie", "at": [x, y]} for x in xs]

def ui(n, tip):
  return {"title": ["Raverazudo %d" % n, "Раверазудо %d" % n], "tip": tip}

PACK = {"card": "Raverazudo", "controller": "VidiControl"}

LEVELS = [
  {  # 1: a calm meadow; two zombies walk in from the right
    "sky": "#a9dcf5",
    "camera": {"size": 6, "at": [3, 3]},
    "ground": {"width": 60, "x": 10, "y": -0.5},
    "enemies": zombies([9, 15]),
    "settings": {"zombieCount": 2, "zombieHealth": 40, "vidiHealth": 150},
    "controller": controller(),
    "components": start_level(),
    "objects": hero([-2, 0]) + [],
    "ui": dict(ui(1, ["Hold fire and keep them off", "Держите огонь и не подпускайте их"]), objects=controls()),
  },
  {  # 2: crates stacked behind the hero, a health pickup; three zombies
    "sky": "#f2d49b",
    "camera": {"size": 6.5, "at": [4, 3]},
    "ground": {"width": 70, "x": 10, "y": -0.5},
    "enemies": zombies([10, 15, 20]),
    "props": [{"template": "BlockWood", "at": [-7, 0.5]}, {"template": "BlockWood", "at": [-7, 1.5]}],
    "settings": {"zombieCount": 3, "zombieHealth": 55, "vidiHealth": 140},
    "controller": controller(),
    "components": start_level(),
    "objects": hero([-3, 0]) + [pickup("Health", [0.5, 1])],
    "ui": dict(ui(2, ["Walk onto the heart for more health", "Встаньте на сердце, чтобы получить здоровье"]),
               objects=controls()),
  },
  {  # 3: dusk under a ledge, four zombies in a file, a damage pickup
    "sky": "#e79a7a",
    "camera": {"size": 7, "at": [0, 3]},
    "ground": {"width": 80, "x": 0, "y": -0.5},
    "platforms": [{"at": [0, 4.2], "size": [6, 0.4]}],
    "enemies": zombies([8, 12, 16, 20]),
    "settings": {"zombieCount": 4, "zombieHealth": 70, "vidiHealth": 150},
    "controller": controller(),
    "components": start_level(),
    "objects": hero([0, 0]) + [pickup("Damage", [-2, 1])],
    "ui": dict(ui(3, ["Four in a row: take the damage upgrade", "Четверо подряд: возьмите усиление урона"]), objects=controls()),
  },
  {  # 4: night by a stone wall, five tougher zombies
    "sky": "#3b4a7a",
    "camera": {"size": 7, "at": [5, 3.5]},
    "ground": {"width": 90, "x": 15, "y": -0.5},
    "props": [{"template": "BlockStone", "at": [-12, 0.5]}, {"template": "BlockStone", "at": [-12, 1.5]},
              {"template": "BlockStone", "at": [-12, 2.5]}],
    "enemies": zombies([10, 14, 18, 24, 30]),
    "settings": {"zombieCount": 5, "zombieHealth": 90, "vidiHealth": 160},
    "controller": controller(),
    "components": start_level(),
    "objects": hero([0, 0]) + [pickup("Health", [-3, 1])],
    "ui": dict(ui(4, ["Five of them, and tougher", "Их пятеро, и они крепче"]), objects=controls()),
  },
  {  # 5: the boss's arena, red sky; Raverazudo leaps and slams, two guards
    "sky": "#b8473d",
    "camera": {"size": 8, "at": [3, 4]},
    "ground": {"width": 60, "x": 3, "y": -0.5},
    "enemies": zombies([15, 19]),
    "settings": {"zombieCount": 2, "zombieHealth": 80, "vidiHealth": 400},
    "controller": controller(boss=True),
    "components": start_level(),
    "objects": hero([-2, 0]) + [
      {"template": "LevelZombie", "name": "Raverazudo", "position": [9, 0], "scale": [1.7, 1.7],
       "overrides": {".": {"Healthbar": {"destroyEvents": [
         {"target": "Level", "component": "VidiControl", "method": "DestroyRaverazudo"},
         {"target": "BossBrain", "component": "RaverazudoControl", "method": "DestroyObject"}]},
         "EnemyControl": {"punchDamage": 15, "maxDistance": 2.4, "moveSpeed": 7, "healthMultiplier": 3}}}},
      {"name": "BossBrain", "components": [
        {"type": "RaverazudoControl", "rb": "Raverazudo", "playerTransform": "Hero", "jumpForce": 300}]},
    ],
    "ui": dict(ui(5, ["Raverazudo: stay out from under him", "Раверазудо: не стойте под ним"]),
               objects=controls(boss=True)),
  },
]

# A phone held upright still sees the whole width of each level.
for _level in LEVELS:
  _level.setdefault("objects", []).append({"name": "ViewFit", "components": [
    {"type": "LevelViewFit", "target": "Main Camera", "halfWidth": 9}]})
