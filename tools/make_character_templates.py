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
# Limb sprites sit ten sorting steps apart so each limb's hurt overlay, blood
# decals and stain draw on it and under the limb in front of it.
ORDER_STEP = 10
# Health per limb: the head and the thin lower limbs go first.
HEALTH = {"Torso": 150, "Head": 60, "UpperArm": 60, "LowerArm": 45, "UpperLeg": 70, "LowerLeg": 55}
# A lower leg takes every step of a walk; only a real fall hurts it.
MIN_MAGNITUDE = {"LowerLeg": 5}
BLEED_SPEED = 7  # a plain landing from a spawn does not bleed
# Where each lost part's stump bleeds: on the torso, at the joint, pointing away from it.
STUMPS = [  # manager field, part, trickle field, position on the torso, rotation
  ("head", "Head", "trickleBloodHead", (0, 0.46), 0),
  ("frontLeg", "UpperLegFront", "trickleBloodFrontLeg", (0.12, -0.46), 180),
  ("backLeg", "UpperLegBack", "trickleBloodBackLeg", (-0.12, -0.46), 180),
  ("frontHand", "UpperArmFront", "trickleBloodFrontHand", (0.2, 0.38), -70),
  ("backHand", "UpperArmBack", "trickleBloodBackHand", (-0.2, 0.38), 70),
]

def kind(name):
  for k in HEALTH:
    if name.startswith(k): return k
  return name

def trickle(name, pos, rot):
  return {"name": name, "position": list(pos), "rotation": rot, "components": [
    {"type": "ParticleSystem", "playOnAwake": False, "looping": True, "duration": 1, "rateOverTime": 24,
     "startLifetime": [0.3, 0.55], "startSpeed": [0.5, 1.2], "startSize": [0.05, 0.1], "angle": 18,
     "startColor": "#a3121b", "startColor2": "#6d0a10", "gravityModifier": 1, "simulationSpace": "World",
     "maxParticles": 60, "sortingOrder": 40}]}

def feedback(name, sprite_name, order, tint_alpha_sprite=True):
  """HP, the hurt overlay and blood on contact, for a limb object whose sprite is `sprite_name`."""
  k = kind(name)
  comps = [
    {"type": "HP", "hp": HEALTH[k], "minMagnitude": MIN_MAGNITUDE.get(k, 3)},
    {"type": "DamageBlink", "spriteRenderer": f"{name}/Hurt", "createSound": "HurtSound"},
    {"type": "OnCollision", "particles": "BloodSpray", "bloodPrefab": "BloodDecal", "magnitude": BLEED_SPEED},
  ]
  children = [{"name": "Hurt", "components": [
    {"type": "SpriteRenderer", "sprite": sprite_name, "sortingOrder": order + 2, "color": "#e0202000"}]}]
  if k in ("Torso", "Head"):
    children.append({"name": "Stain", "components": [
      {"type": "SpriteRenderer", "sprite": "blood_stain", "sortingOrder": order + 1, "color": "#8c0d1400"},
      {"type": "BloodLevel", "maxAlpha": 0.85}],
      "scale": [0.5, 0.5] if k == "Head" else [0.55, 0.8]})
  return comps, children

def shared_effects():
  """Objects on the character root that its limbs share: the hurt sound and the blood spray."""
  return [
    {"name": "HurtSound", "components": [{"type": "CreateSound", "sound": "squish"}]},
    {"name": "BloodSpray", "components": [{"type": "CreateParticles", "particles": "BloodSpray"}]},
  ]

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

# Where worn armor pieces sit, on each limb (limb-local): the point object's name and position.
ATTACH = {
  "Head": ("HelmetPoint", (0, 0.12)),
  "Torso": ("ChestplatePoint", (0, 0.02)),
  "UpperArmFront": ("ArmorPoint", (0, 0.02)), "UpperArmBack": ("ArmorPoint", (0, 0.02)),
  "UpperLegFront": ("ArmorPoint", (0, 0.02)), "UpperLegBack": ("ArmorPoint", (0, 0.02)),
  "LowerLegFront": ("BootPoint", (0.04, -0.16)), "LowerLegBack": ("BootPoint", (0.04, -0.16)),
}
HANDS = ("LowerArmFront", "LowerArmBack")  # right (front) and left (back) hand
HAND_ANCHOR = (0, -0.23)  # the palm, where a held item's grip is welded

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
  if name in HANDS:
    # Off until an item is held; the hand balance is switched by the holder alone.
    comps.append({"type": "FixedJoint2D", "enabled": False, "anchor": list(HAND_ANCHOR)})
    comps.append({"type": "Balance", "enabled": False, "force": 750})
  if name in ("Torso", "Head"):
    comps.append({"type": "ActivateWalking"})
  comps.append({"type": "SpriteRenderer", "sprite": f"{skin}_{sprite}", "sortingOrder": order * ORDER_STEP, "color": tint})
  hurt, children = feedback(name, f"{skin}_{sprite}", order * ORDER_STEP)
  comps += hurt
  if name.startswith("LowerLeg"):
    children.append({"name": "Foot", "position": [0, -0.26]})
  if name in ATTACH:
    point, pos = ATTACH[name]
    children.append({"name": point, "position": list(pos)})
  if name == "Torso":
    children += [trickle(f"Stump{part}", pos, rot) for _, part, _, pos, rot in STUMPS]
  o = {"name": name, "layer": "Entity", "position": [0, y], "components": comps, "children": children}
  return o

def blood_manager():
  m = {"type": "bloodEffectsManager", "playerBehaviourController": "."}
  for field, part, tfield, _, _ in STUMPS:
    m[field] = part
    m[tfield] = f"Torso/Stump{part}"
  return m

def hands():
  """Holding and wearing: the hand joints, the attach points, the equip effects."""
  return {"type": "PutEntityInHands", "leftHand": HANDS[1], "rightHand": HANDS[0], "body": "Torso",
          "controller": ".", "helmetPoint": "Head/HelmetPoint", "chestplatePoint": "Torso/ChestplatePoint",
          "frontHandPoint": "UpperArmFront/ArmorPoint", "backHandPoint": "UpperArmBack/ArmorPoint",
          "frontLegPoint": "UpperLegFront/ArmorPoint", "backLegPoint": "UpperLegBack/ArmorPoint",
          "frontBootPoint": "LowerLegFront/BootPoint", "backBootPoint": "LowerLegBack/BootPoint",
          "createParticlesEquipArmor": "EquipSparkle", "createSoundEquipArmor": "EquipSound"}

def human(tname, skin, tint="#ffffff"):
  limbs = [limb(skin, l, tint) for l in LIMBS]
  root = {
    "name": tname,
    "components": [
      {"type": "PlayerBehaviourController",
       "groundChecks": ["LowerLegFront/Foot", "LowerLegBack/Foot"],
       "whatIsGround": GROUND,
       "ignoreColliders": [l[0] for l in LIMBS],
       "ignoreBalance": list(HANDS),
       "groundRadius": 0.12},
      {"type": "CharacterController", "state": "walk", "body": "Torso"},
      {"type": "IgnoreOwnCollisions"},
      {"type": "IgnoreCollision"},
      hands(),
      {"type": "SetSkin"},
      blood_manager(),
      {"type": "ItemName", "itemName": tname},
    ],
    "children": limbs + shared_effects() + [
      {"name": "EquipSound", "components": [{"type": "CreateSound", "sound": "equip"}]},
      {"name": "EquipSparkle", "components": [{"type": "CreateParticles", "particles": "EquipSparkle"}]},
    ],
  }
  with open(f"{OUT}/{tname}.json", "w") as f:
    json.dump(root, f, indent=2)
    f.write("\n")

human("Human", "human")
human("Human2", "human2")

# The zombie walker: one upright body that walks and turns. Each limb is a
# collider of that body with health of its own, so a zombie too loses parts;
# losing its torso ends it.
parts = []
for l in LIMBS:
  name, sprite, shape, size, y = l[:5]
  order = l[7] * ORDER_STEP
  comps = [{"type": "SpriteRenderer", "sprite": f"zombie_{sprite}", "sortingOrder": order}]
  if shape == "box":
    comps.append({"type": "BoxCollider2D", "size": list(size), "friction": 0.3})
  else:
    comps.append({"type": "CircleCollider2D", "radius": size, "friction": 0.3})
  hurt, children = feedback(name, f"zombie_{sprite}", order)
  if name == "Torso":
    hurt[0]["diedEvent"] = [{"target": ".", "component": "GameObject", "method": "Destroy"}]
    children += [trickle(f"Stump{part}", pos, rot) for _, part, _, pos, rot in STUMPS]
  parts.append({"name": name, "layer": "Entity", "position": [0, y], "components": comps + hurt, "children": children})
zombie = {
  "name": "Zombie",
  "layer": "Entity",
  "components": [
    {"type": "Rigidbody2D", "mass": 1, "constraints": 4},
    {"type": "PlayerMovement", "speedacceleration": 1000, "maxSpeed": 2,
     "Ground_Entity": ["Default", "Obstacle", "Entity", "Block", "BlockParent"], "turnSpeed": 1},
    {"type": "PlayerBehaviourController", "groundChecks": ["Feet", "Feet"],
     "whatIsGround": ["Default", "Obstacle", "Block", "BlockParent"], "groundRadius": 0.12},
    {"type": "CharacterController", "state": "idle"},
    dict(blood_manager(), playerBehaviourController="."),
    {"type": "ItemName", "itemName": "Zombie"},
  ],
  "children": [{"name": "Probe", "position": [0, 1.5]}, {"name": "Feet", "position": [0, 0]}] + parts + shared_effects(),
}
with open(f"{OUT}/Zombie.json", "w") as f:
  json.dump(zombie, f, indent=2)
  f.write("\n")
