#!/usr/bin/env python3
"""Writes every level scene (content/scenes/levels/<Scene>.json) from the short
level descriptions in tools/levels/, and the level part of
content/scenes/build.json (the sandbox's own scenes first, then each pack's
levels in pack order).

    python3 tools/make_level_scenes.py          # write the scenes
    python3 tools/make_level_scenes.py --check  # fail when a file differs

The generated files are checked in; the test "level_scenes_up_to_date" runs
--check, so change the descriptions here and regenerate, never the JSON.

How to add a level pack
=======================
1. Add tools/levels/<pack>.py with PACK and LEVELS (tools/levels/sample.py is
   the smallest complete one). PACK["card"] is the pack's card name in
   game/levels/packs.cpp ("RE Zur", "Halloween", ...); the scene names, the
   level count and the music track per level come from PACKS below, which
   mirrors that table (validate_content checks that the two agree).
2. Each level is a dict; every key is optional:
     "sky": "#8fd3f4"                      camera background
     "camera": {"size": 6, "at": [0, 2]}   orthographic size, position
     "ground": {"width": 40, "y": -1, "sprite": "ground"}   (None: no ground)
     "platforms": [{"at": [x, y], "size": [w, h], "sprite": "plank", "rotation": 0}]
     "enemies": [{"template": "Zombie", "at": [x, y], "overrides": {...}}]
         switched off in the scene and listed in LevelSettings.zombie, so
         "settings": {"zombieCount": n} decides how many start
     "spawns": {"Hero": [x, y]}            empty marker objects under "Spawns"
     "pickups": [{"template": "Pistol", "at": [x, y]}]
     "props": [{"template": "Crate", "at": [x, y]}]
     "settings": {...}      fields of the per-scene settings component
                            (LevelSettings, or AngryBirdsLevel when
                            PACK["settings"] == "AngryBirdsLevel")
     "controller": {...}    fields of the level controller (its "type"
                            defaults to PACK["controller"], else LevelController)
     "components": [...]    more components on the "Level" object, as in a scene file
     "objects": [...]       more scene objects, as in a scene file, or
                            {"kind": name, ...} built by PACK["kinds"][name]
     "ui": {"title": ["Level 1", "Уровень 1"], "tip": [english, russian],
            "next": True, "restart": True, "objects": [...more Canvas children...]}
3. Run this script, add input scripts that win and lose each level to
   tests/game/levels/scripts/, and commit the scenes with the descriptions.

The level flow
--------------
Every level has an object "Level" holding the per-scene settings and the
level controller. The controller is game::LevelController
(game/levels/progression.hpp) or a class derived from it; it reports the
outcome by calling Win() or Lose() and does nothing else for the flow:
  Win()   switches on completeLevelButton (Canvas/NextButton), hides
          restartButton when hideRestartOnWin, plays createSound and saves
          the pack's counter at once (EventsManager.CompleteLevel).
  Lose()  switches on restartButton (Canvas/RestartButton), plays loseSound.
The buttons call its bindable methods:
  NextLevelButtonClick()  interstitial (unless adverts are off), "FadeIn" on
                          blackoutAnim (Canvas/Blackout), LoadNextLevel() a
                          second later: the pack's next scene, or "Game".
  FadeToNextLevel()       the same without the advert (a level that moves on
                          by itself), LoadNextLevel() the load alone.
  RestartButtonClick(), BackButtonClick()  through the scene's LevelSettings
                          or AngryBirdsLevel (the generated buttons call those).
A derived controller inherits the fields the generator fills in: `pack`,
`level`, `completeLevelButton`, `restartButton`, `createSound`, `loseSound`,
`blackoutAnim` (and `hideRestartOnWin`, `nextLevelDelay` through
"controller"). Its own condition decides when to call Win() or Lose(); a
level without a next button (one that moves on by itself) sets
"ui": {"next": False} and calls FadeToNextLevel() after Win().
"""
import importlib.util
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DESCRIPTIONS = os.path.join(ROOT, "tools", "levels")
SCENES = os.path.join(ROOT, "content", "scenes")
OUT = os.path.join(SCENES, "levels")
BUILD = os.path.join(SCENES, "build.json")

# Card name -> scene prefix, music track per level. The order is the build order.
PACKS = {
  "Raverazudo":        ("Raverazudo_Level_", [1, 1, 1, 1, 1]),
  "Vuzididuz":         ("Cameramen_Level_", [1, 1, 1, 1, 1]),
  "RE Zur":            ("TvMan_Level_", [2, 2, 2, 2, 2, 2, 2, 2, 2, 3]),
  "Halloween":         ("Halloween_Level_", [4, 4, 4, 4, 5]),
  "Rodida Dedud Uzov": ("AngryBirds_Level_", [2, 2, 2, 2, 3]),
  "Zorodir Evev":      ("VolcanoVidi_Level_", [2]),
  "Sample":            ("Sample_Level_", [1, 2]),
}
TRACKS = ["music0", "music1", "music2", "music3", "music4", "music5"]

def rect(anchor, pos, size, pivot=None):
  r = {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor, "anchoredPosition": pos, "sizeDelta": size}
  r["pivot"] = pivot if pivot else anchor
  return r

def label(name, texts, anchor, pos, size, font=28, color="#ffffff"):
  en, ru = texts
  return {"name": name, "layer": "UI", "components": [
    rect(anchor, pos, size),
    {"type": "Text", "text": en, "fontSize": font, "alignment": "MiddleCenter", "color": color, "raycastTarget": False},
    {"type": "LocalizedText", "english": en, "russian": ru}]}

def button(name, icon, texts, anchor, pos, calls, active=True, size=(180, 70)):
  kids = [{"name": "Icon", "layer": "UI", "components": [
    rect([0, 0.5], [10, 0], [50, 50], [0, 0.5]),
    {"type": "Image", "sprite": icon, "raycastTarget": False, "preserveAspect": True}]}]
  if texts:
    kids.append(label("Label", texts, [0.5, 0.5], [25, 0], [size[0] - 70, size[1]], 24))
  return {"name": name, "layer": "UI", "active": active, "components": [
    rect(anchor, pos, list(size)),
    {"type": "Image", "sprite": "button", "color": "#ffffff"},
    {"type": "Button", "onClick": calls}], "children": kids}

def solid(name, at, size, sprite, rotation=0, order=0):
  o = {"name": name, "position": list(at), "components": [
    {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": order, "drawMode": "Tiled", "size": list(size)},
    {"type": "Rigidbody2D", "bodyType": "Static"},
    {"type": "BoxCollider2D", "size": list(size)}]}
  if rotation: o["rotation"] = rotation
  return o

def instance(entry, name):
  o = {"template": entry["template"], "name": entry.get("name", name), "position": list(entry["at"])}
  for k in ("overrides", "active", "rotation", "scale", "yaw180", "layer"):
    if k in entry: o[k] = entry[k]
  return o

def build_level(pack, number, desc):
  card = pack["card"]
  prefix, tracks = PACKS[card]
  scene = prefix + str(number)
  settings_kind = pack.get("settings", "LevelSettings")
  controller = dict(desc.get("controller", {}))
  controller_type = controller.pop("type", pack.get("controller", "LevelController"))
  objects = []
  cam = desc.get("camera", {})
  at = cam.get("at", [0, 2])
  objects.append({"name": "Main Camera", "tag": "MainCamera", "position": [at[0], at[1], -10], "components": [
    {"type": "Camera", "orthographicSize": cam.get("size", 6), "backgroundColor": desc.get("sky", "#8fd3f4")}]})
  world = {"name": "World", "children": []}
  ground = desc.get("ground", {})
  if ground is not None:
    w = ground.get("width", 40)
    world["children"].append(solid("Ground", [ground.get("x", 0), ground.get("y", -1)], [w, 1],
                                   ground.get("sprite", "ground")))
  for i, p in enumerate(desc.get("platforms", []), 1):
    world["children"].append(solid("Platform" + str(i), p["at"], p["size"], p.get("sprite", "plank"),
                                   p.get("rotation", 0), 2))
  objects.append(world)
  enemies = [instance(e, "Enemy" + str(i)) for i, e in enumerate(desc.get("enemies", []), 1)]
  for e in enemies: e.setdefault("active", False)
  if enemies: objects.append({"name": "Enemies", "children": enemies})
  if desc.get("spawns"):
    objects.append({"name": "Spawns", "children": [{"name": n, "position": list(p)} for n, p in desc["spawns"].items()]})
  for group, key in (("Pickups", "pickups"), ("Props", "props")):
    items = [instance(e, group[:-1] + str(i)) for i, e in enumerate(desc.get(key, []), 1)]
    if items: objects.append({"name": group, "children": items})

  settings = {"type": settings_kind}
  if settings_kind == "LevelSettings" and enemies:
    settings["zombie"] = ["Enemies/" + e["name"] for e in enemies]
  settings.update(desc.get("settings", {}))
  ui = desc.get("ui", {})
  flow = {"type": controller_type, "pack": card, "level": number, "createSound": "Audio/WinSound:CreateSound",
          "loseSound": "Audio/LoseSound:CreateSound", "blackoutAnim": "Canvas/Blackout:Animator"}
  if ui.get("next", True): flow["completeLevelButton"] = "Canvas/NextButton"
  if ui.get("restart", True): flow["restartButton"] = "Canvas/RestartButton"
  flow.update(controller)
  objects.append({"name": "Level", "components": [settings, flow] + desc.get("components", [])})

  objects.append({"name": "Audio", "children": [
    {"name": "Music", "components": [
      {"type": "AudioSource", "loop": True, "volume": 0.35, "playOnAwake": False},
      {"type": "MusicManager", "musicTracks": TRACKS, "currentTrackIndex": tracks[number - 1]}]},
    {"name": "WinSound", "components": [{"type": "CreateSound", "sound": "win"}]},
    {"name": "LoseSound", "components": [{"type": "CreateSound", "sound": "lose"}]}]})
  objects.append({"name": "EventSystem", "components": [{"type": "EventSystem"}]})

  level_obj = "Level"
  canvas_kids = [
    button("BackButton", "back", None, [0, 1], [20, -20], [
      {"target": level_obj, "component": settings_kind, "method": "BackButtonClick"}], size=(80, 80)),
  ]
  title = ui.get("title", ["Level %d" % number, "Уровень %d" % number])
  canvas_kids.append(label("Title", title, [0.5, 1], [0, -20], [600, 60], 34))
  if ui.get("tip"):
    canvas_kids.append(label("Tip", ui["tip"], [0.5, 1], [0, -80], [900, 40], 22, "#fff7c0"))
  if ui.get("restart", True):
    canvas_kids.append(button("RestartButton", "restart", ["Again", "Заново"], [0.5, 0.5], [0, -60], [
      {"target": level_obj, "component": settings_kind, "method": "RestartButtonClick"}], active=False,
      size=(240, 80)))
  if ui.get("next", True):
    canvas_kids.append(button("NextButton", "next", ["Next", "Дальше"], [0.5, 0.5], [0, 40], [
      {"target": level_obj, "component": controller_type, "method": "NextLevelButtonClick"}], active=False,
      size=(240, 80)))
  canvas_kids.extend(ui.get("objects", []))
  canvas_kids.append({"name": "Blackout", "layer": "UI", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "Image", "color": [0, 0, 0, 0], "raycastTarget": False},
    {"type": "Animator", "runtimeAnimatorController": "Blackout"}]})
  objects.append({"name": "Canvas", "layer": "UI", "components": [
    {"type": "RectTransform"},
    {"type": "Canvas", "renderMode": "ScreenSpaceOverlay", "sortingOrder": 0},
    {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
     "matchWidthOrHeight": 0.5},
    {"type": "GraphicRaycaster"}], "children": canvas_kids})

  kinds = pack.get("kinds", {})
  for o in desc.get("objects", []):
    if "kind" in o:
      made = kinds[o["kind"]](o)
      objects.extend(made if isinstance(made, list) else [made])
    else:
      objects.append(o)
  return scene, {"scene": scene, "settings": {"gravity": desc.get("gravity", [0, -9.81]), "fixedDeltaTime": 0.02},
                 "objects": objects}

def load_packs():
  packs = []
  for f in sorted(os.listdir(DESCRIPTIONS)):
    if not f.endswith(".py") or f.startswith("_"): continue
    spec = importlib.util.spec_from_file_location("levels_" + f[:-3], os.path.join(DESCRIPTIONS, f))
    mod = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(mod)
    pack = dict(mod.PACK)
    if pack["card"] not in PACKS: sys.exit(f"tools/levels/{f}: no pack \"{pack['card']}\" in PACKS")
    if len(mod.LEVELS) != len(PACKS[pack["card"]][1]):
      sys.exit(f"tools/levels/{f}: {len(mod.LEVELS)} levels, the pack has {len(PACKS[pack['card']][1])}")
    packs.append((pack, mod.LEVELS))
  order = list(PACKS)
  packs.sort(key=lambda p: order.index(p[0]["card"]))
  return packs

def text(doc):
  return json.dumps(doc, indent=1, ensure_ascii=False) + "\n"

def main():
  check = "--check" in sys.argv[1:]
  files = {}
  names = []
  for pack, levels in load_packs():
    for i, desc in enumerate(levels, 1):
      scene, doc = build_level(pack, i, desc)
      files[os.path.join(OUT, scene + ".json")] = text(doc)
      names.append(scene)
  # The sandbox's own scenes stay first, in their order; the levels follow.
  level_prefixes = tuple(p for p, _ in PACKS.values())
  with open(BUILD, encoding="utf-8") as f:
    kept = [n for n in json.load(f) if not n.startswith(level_prefixes)]
  files[BUILD] = json.dumps(kept + names, ensure_ascii=False) + "\n"
  stale = [os.path.join(OUT, f) for f in (os.listdir(OUT) if os.path.isdir(OUT) else [])
           if os.path.join(OUT, f) not in files]
  if check:
    bad = [p for p, t in files.items() if not os.path.exists(p) or open(p, encoding="utf-8").read() != t]
    bad += stale
    for p in bad: print("out of date: " + os.path.relpath(p, ROOT))
    if bad:
      print("run: python3 tools/make_level_scenes.py")
      return 1
    return 0
  os.makedirs(OUT, exist_ok=True)
  for p in stale: os.remove(p)
  for p, t in files.items():
    with open(p, "w", encoding="utf-8") as f: f.write(t)
  print(f"wrote {len(names)} level scenes")
  return 0

if __name__ == "__main__":
  sys.exit(main())
