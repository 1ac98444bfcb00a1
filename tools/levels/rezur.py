"""The RE Zur pack: a shooter stands at the left with a ricochet gun; the
player drags anywhere in the scene to aim and lets go to fire. Each level
gives a few bullets for its zombies; the tenth is the hacker, who jumps
between two places at every hit.

The shooter, his gun with its laser sight and the bullet counter are the
same in every level ("shooter" below).
"""

def ui_rect(anchor, pos, size):
  return {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor, "pivot": [0.5, 0.5],
          "anchoredPosition": pos, "sizeDelta": size}

SHOOTER_AT = [-7, 0]
GUN_AT = [-6.5, 1.45]

def shooter():
  x, y = SHOOTER_AT
  part = lambda name, sprite, at, order, rot=0: {"name": name, "position": at, "rotation": rot, "components": [
    {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": order}]}
  return [
    {"name": "Shooter", "position": [x, y], "children": [
      part("LegBack", "human_upper_leg", [-0.1, 0.45], 1), part("LegFront", "human_upper_leg", [0.1, 0.45], 3),
      part("Torso", "human_torso", [0, 1.35], 2), part("Head", "human_head", [0, 2.1], 4)]},
    {"template": "RicochetGun", "name": "Gun", "position": GUN_AT,
     "overrides": {".": {"Rigidbody2D": {"bodyType": "Kinematic"}, "Gun": {"cooldown": 0}}},
     "children": [{"name": "Laser", "position": [4.5, 0.06], "scale": [8, 0.04], "components": [
       {"type": "SpriteRenderer", "sprite": "square", "color": [1, 0.2, 0.2, 0.45], "sortingOrder": 11}]}]},
  ]

def counter(hand=False):
  objs = [{"name": "Bullets", "layer": "UI", "components": [ui_rect([1, 1], [-120, -60], [180, 60])], "children": [
    {"name": "Icon", "layer": "UI", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
       "anchoredPosition": [0, 0], "sizeDelta": [50, 50]},
      {"type": "Image", "sprite": "ricochet_bullet", "preserveAspect": True, "raycastTarget": False}]},
    {"name": "Count", "layer": "UI", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-50, 0],
       "anchoredPosition": [25, 0]},
      {"type": "Text", "text": "0/0", "fontSize": 34, "alignment": "MiddleCenter", "color": "#ffffff",
       "raycastTarget": False}]}]}]
  if hand:
    objs.append({"name": "Hand", "layer": "UI", "components": [
      ui_rect([0.5, 0.5], [120, -40], [90, 90]),
      {"type": "Image", "sprite": "move", "color": [1, 1, 1, 0.9], "raycastTarget": False}]})
  return objs

def controller(bullets, hand=False):
  c = {"maxBullet": bullets, "countBulletText": "Canvas/Bullets/Count", "bulletIcon": "Canvas/Bullets/Icon",
       "arm": "Gun", "laserSight": "Gun/Laser", "gun": "Gun"}
  if hand: c["tutorialHand"] = "Canvas/Hand"
  return c

def zombie(at, name):
  return {"template": "TargetZombie", "name": name, "position": list(at)}

def level(n, sky, bullets, zombies, platforms=(), props=(), tip=None, camera=None):
  objs = shooter() + [{"name": "Zombies", "children": [zombie(z, "Zombie%d" % i) for i, z in enumerate(zombies, 1)]}]
  d = {"sky": sky, "camera": camera or {"size": 6, "at": [0, 3]}, "ground": {"width": 40, "x": 0, "y": -0.5},
       "platforms": [{"at": p[0], "size": p[1]} for p in platforms],
       "props": [{"template": t, "at": a} for t, a in props],
       "controller": controller(bullets, n == 1), "objects": objs,
       "ui": {"title": ["RE Zur %d" % n, "RE Zur %d" % n], "objects": counter(n == 1)}}
  if tip: d["ui"]["tip"] = tip
  return d

def hacker_level():
  d = level(10, "#23263a", 5, [], tip=["The hacker jumps at every hit", "Хакер прыгает после каждого попадания"],
            camera={"size": 6.5, "at": [0, 3]})
  d["spawns"] = {"A": [3, 0.2], "B": [6, 3.6]}
  d["platforms"] = [{"at": [6, 3.2], "size": [3, 0.4]}]
  part = lambda name, sprite, at, order: {"name": name, "position": at, "components": [
    {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": order, "color": "#9ff59f"}]}
  d["objects"] = d["objects"] + [
    {"name": "Hacker", "position": [3, 0.2], "components": [
      {"type": "HackerBossControl", "spawnPositions": ["Spawns/A", "Spawns/B"], "rb": "Hacker", "health": 2,
       "hp": "Canvas/BossHealth/Fill", "createParticles": "Hacker/Sparks"}],
     "children": [
       part("Legs", "human2_upper_leg", [0, 0.45], 1), part("Torso", "human2_torso", [0, 1.35], 2),
       part("Head", "human2_head", [0, 2.1], 3),
       {"name": "Hitbox", "position": [0, 1.2], "components": [
         {"type": "BoxCollider2D", "size": [0.8, 2.4], "isTrigger": True}]},
       {"name": "Sparks", "components": [{"type": "CreateParticles", "particles": "EquipSparkle"}]}]}]
  d["ui"]["objects"] = d["ui"]["objects"] + [{"name": "BossHealth", "layer": "UI", "components": [
    ui_rect([0.5, 1], [0, -140], [360, 26]), {"type": "Image", "sprite": "square", "color": [0, 0, 0, 0.5]}],
    "children": [{"name": "Fill", "layer": "UI", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-6, -6]},
      {"type": "Image", "sprite": "square", "color": "#7cf07c", "imageType": "Filled", "fillMethod": "Horizontal",
       "raycastTarget": False}]}]}]
  return d

PACK = {"card": "RE Zur", "controller": "TvManController"}

LEVELS = [
  level(1, "#b7e1f7", 3, [[4, 0]], tip=["Drag to aim, let go to shoot", "Ведите пальцем, чтобы целиться, отпустите для выстрела"]),
  level(2, "#c6ecd0", 3, [[2, 0], [6, 0]]),
  level(3, "#f3e0a8", 3, [[3, 0], [6, 2.9]], platforms=[([6, 2.6], [3, 0.4])]),
  level(4, "#f2c69b", 4, [[1, 0], [4, 0], [7, 0]], props=[("Crate", [-2, 0.5])]),
  level(5, "#e8a88f", 3, [[2, 0], [5, 2.4], [8, 0]], platforms=[([5, 2.1], [2.5, 0.4])],
        tip=["Three zombies, three bullets", "Три зомби, три пули"]),
  level(6, "#5d6fa8", 5, [[0, 0], [3, 0], [6, 3.3], [9, 0]], platforms=[([6, 3.0], [3, 0.4])]),
  level(7, "#4a5590", 4, [[1, 0], [4, 2.2], [7, 4.2], [9, 0]],
        platforms=[([4, 1.9], [2.5, 0.4]), ([7, 3.9], [2.5, 0.4])], camera={"size": 6.5, "at": [0, 3.2]}),
  level(8, "#7a4f8f", 6, [[-1, 0], [2, 0], [5, 0], [7, 3.0], [9, 0]], platforms=[([7, 2.7], [2.5, 0.4])]),
  level(9, "#a8506a", 5, [[0, 0], [3, 2.2], [5, 0], [7, 4.0], [9, 0]],
        platforms=[([3, 1.9], [2.5, 0.4]), ([7, 3.7], [2.5, 0.4])], camera={"size": 6.5, "at": [0, 3.2]},
        tip=["Every bullet counts", "Каждая пуля на счету"]),
  hacker_level(),
]

# A phone held upright still sees the whole width of each level.
for _level in LEVELS:
  _level.setdefault("objects", []).append({"name": "ViewFit", "components": [
    {"type": "LevelViewFit", "target": "Main Camera", "halfWidth": 10.5}]})
