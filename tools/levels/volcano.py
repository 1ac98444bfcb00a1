"""The volcano climb: one level. The character starts on a rock ledge beside
a lava pool, hops the rim and climbs a staircase of stone blocks to the
glowing gem at the top; each block he reaches lets the lava rise behind him.
The first fall, before any block is reached, ends the climb.
"""
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _hud import bar, round_button, stick, ui_rect  # noqa: E402

STEPS = 10
STEP_X, STEP_Y = 3, 1  # from one step to the next (blocks sit on whole cells)
LAVA_TOP = 1.4           # over the ledge's checkpoint: a fall from the ledge is the end

def step_blocks():
  blocks = []
  for i in range(STEPS):
    for dx in (0, 1):
      blocks.append({"template": "BlockStone", "at": [STEP_X * i + dx + 0.5, 1.5 + STEP_Y * i],
                     "overrides": {".": {"Rigidbody2D": {"bodyType": "Static"}}}})
  return blocks

TOP = [STEP_X * (STEPS - 1) + 1, 1.5 + STEP_Y * (STEPS - 1)]

def controls():
  return [
    stick(),
    round_button("JumpButton", [1, 0.6, 0.2, 0.8], "arrow", [80, 80],
                 [{"target": "Level", "component": "PlayerControl", "method": "Jump"}], rotation=90),
    {"name": "Height", "layer": "UI", "components": [
      ui_rect([1, 1], [-130, -60], [220, 50]),
      {"type": "Text", "text": "0/100m", "fontSize": 34, "alignment": "MiddleCenter", "color": "#ffe27a",
       "raycastTarget": False}]},
  ]

PACK = {"card": "Zorodir Evev", "controller": "PlayerControl"}

LEVELS = [
  {
    "sky": "#3a1a1f",
    "camera": {"size": 7, "at": [-4, 3], "components": [
      {"type": "CameraFollow", "speed": 4, "offset": [0, 1.5, -10]}]},
    "ground": None,
    "platforms": [
      {"at": [-6, -4], "size": [6, 8], "sprite": "ground"},   # the ledge
      {"at": [-3.25, -3.2], "size": [0.5, 9.6], "sprite": "plank"},  # the pool's rim
      {"at": [STEP_X * STEPS + 2, 6], "size": [1, 24], "sprite": "plank"},  # the far wall
    ],
    "props": step_blocks() + [{"template": "Bed", "at": [TOP[0] - 0.3, TOP[1] + 0.8]}],
    "settings": {"vidiHealth": 100},
    "controller": {"currentVidi": "Hero", "joystick": "Canvas/Stick", "moveSpeed": 4, "jumpForce": 8.5,
                   "radiusJump": 0.15, "checkpointPrefab": "Checkpoint", "vidiPrefab": "LevelVidi",
                   "createSoundJump": "JumpSound:CreateSound", "lava": "Lava:LavaController",
                   "nextLevelDelay": 1},
    "objects": [
      {"template": "LevelVidi", "name": "Hero", "position": [-6.5, 0]},
      {"name": "Lava", "position": [STEP_X * STEPS / 2 - 1, LAVA_TOP], "components": [
        {"type": "BoxCollider2D", "size": [STEP_X * STEPS + 4.5, 14], "offset": [0, -7], "isTrigger": True},
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "LavaController", "riseSpeed": 1}],
       "children": [{"name": "Surface", "position": [0, -7], "components": [
         {"type": "SpriteRenderer", "sprite": "lava", "sortingOrder": 20, "drawMode": "Tiled",
          "size": [STEP_X * STEPS + 4.5, 14]}]}]},
      {"name": "Goal", "position": [TOP[0] + 0.2, TOP[1] + 1.3], "components": [
        {"type": "SpriteRenderer", "sprite": "climb_goal", "sortingOrder": 6},
        {"type": "BoxCollider2D", "size": [0.9, 1.2], "isTrigger": True},
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "VulcanItem"}]},
      {"name": "HeightMeter", "components": [
        {"type": "HeightDisplay", "percentageText": "Canvas/Height:Text", "startY": LAVA_TOP, "endY": TOP[1] + 1.1}]},
      {"name": "JumpSound", "components": [{"type": "CreateSound", "sound": "hop"}]},
    ],
    "ui": {"title": ["Zorodir Evev", "Зородир Эвев"], "next": False,
           "tip": ["Climb to the gem before the lava catches you", "Доберитесь до кристалла, пока лава не догнала"],
           "objects": controls()},
  },
]
