#!/usr/bin/env python3
"""Writes the weapon templates (guns, bullets, the laser, the saw, blades).

    python3 tools/make_weapon_templates.py
"""
import json
import os

OUT = "content/templates/weapons"
HITS = ["Default", "Entity", "Armor", "Block", "BlockParent"]


def write(t):
  with open(f"{OUT}/{t['name']}.json", "w") as f:
    json.dump(t, f, indent=1, ensure_ascii=False)
    f.write("\n")


def holdable(name, sprite, size, mass, comps, children=(), collider=None, grip=(-0.1, -0.05)):
  col = collider or {"type": "BoxCollider2D", "size": list(size)}
  return {
    "name": name,
    "layer": "Default",
    "components": [
      {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": 12},
      {"type": "Rigidbody2D", "mass": mass, "angularDrag": 0.5},
      col,
      {"type": "Weapon", "handsPos": "Grip"},
      *comps,
      {"type": "ItemName", "itemName": name},
    ],
    "children": [{"name": "Grip", "position": list(grip)}, *children],
  }


def gun(name, sprite, size, mass, bullet, cooldown, speed, barrel, sound="gunshot", kind="Gun", extra=None):
  g = {"type": kind, "cooldown": cooldown, "bulletSpeed": speed, "barrel": "Barrel", "bulletPrefab": bullet,
       "shootEvent": [{"target": "Barrel", "component": "CreateParticles", "method": "Create"},
                      {"target": "Barrel", "component": "CreateSound", "method": "Create"}]}
  g.update(extra or {})
  barrel_obj = {"name": "Barrel", "position": list(barrel), "components": [
    {"type": "CreateParticles", "particles": "MuzzleFlash", "pos": "Barrel"},
    {"type": "CreateSound", "sound": sound}]}
  return holdable(name, sprite, size, mass, [g], [barrel_obj])


def bullet(name, sprite, radius, mass, comp):
  return {
    "name": name,
    "layer": "Default",
    "components": [
      {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": 14},
      {"type": "Rigidbody2D", "mass": mass, "gravityScale": 0.1, "collisionDetectionMode": "Continuous"},
      {"type": "CircleCollider2D", "radius": radius, "bounciness": 0.6, "friction": 0.1},
      comp,
    ],
  }


def blade(name, sprite, outline, mass, extra_comps=(), gizmo=1.1, depth=0.1):
  sharp = {"type": "SharpObject", "gizmoWidth": gizmo, "gizmoHeight": 1, "_spriteRenderer": ".",
           "createSound": "StickSound", "embedDepth": depth, "bloodSplashPrefab": "BloodSpray"}
  return holdable(name, sprite, None, mass, [sharp, *extra_comps],
                  [{"name": "StickSound", "components": [{"type": "CreateSound", "sound": "metal"}]}],
                  collider={"type": "PolygonCollider2D", "points": outline})


os.makedirs(OUT, exist_ok=True)

write(bullet("Bullet", "bullet", 0.05, 0.05, {"type": "Bullet", "damage": 50, "lifetime": 4}))
write(bullet("Pellet", "pellet", 0.04, 0.03, {"type": "Bullet", "damage": 25, "lifetime": 2}))
write(bullet("RicochetBullet", "ricochet_bullet", 0.06, 0.05,
             {"type": "BulletRicochet", "bulletSpeed": 10, "lifetime": 8,
              "collisionEvents": [{"target": "Spark", "component": "CreateSound", "method": "Create"}]}))
rb = json.load(open(f"{OUT}/RicochetBullet.json"))
rb["components"][1]["gravityScale"] = 0
rb["children"] = [{"name": "Spark", "components": [{"type": "CreateSound", "sound": "zap", "coolDown": 0.1}]}]
write(rb)

write(gun("Pistol", "pistol", (0.7, 0.3), 0.6, "Bullet", 0.5, 20, (0.4, 0.08)))
write(gun("Rifle", "rifle", (1.4, 0.26), 1.2, "Bullet", 0.15, 30, (0.74, 0.05)))
write(gun("Shotgun", "shotgun", (1.2, 0.28), 1.1, "Pellet", 0.9, 22, (0.62, 0.05), kind="ShortGun",
          extra={"delta": 8}))
write(gun("RicochetGun", "ricochet_gun", (0.9, 0.34), 0.8, "RicochetBullet", 0.6, 10, (0.48, 0.06), sound="zap"))

laser = holdable("Laser", "laser_gun", (1.0, 0.3), 0.8, [
  {"type": "Gun", "cooldown": 1, "bulletSpeed": 0, "barrel": "LaserPoint"},
  {"type": "LineRenderer", "startWidth": 0.07, "endWidth": 0.05, "startColor": "#ff3b3bff",
   "endColor": "#ff8a8acc", "sortingLayerName": "Foreground"},
  {"type": "Laser", "laserPoint": "LaserPoint", "laserClip": "laser", "maxLaserLength": 10, "damagePerSecond": 10,
   "damageEvents": [{"target": "LaserPoint", "component": "CreateSound", "method": "Create"}]},
], [{"name": "LaserPoint", "position": [0.52, 0.04], "components": [{"type": "CreateSound", "sound": "zap"}]}])
write(laser)

smoke = {"name": "Smoke", "position": [-0.5, 0.2], "components": [{
  "type": "ParticleSystem", "playOnAwake": False, "looping": True, "simulationSpace": "World",
  "sortingLayerName": "Foreground", "duration": 1, "rateOverTime": 18, "startLifetime": [0.5, 1.0],
  "startSpeed": [0.4, 1.2], "startSize": [0.12, 0.3], "angle": 40, "startColor": "#9a9a9acc",
  "startColor2": "#5c5c5c99", "gravityModifier": -0.2, "maxParticles": 40,
  "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 0.8]}, {"time": 1, "color": [1, 1, 1, 0]}]}]}
saw = holdable("ChainSaw", "chainsaw", (0.56, 0.34), 1.5, [
  {"type": "Gun", "cooldown": 1, "bulletSpeed": 0},
  {"type": "ChainSaw", "laserClip": "saw", "damage": 10},
], [{"name": "Blade", "position": [0.27, 0], "components": [
       {"type": "BoxCollider2D", "size": [0.82, 0.16], "friction": 0.8},
       {"type": "ChainSawKnife", "chainSaw": ".",
        "damageEvents": [{"target": "Blade", "component": "CreateParticles", "method": "Create"}]},
       {"type": "CreateParticles", "particles": "BloodSpray", "pos": "Blade"}]},
    smoke], grip=(-0.15, -0.1))
saw["components"][2]["offset"] = [-0.42, 0]
write(saw)

write(blade("Knife", "knife", [[-0.35, -0.05], [0.08, -0.06], [0.4, 0], [0.08, 0.06], [-0.35, 0.05]], 0.3))
write(blade("Spear", "spear", [[-1.0, -0.04], [0.7, -0.04], [0.78, -0.1], [1.0, 0], [0.78, 0.1], [0.7, 0.04],
                               [-1.0, 0.04]], 0.8, depth=0.15))
write(blade("Arrow", "arrow", [[-0.5, -0.03], [0.4, -0.03], [0.4, -0.07], [0.55, 0], [0.4, 0.07], [0.4, 0.03],
                               [-0.5, 0.03]], 0.1))
sword = holdable("Sword", "sword", None, 1.0, [{"type": "Sword", "damage": 100, "cutEvent": [
                   {"target": "SwingSound", "component": "CreateSound", "method": "Create"}]}],
                 [{"name": "SwingSound", "components": [{"type": "CreateSound", "sound": "whoosh"}]}],
                 collider={"type": "PolygonCollider2D",
                           "points": [[-0.67, -0.04], [0.5, -0.05], [0.67, 0], [0.5, 0.05], [-0.67, 0.04]]},
                 grip=(-0.58, 0))
write(sword)

write({
  "name": "Spikes",
  "layer": "Default",
  "components": [
    {"type": "SpriteRenderer", "sprite": "spikes", "sortingOrder": 8},
    {"type": "Rigidbody2D", "mass": 3},
    {"type": "BoxCollider2D", "size": [1.2, 0.3], "offset": [0, -0.05]},
    {"type": "DamageBlocks", "damage": 25, "blocks": ["Zombie"]},
    {"type": "ItemName", "itemName": "Spikes"},
  ],
})

write({
  "name": "MuzzleFlash",
  "components": [{
    "type": "ParticleSystem", "playOnAwake": False, "looping": False, "sortingLayerName": "Foreground",
    "duration": 0.1, "rateOverTime": 0, "bursts": [{"time": 0, "count": 10}], "startLifetime": [0.05, 0.12],
    "startSpeed": [1, 4], "startSize": [0.06, 0.18], "angle": 30, "startColor": "#fff7c0", "startColor2": "#ffb23d",
    "simulationSpace": "World", "maxParticles": 12,
    "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 0.6, 0.2, 0]}]}],
})
