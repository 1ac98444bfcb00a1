#!/usr/bin/env python3
"""Writes the character templates (Human, Human2, Zombie) from one table of limbs,
and their walk cycles in content/animations.

    python3 tools/make_character_templates.py content/templates/characters
"""
import json, math, os
import sys
OUT = sys.argv[1] if len(sys.argv) > 1 else "content/templates/characters"
ANIM = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(OUT))), "animations")
os.makedirs(OUT, exist_ok=True)
os.makedirs(ANIM, exist_ok=True)
FOOT_FRICTION = 0.01  # mixed with ground 0.4 gives 0.063: 0.8 N against the 1.5 N walking push
DRAG = 0.5
ARM_FORCE = 25  # half the remaining angle per step
# Walk cycle: one cycle is two steps; the controller scales its speed so one
# cycle lasts as long as the body takes to travel STEP_CYCLE units.
CYCLE = 1.0
STEP_CYCLE = 1.3
HIP_SWING = 14
KNEE_LIFT = 18
ARM_SWING = 18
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

def feedback(name, sprite_name, order):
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
  ("UpperArmBack",  "upper_arm", "box",    (0.20, 0.46), 1.59, 0.07, True,  -2, "Torso", 0.19, 0.38, (-170, 170)),
  ("LowerArmBack",  "lower_arm", "box",    (0.18, 0.46), 1.17, 0.05, False, -2, "UpperArmBack", 0.19, -0.23, (-140, 0)),
  ("UpperLegBack",  "upper_leg", "box",    (0.24, 0.50), 0.73, 0.12, True,  -1, "Torso", 0.21, -0.46, (-110, 40)),
  ("LowerLegBack",  "lower_leg", "box",    (0.22, 0.52), 0.26, 0.09, True,  -1, "UpperLegBack", 0.22, -0.25, (0, 130)),
  ("UpperLegFront", "upper_leg", "box",    (0.24, 0.50), 0.73, 0.12, True,  1, "Torso", 0.21, -0.46, (-110, 40)),
  ("LowerLegFront", "lower_leg", "box",    (0.22, 0.52), 0.26, 0.09, True,  1, "UpperLegFront", 0.22, -0.25, (0, 130)),
  ("UpperArmFront", "upper_arm", "box",    (0.20, 0.46), 1.59, 0.07, True,  2, "Torso", 0.19, 0.38, (-170, 170)),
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
    # Arms only lean toward their swing: a soft pull keeps them loose.
    comps.append({"type": "Balance", "force": ARM_FORCE if name.startswith("UpperArm") else 750})
  if name in HANDS:
    # Off until an item is held; the hand balance is switched by the holder alone.
    comps.append({"type": "FixedJoint2D", "enabled": False, "anchor": list(HAND_ANCHOR)})
    comps.append({"type": "Balance", "enabled": False, "force": 750})
  # Every limb answers the activate tool, so a tap anywhere on the body works.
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
  # Blades stick only in limbs tagged "Player".
  o = {"name": name, "tag": "Player", "layer": "Entity", "position": [0, y], "components": comps, "children": children}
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
      {"type": "CharacterController", "state": "walk", "body": "Torso", "stepCycle": STEP_CYCLE},
      {"type": "Animator", "runtimeAnimatorController": "HumanWalk"},
      {"type": "IgnoreOwnCollisions"},
      {"type": "IgnoreCollision"},
      hands(),
      {"type": "SetSkin"},
      blood_manager(),
      {"type": "ItemName", "itemName": tname},
      {"type": "PlayerWarController", "head": "Head", "frontHand": "LowerArmFront", "backHand": "LowerArmBack",
       "center": "Torso"},
    ],
    "children": limbs + shared_effects() + [
      {"name": "EquipSound", "components": [{"type": "CreateSound", "sound": "equip"}]},
      {"name": "EquipSparkle", "components": [{"type": "CreateParticles", "particles": "EquipSparkle"}]},
    ],
  }
  with open(f"{OUT}/{tname}.json", "w") as f:
    json.dump(root, f, indent=2)
    f.write("\n")

def write_anim(name, controller):
  # One track a line keeps the file short enough to read.
  states = ",\n".join(
    f'    "{sn}": {{"length": {st["length"]}, "loop": true, "speed": {st.get("speed", 1)}, "tracks": [\n' +
    ",\n".join("      " + json.dumps(tr) for tr in st["tracks"]) + "]}"
    for sn, st in controller["states"].items())
  text = '{\n  "defaultState": "%s",\n  "states": {\n%s\n  },\n  "transitions": %s\n}\n' % (
    controller["defaultState"], states, json.dumps(controller.get("transitions", [])))
  with open(f"{ANIM}/{name}.json", "w") as f:
    f.write(text)

def swing(amplitude, phase, n=8):
  """Keys of amplitude * cos over one cycle, starting at `phase` (in cycles)."""
  return [[round(CYCLE * i / n, 4), round(amplitude * math.cos(2 * math.pi * (i / n + phase)), 2)] for i in range(n + 1)]

def knee(phase, n=8):
  """Lower-leg angle: the thigh's swing plus a lift while the leg swings forward."""
  keys = []
  for i in range(n + 1):
    a = 2 * math.pi * (i / n + phase)
    lift = KNEE_LIFT * max(0.0, -math.sin(a))
    keys.append([round(CYCLE * i / n, 4), round(HIP_SWING * math.cos(a) + lift, 2)])
  return keys

def resting(path, keys):
  return {"path": path, "property": "Balance.restingAngle", "keys": keys}

# Legs in opposite phase, each arm against the leg on its side.
walk_tracks = [
  resting("UpperLegFront", swing(HIP_SWING, 0)), resting("LowerLegFront", knee(0)),
  resting("UpperLegBack", swing(HIP_SWING, 0.5)), resting("LowerLegBack", knee(0.5)),
  resting("UpperArmFront", swing(ARM_SWING, 0.5)), resting("UpperArmBack", swing(ARM_SWING, 0)),
]
stand = [resting(p, [[0, 0]]) for p in ("UpperLegFront", "LowerLegFront", "UpperLegBack", "LowerLegBack",
                                        "UpperArmFront", "UpperArmBack")]
# Standing until the controller says walk: a character put down idle never takes a first step.
write_anim("HumanWalk", {
  "defaultState": "idle",
  "states": {"walk": {"length": CYCLE, "loop": True, "tracks": walk_tracks},
             "idle": {"length": 1, "loop": True, "tracks": stand}},
  "transitions": [{"from": "Any", "to": "walk", "trigger": "walk"}, {"from": "Any", "to": "idle", "trigger": "idle"}],
})

human("Human", "human")
human("Human2", "human2")

# The zombie walker: one upright body that walks and turns; its limbs are
# drawn and animated. Each limb is also a sensor of that body with health of
# its own, so blasts and weapons take a zombie apart part by part while the
# body's one box does the walking; losing its torso ends it.
parts = []
for l in LIMBS:
  name, sprite, shape, size, y = l[:5]
  order = l[7] * ORDER_STEP
  comps = [{"type": "SpriteRenderer", "sprite": f"zombie_{sprite}", "sortingOrder": order}]
  if shape == "box":
    comps.append({"type": "BoxCollider2D", "size": list(size), "isTrigger": True})
  else:
    comps.append({"type": "CircleCollider2D", "radius": size, "isTrigger": True})
  hurt, children = feedback(name, f"zombie_{sprite}", order)
  if name == "Torso":
    hurt[0]["diedEvent"] = [{"target": ".", "component": "GameObject", "method": "Destroy"}]
    children += [trickle(f"Stump{part}", pos, rot) for _, part, _, pos, rot in STUMPS]
  parts.append({"name": name, "tag": "Player", "layer": "Entity", "position": [0, y], "components": comps + hurt,
                "children": children})
# The zombie's drawn limbs hang from joints: each pose turns a part about its
# joint, so the animation moves both the part's centre and its rotation.
def hang(joint, length, angle):
  a = math.radians(angle)
  return (joint[0] + length / 2 * math.sin(a), joint[1] - length / 2 * math.cos(a))

def pose_keys(joint_of, length, angle_at, n=8):
  pos, rot = [], []
  for i in range(n + 1):
    t = round(CYCLE * i / n, 4)
    j = joint_of(i / n)
    ang = angle_at(i / n)
    c = hang(j, length, ang)
    pos.append([t, [round(c[0], 3), round(c[1], 3)]])
    rot.append([t, round(ang, 2)])
  return pos, rot

LIMB = {l[0]: l for l in LIMBS}
def tip(name):
  """Top of a part in the standing pose: its joint."""
  l = LIMB[name]
  return (0.0, l[4] + l[3][1] / 2)

def zombie_part(name, angle_at, joint_of=None):
  l = LIMB[name]
  joint_of = joint_of or (lambda u: tip(name))
  pos, rot = pose_keys(joint_of, l[3][1], angle_at)
  return [{"path": name, "property": "position", "keys": pos}, {"path": name, "property": "rotation", "keys": rot}]

def shamble_tracks():
  tracks = []
  ZOMBIE_SWING, ARM_REACH = 16, 82
  for side, phase in (("Front", 0.0), ("Back", 0.5)):
    hip = lambda u, p=phase: ZOMBIE_SWING * math.cos(2 * math.pi * (u + p))
    shin = lambda u, p=phase: hip(u, p) + 20 * max(0.0, -math.sin(2 * math.pi * (u + p)))
    upper = LIMB["UpperLeg" + side]
    knee_at = lambda u, p=phase: (lambda h: (math.sin(math.radians(h)) * upper[3][1],
                                             tip("UpperLeg" + side)[1] - math.cos(math.radians(h)) * upper[3][1]))(hip(u, p))
    tracks += zombie_part("UpperLeg" + side, hip)
    tracks += zombie_part("LowerLeg" + side, shin, knee_at)
    # Arms held out in front, bobbing a little with each step.
    reach = lambda u, p=phase: ARM_REACH + 6 * math.sin(2 * math.pi * (u + p))
    arm = LIMB["UpperArm" + side]
    elbow_at = lambda u, p=phase: (lambda r: (math.sin(math.radians(r)) * arm[3][1],
                                              tip("UpperArm" + side)[1] - math.cos(math.radians(r)) * arm[3][1]))(reach(u, p))
    tracks += zombie_part("UpperArm" + side, reach)
    tracks += zombie_part("LowerArm" + side, lambda u, p=phase: reach(u, p) + 8, elbow_at)
  return tracks

walk = shamble_tracks()
# Held still in its first pose once it is no longer walking (collapsed, grabbed).
still = [{"path": t["path"], "property": t["property"], "keys": [[0, t["keys"][0][1]]]} for t in walk]
write_anim("ZombieShamble", {"defaultState": "walk",
                             "states": {"walk": {"length": CYCLE, "loop": True, "speed": 0.7, "tracks": walk},
                                        "idle": {"length": 1, "loop": True, "tracks": still}},
                             "transitions": [{"from": "Any", "to": "walk", "trigger": "walk"},
                                             {"from": "Any", "to": "idle", "trigger": "idle"}]})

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
    dict(blood_manager(), playerBehaviourController="."),
    {"type": "ItemName", "itemName": "Zombie"},
    {"type": "Animator", "runtimeAnimatorController": "ZombieShamble"},
  ],
  "children": [{"name": "Probe", "position": [0, 1.5]}, {"name": "Feet", "position": [0, 0]}] + parts + shared_effects(),
}
with open(f"{OUT}/Zombie.json", "w") as f:
  json.dump(zombie, f, indent=2)
  f.write("\n")

# --- The level packs' characters -------------------------------------------
# In a level a character's health is one bar (Healthbar): the limbs pass
# every hit on to it and never fall off, so a hero or zombie dies whole.
LEVEL_LIMB_HP = 100000
LEVEL_IMPACT = 1000

def sturdy(objects):
  out = json.loads(json.dumps(objects))
  for o in out:
    for c in o.get("components", []):
      if c["type"] == "HP":
        c["hp"] = LEVEL_LIMB_HP
        c["minMagnitude"] = LEVEL_IMPACT  # bumps and steps never hurt: weapons and punches do
        c.pop("diedEvent", None)
  return out

def solid_limbs(root):
  """Bullets meet the limbs themselves: the root's one box (which the sandbox's
  zombie stands on, its limbs only triggers) would turn them away unhurt."""
  root["components"] = [c for c in root["components"] if c["type"] != "BoxCollider2D"]
  for o in root["children"]:
    for c in o.get("components", []):
      if c["type"] in ("BoxCollider2D", "CircleCollider2D"):
        c["isTrigger"] = False

def write(name, root):
  with open(f"{OUT}/{name}.json", "w") as f:
    json.dump(root, f, indent=2)
    f.write("\n")

# The Raverazudo hero: a person steered by its level's VidiControl.
vidi = json.load(open(f"{OUT}/Human.json"))
vidi["name"] = "LevelVidi"
vidi["tag"] = "Player"
vidi["components"] = [c for c in vidi["components"] if c["type"] not in ("ItemName",)] + [
  {"type": "Healthbar", "maxHealth": 100, "HP": 100}]
vidi["children"] = sturdy(vidi["children"])
# Arms held out forward, the gun level: the controller turns them to face.
for o in vidi["children"]:
  if o["name"] in ("UpperArmFront", "UpperArmBack", "LowerArmFront", "LowerArmBack"):
    for c in o["components"]:
      if c["type"] == "Balance":
        c["restingAngle"] = 90
        c["setRestingAngleOnStart"] = False
write("LevelVidi", vidi)

# The chasing zombie: walks at its hero, its front arm a body of its own so it can punch.
chaser = json.loads(json.dumps(zombie))
chaser["name"] = "LevelZombie"
chaser["components"] = [c for c in chaser["components"]
                        if c["type"] not in ("PlayerMovement", "PlayerBehaviourController", "ItemName", "bloodEffectsManager")]
chaser["components"][0] = dict(chaser["components"][0], drag=2)
chaser["components"] += [
  {"type": "Healthbar", "maxHealth": 100, "HP": 100},
  {"type": "Zombie"},
  {"type": "EnemyControl", "rb": ".", "groundPositions": "Feet", "characterController": ".", "healthbar": ".",
   "frontHand": "UpperArmFront", "circleOffset": [0.45, 0.3], "detectionRadius": 0.15, "moveSpeed": 6,
   "maxDistance": 2.0, "punchDamage": 12, "bloodEffect": "BloodSpray", "stopOfNear": True,
   "groundLayer": ["Default", "Obstacle", "Block", "BlockParent"]},
]
chaser["children"] = sturdy(chaser["children"])
for o in chaser["children"]:
  if o["name"] == "UpperArmFront":
    o["components"].insert(0, {"type": "Rigidbody2D", "bodyType": "Kinematic"})
# Its one box only holds it up: bullets fly over it into the limbs' triggers.
for c in chaser["components"]:
  if c["type"] == "BoxCollider2D":
    c.update(size=[0.5, 0.5], offset=[0, 0.25])
write("LevelZombie", chaser)

# The shooter levels' zombie: it stands, and dies at one ricochet.
target = json.loads(json.dumps(zombie))
target["name"] = "TargetZombie"
target["components"] = [c for c in target["components"]
                        if c["type"] not in ("PlayerMovement", "PlayerBehaviourController", "ItemName", "bloodEffectsManager")] + [
  {"type": "Zombie"}]
target["children"] = sturdy(target["children"])
solid_limbs(target)
write("TargetZombie", target)
