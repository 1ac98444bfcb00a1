#!/usr/bin/env python3
"""Writes the character templates (Human, Human2, Zombie) from one table of limbs.

    python3 tools/make_character_templates.py content/templates/characters
"""
import json, os
import sys
OUT = sys.argv[1] if len(sys.argv) > 1 else "content/templates/characters"
os.makedirs(OUT, exist_ok=True)
FOOT_FRICTION = 0.01  # mixed with ground 0.4 gives 0.063: 0.8 N against the 1.5 N walking push
DRAG = 0.5
GROUND = ["Default", "Obstacle", "Entity", "Armor", "Block", "BlockParent"]

# name, sprite, shape, size, centre y, mass, balanced, sorting order, parent, anchor y, connected anchor y, limits
LIMBS = [
  ("Torso",         "torso",     "box",    (0.54, 0.96), 1.40, 0.50, True,  0, None,    0,     0,     None),
  ("Head",          "head",      "circle", 0.28,         2.14, 0.15, True,  1, "Torso", -0.26, 0.48, (-30, 30)),
  ("UpperArmBack",  "upper_arm", "box",    (0.20, 0.46), 1.59, 0.07, False, -2, "Torso", 0.19, 0.38, (-170, 170)),
  ("LowerArmBack",  "lower_arm", "box",    (0.18, 0.46), 1.17, 0.05, False, -2, "UpperArmBack", 0.19, -0.23, (-140, 0)),
  ("UpperLegBack",  "upper_leg", "box",    (0.24, 0.50), 0.73, 0.12, True,  -1, "Torso", 0.21, -0.46, (-110, 40)),
  ("LowerLegBack",  "lower_leg", "box",    (0.22, 0.52), 0.26, 0.09, True,  -1, "UpperLegBack", 0.22, -0.25, (0, 130)),
  ("UpperLegFront", "upper_leg", "box",    (0.24, 0.50), 0.73, 0.12, True,  1, "Torso", 0.21, -0.46, (-110, 40)),
  ("LowerLegFront", "lower_leg", "box",    (0.22, 0.52), 0.26, 0.09, True,  1, "UpperLegFront", 0.22, -0.25, (0, 130)),
  ("UpperArmFront", "upper_arm", "box",    (0.20, 0.46), 1.59, 0.07, False, 2, "Torso", 0.19, 0.38, (-170, 170)),
  ("LowerArmFront", "lower_arm", "box",    (0.18, 0.46), 1.17, 0.05, False, 2, "UpperArmFront", 0.19, -0.23, (-140, 0)),
]

def limb(skin, l, tint):
  name, sprite, shape, size, y, mass, balanced, order, parent, ay, cy, limits = l
  comps = [
    {"type": "Rigidbody2D", "mass": mass, "drag": DRAG, "angularDrag": 0.5},
  ]
  if shape == "box":
    comps.append({"type": "BoxCollider2D", "size": list(size),
                  "friction": FOOT_FRICTION if name.startswith("LowerLeg") else 0.4})
  else:
    comps.append({"type": "CircleCollider2D", "radius": size, "friction": 0.4})
  if parent:
    comps.append({"type": "HingeJoint2D", "connectedBody": parent, "anchor": [0, ay],
                  "useLimits": True, "limits": {"min": limits[0], "max": limits[1]},
                  "breakForce": 2000 if name != "Head" else 1500, "breakTorque": 2000 if name != "Head" else 1500})
  if balanced:
    comps.append({"type": "Balance", "force": 750})
  if name in ("Torso", "Head"):
    comps.append({"type": "ActivateWalking"})
  comps.append({"type": "SpriteRenderer", "sprite": f"{skin}_{sprite}", "sortingOrder": order, "color": tint})
  o = {"name": name, "layer": "Entity", "position": [0, y], "components": comps}
  if name.startswith("LowerLeg"):
    o["children"] = [{"name": "Foot", "position": [0, -0.26]}]
  return o

def human(tname, skin, tint="#ffffff"):
  limbs = [limb(skin, l, tint) for l in LIMBS]
  root = {
    "name": tname,
    "components": [
      {"type": "PlayerBehaviourController",
       "groundChecks": ["LowerLegFront/Foot", "LowerLegBack/Foot"],
       "whatIsGround": GROUND,
       "ignoreColliders": [l[0] for l in LIMBS],
       "groundRadius": 0.12},
      {"type": "CharacterController", "state": "walk", "body": "Torso"},
      {"type": "IgnoreOwnCollisions"},
      {"type": "ItemName", "itemName": tname},
    ],
    "children": limbs,
  }
  with open(f"{OUT}/{tname}.json", "w") as f:
    json.dump(root, f, indent=2)
    f.write("\n")

human("Human", "human")
human("Human2", "human2")

# The zombie walker: one upright body that walks and turns; its limbs are drawn only.
parts = []
for l in LIMBS:
  name, sprite, shape, size, y = l[:5]
  parts.append({"name": name, "position": [0, y],
                "components": [{"type": "SpriteRenderer", "sprite": f"zombie_{sprite}", "sortingOrder": l[7]}]})
zombie = {
  "name": "Zombie",
  "layer": "Entity",
  "components": [
    {"type": "Rigidbody2D", "mass": 1, "constraints": 4},
    {"type": "BoxCollider2D", "size": [0.5, 2.3], "offset": [0, 1.15], "friction": 0.3},
    {"type": "PlayerMovement", "speedacceleration": 1000, "maxSpeed": 2,
     "Ground_Entity": ["Default", "Obstacle", "Entity", "Block", "BlockParent"], "turnSpeed": 1},
    {"type": "PlayerBehaviourController", "groundChecks": ["Feet", "Feet"],
     "whatIsGround": ["Default", "Obstacle", "Block", "BlockParent"], "groundRadius": 0.12},
    {"type": "CharacterController", "state": "idle"},
    {"type": "ItemName", "itemName": "Zombie"},
  ],
  "children": [{"name": "Probe", "position": [0, 1.5]}, {"name": "Feet", "position": [0, 0]}] + parts,
}
with open(f"{OUT}/Zombie.json", "w") as f:
  json.dump(zombie, f, indent=2)
  f.write("\n")
