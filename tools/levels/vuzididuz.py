"""The Vuzididuz pack: the hero starts with a pistol and two zombies chase him
at a time. Damage he deals pays points; between levels the points buy the
next weapon of the list (pistol, rifle, shotgun, sword) or more health, and
both carry over. Five levels, each with more and tougher zombies.
"""
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _hud import bar, round_button, stick, ui_rect  # noqa: E402

GROUND_LAYERS = ["Default", "Obstacle", "Block", "BlockParent"]
WEAPONS = ["Pistol", "Rifle", "Shotgun", "Sword"]

def call(method, **kw):
  return dict({"target": "Level", "component": "VuzididuzControl", "method": method}, **kw)

def text(name, en, ru, anchor, pos, size, font=28, color="#ffffff", active=True):
  o = {"name": name, "layer": "UI", "components": [
    ui_rect(anchor, pos, size),
    {"type": "Text", "text": en, "fontSize": font, "alignment": "MiddleCenter", "color": color, "raycastTarget": False}]}
  if ru is not None: o["components"].append({"type": "LocalizedText", "english": en, "russian": ru})
  if not active: o["active"] = False
  return o

def upgrade_button(name, en, ru, x, method):
  return {"name": name, "layer": "UI", "active": False, "components": [
    ui_rect([0.5, 0.5], [x, -150], [220, 90]),
    {"type": "Image", "sprite": "button", "color": "#ffe27a"},
    {"type": "Button", "onClick": [call(method)]}],
    "children": [text("Label", en, ru, [0.5, 0.5], [0, 14], [210, 40], 24, "#2b2b3a"),
                 text("Cost", "100", None, [0.5, 0.5], [-20, -22], [120, 30], 22, "#2b2b3a"),
                 {"name": "Can", "layer": "UI", "components": [ui_rect([0.5, 0.5], [60, -22], [30, 30]),
                  {"type": "Image", "sprite": "star", "raycastTarget": False}]},
                 {"name": "Cannot", "layer": "UI", "components": [ui_rect([0.5, 0.5], [60, -22], [30, 30]),
                  {"type": "Image", "sprite": "star_ad", "raycastTarget": False}]}]}

def controls():
  return [
    stick(),
    round_button("Fire", [0.4, 0.75, 1, 0.75], "pistol", [100, 60], [call("ButtonDown")], [call("ButtonUp")]),
    bar("HeroHealth", "#3a9be0"),
    {"name": "Points", "layer": "UI", "components": [ui_rect([1, 1], [-120, -60], [200, 50])], "children": [
      {"name": "Star", "layer": "UI", "components": [ui_rect([0, 0.5], [20, 0], [40, 40]),
       {"type": "Image", "sprite": "star", "raycastTarget": False}]},
      text("Value", "0", None, [0.5, 0.5], [20, 0], [140, 50], 34, "#ffe27a")]},
    upgrade_button("UpWeapon", "+Weapon", "+Оружие", -130, "UpWeaponButtonClick"),
    upgrade_button("UpHealth", "+Health", "+Здоровье", 130, "UpHealthButtonClick"),
    {"name": "AdNotice", "layer": "UI", "components": [
      ui_rect([0.5, 0.5], [0, -250], [520, 60]),
      {"type": "Image", "sprite": "button", "color": [0, 0, 0, 0]},
      {"type": "Animator", "runtimeAnimatorController": "AdNotice"}],
     "children": [text("Label", "No advert ready", "Реклама недоступна", [0.5, 0.5], [0, 0], [500, 50], 26)]},
  ]

def hero(at):
  objs = [{"template": "LevelVidi", "name": "Hero", "position": list(at),
           "overrides": {".": {"Healthbar": {"healthbar": "Canvas/HeroHealth/Fill"}}}}]
  for i, w in enumerate(WEAPONS):
    o = {"template": w, "name": "Weapon%d" % i, "position": [at[0] + 0.4, at[1] + 1.0]}
    if i > 0:
      o["active"] = False
      o["overrides"] = {".": {"Rigidbody2D": {"bodyType": "Kinematic"}}}
    objs.append(o)
  objs.append({"name": "IgnoreHero", "components": [{"type": "IgnoreCollisionObject"}]})
  return objs

def controller(cost):
  return {"rb": "Hero/Torso", "frontHand": "Hero/UpperArmFront", "backHand": "Hero/UpperArmBack",
          "frontHandRb": "Hero/UpperArmFront", "characterController": "Hero", "healthbar": "Hero",
          "groundPositions": "Hero/LowerLegFront/Foot", "groundLayer": GROUND_LAYERS, "joystick": "Canvas/Stick",
          "gun": "Weapon0", "weapons": ["Weapon%d" % i for i in range(len(WEAPONS))],
          "handPositionToolsRight": "Hero/LowerArmFront", "handPositionToolsLeft": "Hero/LowerArmFront",
          "handPositionSwordRight": "Hero/LowerArmFront", "handPositionSwordLeft": "Hero/LowerArmFront",
          "ignoreCollisionObject": "IgnoreHero", "adNotAvailablePanel": "Canvas/AdNotice:Animator",
          "upWeaponButton": "Canvas/UpWeapon", "upHealthButton": "Canvas/UpHealth",
          "_moneyText": "Canvas/Points/Value:Text", "costUpWeapon": cost, "costUpHealth": cost,
          "_costUpWeaponText": "Canvas/UpWeapon/Cost:Text", "_costUpHealthText": "Canvas/UpHealth/Cost:Text",
          "_canUpWeaponIcon": "Canvas/UpWeapon/Can", "_dontCanUpWeaponIcon": "Canvas/UpWeapon/Cannot",
          "_canUpHealthIcon": "Canvas/UpHealth/Can", "_dontCanUpHealthIcon": "Canvas/UpHealth/Cannot",
          "circleOffset": [0.55, -0.7], "detectionRadius": 0.2, "moveSpeed": 4}

def zombies(xs, punch=12):
  return [{"template": "LevelZombie", "at": [x, 0],
           "overrides": {".": {"EnemyControl": {"level": 1, "punchDamage": punch}}}} for x in xs]

def start_level():
  return [{"type": "Timer", "time": 0.2, "playOnAwake": True, "endEvent": [call("StartLevel")]}]

PACK = {"card": "Vuzididuz", "controller": "VuzididuzControl"}

def level(n, sky, xs, health, hero_health, cost, tip, props=(), punch=12, size=6.5):
  return {
    "sky": sky,
    "camera": {"size": size, "at": [3, 3]},
    "ground": {"width": 70, "x": 10, "y": -0.5},
    "enemies": zombies(xs, punch),
    "props": list(props),
    "settings": {"zombieCount": len(xs), "zombieHealth": health, "vidiHealth": hero_health},
    "controller": controller(cost),
    "components": start_level(),
    "objects": hero([-2, 0]) + [{"name": "ViewFit", "components": [
      {"type": "LevelViewFit", "target": "Main Camera", "halfWidth": 9}]},
      # Points earned fly in as stars from the hero.
      {"name": "Rewards", "components": [{"type": "GiveStar", "starPrefab": "FloatingStar"}]}],
    "ui": {"title": ["Vuzididuz %d" % n, "Вузидидуз %d" % n], "tip": tip, "objects": controls()},
  }

LEVELS = [
  level(1, "#b9e4c9", [9, 14], 40, 150, 100, ["Two come at once: keep firing", "Идут двое сразу: стреляйте"]),
  level(2, "#f5d6a0", [9, 13, 18], 55, 150, 100, ["Hits pay points: spend them between levels",
                                                  "Попадания дают очки: тратьте их между уровнями"],
        props=[{"template": "BlockWood", "at": [-7, 0.5]}]),
  level(3, "#d99a8b", [10, 14, 18, 22], 65, 170, 120, ["A better weapon costs points", "Лучшее оружие стоит очков"],
        punch=13, size=7),
  level(4, "#55608f", [8, 11, 15, 19, 24], 85, 170, 120, ["Five tougher ones", "Пятеро, и они крепче"],
        props=[{"template": "BlockStone", "at": [-9, 0.5]}, {"template": "BlockStone", "at": [-9, 1.5]}],
        punch=16, size=7),
  level(5, "#8f3d52", [7, 10, 13, 17, 21, 25], 95, 200, 150, ["The last horde", "Последняя орда"],
        punch=18, size=7.5),
]
