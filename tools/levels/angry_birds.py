"""The slingshot pack: characters flung from a sling at zombies standing in
structures. Each level names its sling, its queue of characters, its zombies
and what they stand on; the Slingshot controller (game/levels/slingshot.hpp)
runs the play and the level flow.
"""

SLING_AT = [-8, 0.91]      # the sling stands on the ground (top at -0.5)
SLING_SCALE = 1.5
FORCE = 6                  # launch speed per unit of pull; the dots use the same

def sling():
  s = SLING_SCALE
  band = lambda order: {"type": "LineRenderer", "useWorldSpace": True, "startWidth": 0.12, "endWidth": 0.09,
                        "startColor": "#5a2f1d", "endColor": "#7a3f26", "sortingOrder": order, "enabled": False}
  return {"name": "Sling", "position": SLING_AT, "scale": [s, s], "children": [
    {"name": "Frame", "components": [{"type": "SpriteRenderer", "sprite": "catapult", "sortingOrder": 5}]},
    {"name": "Center", "position": [0, 0.55]},
    {"name": "StripBack", "position": [-0.5, 0.72]},
    {"name": "StripFront", "position": [0.5, 0.72]},
    {"name": "BandBack", "components": [band(3)]},
    {"name": "BandFront", "components": [band(30)]},
  ]}

def birds(count):
  return {"name": "Birds", "children": [
    {"template": "SlingBird", "name": "Bird%d" % i, "position": [-10.2 - 1.1 * (i - 1), -0.5]}
    for i in range(1, count + 1)]}

def zombies(points):
  return {"name": "Zombies", "children": [
    {"template": "SlingZombie", "name": "Zombie%d" % i, "position": list(p), "yaw180": True}
    for i, p in enumerate(points, 1)]}

def level(sky, birds_in_scene, vidi, health, targets, platforms=(), props=(), camera=(2, 3), size=8,
          ground=None, tip=None):
  d = {
    "sky": sky,
    "camera": {"size": size, "at": list(camera)},
    # Earth under the grass, so the view's lower edge shows soil, not sky.
    "platforms": [{"at": [(ground or {}).get("x", 0), -4.5], "size": [(ground or {}).get("width", 40), 6],
                   "sprite": "soil"}] + list(platforms),
    "props": list(props),
    "settings": {"vidiCount": vidi, "zombieHealth": health},
    "controller": {
      "center": "Sling/Center",
      "lineRenderers": ["Sling/BandBack:LineRenderer", "Sling/BandFront:LineRenderer"],
      "stripPositions": ["Sling/StripBack", "Sling/StripFront"],
      "ground": "World/Ground:BoxCollider2D",
      "birds": ["Birds/Bird%d:Bird" % i for i in range(1, birds_in_scene + 1)],
      "cameraScroll": "Level:CameraScroll",
      "forceFactor": FORCE, "trajectoryOffeset": FORCE, "number": 14,
      "trajectoryDot": "TrajectoryDot", "delay": 3, "moveToCenterTime": 1,
    },
    "components": [{"type": "CameraScroll", "slingshot": "Sling", "borderX": [-6, 14], "borderY": [1, 8],
                    "minOrthographicSize": size, "maxOrthographicSize": size + 1}],
    "objects": [sling(), birds(birds_in_scene), zombies(targets)],
  }
  if ground is not None: d["ground"] = ground
  if tip: d["ui"] = {"tip": tip}
  return d

PACK = {"card": "Rodida Dedud Uzov", "settings": "AngryBirdsLevel", "controller": "Slingshot"}

LEVELS = [
  # 1. A morning meadow: one zombie on a low stone step, three characters.
  level("#bfe3f4", 3, 3, 30, [(6, 0.3)],
        platforms=[{"at": [6, -0.1], "size": [3, 0.8], "sprite": "block_stone"}],
        tip=["Pull the character back from the sling and let go", "Оттяни персонажа и отпусти"]),
  # 2. Noon: two zombies on a two-step wooden tower.
  level("#9fd6f2", 4, 4, 40, [(5, 1.1), (8, 2.3)],
        platforms=[{"at": [5, 0.3], "size": [2.4, 0.4]}, {"at": [8, 1.5], "size": [2.4, 0.4]},
                   {"at": [8, 0.5], "size": [0.4, 2], "sprite": "block_wood"}],
        props=[{"template": "Crate", "at": [6.5, 0]}]),
  # 3. Afternoon fort: three zombies behind a crate wall.
  level("#f4dca0", 5, 4, 40, [(7, 0.3), (8.5, 0.3), (10, 0.3)],
        platforms=[{"at": [8.5, -0.1], "size": [5, 0.8], "sprite": "block_stone"}],
        props=[{"template": "Crate", "at": [5.3, 0]}, {"template": "Crate", "at": [5.3, 1]}]),
  # 4. Dusk over a pit: the zombies wait on a high ledge across a gap.
  level("#f4b98a", 4, 4, 35, [(9, 3.4), (10.5, 3.4)],
        ground={"width": 16, "x": -6, "y": -1},
        platforms=[{"at": [10, 2.6], "size": [4, 0.4]}, {"at": [10, 0.5], "size": [1, 4], "sprite": "block_stone"}],
        camera=(3, 4), size=9),
  # 5. Night castle: four zombies on three floors, five characters.
  level("#4a5a86", 5, 5, 45, [(5, 0.3), (7.5, 1.7), (10, 3.1), (12, 0.3)],
        platforms=[{"at": [7.5, 0.9], "size": [2.6, 0.4]}, {"at": [10, 2.3], "size": [2.6, 0.4]},
                   {"at": [7.5, 0.2], "size": [0.4, 1.0], "sprite": "block_stone"},
                   {"at": [10, 0.9], "size": [0.4, 2.4], "sprite": "block_stone"}],
        props=[{"template": "Crate", "at": [12, 1.2]}],
        camera=(3, 4), size=9),
]
