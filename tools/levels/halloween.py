"""The witch pack: the player flies a witch on her broom, her rider sitting
behind her; zombies chase the rider two at a time. The broom sweeps and hurts
the zombies it meets, and from level 3 on the witch drops lit TNT on them.
Five levels under a darkening sky, with more and tougher zombies each time.
"""
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _hud import bar, round_button, stick, ui_rect  # noqa: E402

def call(method):
  return {"target": "Level", "component": "WitchController", "method": method}

def controls():
  return [
    {"name": "Controls", "layer": "UI", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
     "children": [stick("Canvas/Controls/Stick"), round_button("Tnt", [1, 0.45, 0.2, 0.8], "tnt", [90, 90], [call("SpawnTNT")])]},
    bar("RiderHealth", "#9fd27a"),
  ]

def witch(at):
  x, y = at
  return [
    {"name": "Witch", "position": [x, y], "components": [
      {"type": "Rigidbody2D", "bodyType": "Kinematic"},
      {"type": "BoxCollider2D", "size": [1.8, 0.5], "isTrigger": True},
      {"type": "FixedJoint2D", "connectedBody": "RiderSeat/Rider/Torso"},
      {"type": "BlastProof"}],
     "children": [
       {"name": "Picture", "scale": [1.4, 1.4], "components": [
         {"type": "SpriteRenderer", "sprite": "witch", "sortingOrder": 12}]},
       {"name": "TntPoint", "position": [0.9, 0]},
       {"name": "DamagePoint", "position": [0, 0]},
       {"name": "Trail", "position": [0, -1], "components": [
         {"type": "ParticleSystem", "playOnAwake": False, "looping": True, "simulationSpace": "World",
          "duration": 1, "rateOverTime": 40, "startLifetime": [0.3, 0.6], "startSpeed": [0.5, 1.5],
          "startSize": [0.1, 0.22], "angle": 30, "startColor": "#c9a0ff", "startColor2": "#7bffb0",
          "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}],
          "maxParticles": 40, "sortingOrder": 3}]}]},
    # The rider sits in a seat that blasts spare.
    {"name": "RiderSeat", "components": [{"type": "BlastProof"}], "children": [
      {"template": "LevelVidi", "name": "Rider", "position": [x - 0.3, y - 1.6],
       "overrides": {".": {"Healthbar": {"healthbar": "Canvas/RiderHealth/Fill"}}}}]},
  ]

def controller():
  return {"rb": "Witch", "vidiRb": "RiderSeat/Rider/Torso", "vidiHP": "RiderSeat/Rider", "joystick": "Canvas/Controls/Stick",
          "control": "Canvas/Controls", "spawnTntButton": "Canvas/Controls/Tnt", "TNT": "TNT",
          "tutorialText": "Canvas/Tip", "witch": "Witch/Picture", "particle": "Witch/Trail:ParticleSystem",
          "damagePointPositions": "Witch/DamagePoint", "damagePoint": "BroomDamagePoint",
          "tntSpawnPosition": "Witch/TntPoint", "speed": 5, "tntDamage": 500, "cooldown": 1}

def zombies(xs, punch):
  return [{"template": "LevelZombie", "at": [x, 0],
           "overrides": {".": {"EnemyControl": {"level": 2, "playerTransform": "Level", "punchDamage": punch,
                                                "maxDistance": 3.8}}}}
          for x in xs]

PACK = {"card": "Halloween", "controller": "WitchController"}

def level(n, sky, xs, health, rider, punch, tip, size=7):
  return {
    "sky": sky,
    "camera": {"size": size, "at": [2, 3.5]},
    "ground": {"width": 60, "x": 2, "y": -0.5},
    "platforms": [{"at": [-12.5, 6], "size": [1, 14]}, {"at": [16.5, 6], "size": [1, 14]}],
    "enemies": zombies(xs, punch),
    "settings": {"zombieCount": len(xs), "zombieHealth": health, "vidiHealth": rider, "wobbetMusic": False},
    "controller": controller(),
    "components": [{"type": "IgnoreCollision", "colliders": ["Witch:BoxCollider2D"]}],
    "objects": witch([-6, 5]) + [{"name": "ViewFit", "components": [
      {"type": "LevelViewFit", "target": "Main Camera", "halfWidth": 10}]}],
    "ui": {"title": ["Halloween %d" % n, "Хэллоуин %d" % n], "tip": tip, "objects": controls()},
  }

LEVELS = [
  level(1, "#4a3b6b", [6, 10], 50, 120, 10, ["Fly low: the broom sweeps them", "Летите низко: метла сметает их"]),
  level(2, "#3e3160", [5, 9, 13], 60, 120, 11, ["Keep the rider out of their reach", "Не подпускайте их к наезднику"]),
  level(3, "#33284f", [4, 8, 12], 80, 220, 10, ["Drop TNT from above", "Сбрасывайте динамит сверху"]),
  level(4, "#2a2044", [4, 7, 10, 13], 85, 280, 10, ["Four of them: one blast at a time",
                                                      "Их четверо: по одному взрыву"]),
  level(5, "#1d1533", [3, 6, 9, 12, 14], 95, 340, 11, ["The last night", "Последняя ночь"], size=7.5),
]
