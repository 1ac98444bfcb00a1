#!/usr/bin/env python3
"""Writes the six syringe templates from one table: one drawing, six tints.

    python3 tools/make_syringe_templates.py content/templates/syringes
"""
import json, os, sys

OUT = sys.argv[1] if len(sys.argv) > 1 else "content/templates/syringes"
os.makedirs(OUT, exist_ok=True)

# name, kind, tint, extra settings of the kind
SYRINGES = [
  ("SyringeBig", "BigEntity", "#5fd35f", {}),
  ("SyringeSmall", "SmallEntity", "#4fb3ff", {}),
  ("SyringeRage", "RageEntity", "#ff4a3d", {}),
  ("SyringeLimp", "VormundEntity", "#b07cff", {}),
  ("SyringeZombie", "ZombieEntity", "#7a9a2e", {"zombiePrefab": "Zombie", "timeToMakeZombie": 3}),
  ("SyringeCure", "PeopleEntity", "#ffd34d", {"PeoplePrefab": "Human", "timeToMakePeople": 3}),
]

for name, kind, tint, extra in SYRINGES:
  t = {
    "name": name,
    "layer": "Default",
    "components": [
      {"type": "SpriteRenderer", "sprite": "syringe", "color": tint, "sortingOrder": 12},
      {"type": "Rigidbody2D", "mass": 0.2, "angularDrag": 0.5},
      # The barrel: what lands on the ground and what the hand picks.
      {"type": "BoxCollider2D", "size": [0.5, 0.16], "offset": [-0.03, 0]},
      dict({"type": kind}, **extra),
      {"type": "Injector"},
      {"type": "ItemName", "itemName": name},
      {"type": "Animator", "runtimeAnimatorController": "SyringePush"},
    ],
    "children": [
      {"name": "Plunger", "position": [-0.3, 0],
       "components": [{"type": "SpriteRenderer", "sprite": "syringe_plunger", "sortingOrder": 11}]},
      # The needle's tip: only its touch injects.
      {"name": "Needle", "position": [0.33, 0],
       "components": [{"type": "BoxCollider2D", "size": [0.16, 0.06], "isTrigger": True}]},
      {"name": "InjectSparkle",
       "components": [{"type": "CreateParticles", "particles": "EquipSparkle", "changeColor": True, "color": tint}]},
      {"name": "InjectSound",
       "components": [{"type": "AudioSource", "clip": "inject", "playOnAwake": False}]},
    ],
  }
  with open(f"{OUT}/{name}.json", "w") as f:
    json.dump(t, f, indent=1)
    f.write("\n")
