"""The sample pack: two small levels that show every part of a level
description and serve the level-flow tests. Not in the events menu.

Its levels are won and lost from two buttons, standing in for a real
controller's own condition (a real pack derives from LevelController and
calls Win() / Lose() itself).
"""

def outcome_buttons():
  def button(name, english, russian, x, method, colour):
    return {"name": name, "layer": "UI", "components": [
      {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
       "anchoredPosition": [x, 20], "sizeDelta": [150, 60]},
      {"type": "Image", "sprite": "button", "color": colour},
      {"type": "Button", "onClick": [{"target": "Level", "component": "LevelController", "method": method}]}],
      "children": [{"name": "Label", "layer": "UI", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": english, "fontSize": 24, "alignment": "MiddleCenter", "color": "#2b2b3a",
         "raycastTarget": False},
        {"type": "LocalizedText", "english": english, "russian": russian}]}]}
  return [button("WinButton", "Win", "Победа", -190, "Win", "#bff0c0"),
          button("LoseButton", "Lose", "Поражение", -20, "Lose", "#f0c0c0")]

PACK = {"card": "Sample"}

LEVELS = [
  {  # a flat field, one crate, morning sky
    "sky": "#bfe3f4",
    "camera": {"size": 5, "at": [0, 2]},
    "ground": {"width": 30, "y": -0.5},
    "props": [{"template": "Crate", "at": [2, 0.5]}],
    "spawns": {"Hero": [-4, 0.5]},
    "settings": {"zombieCount": 0},
    "ui": {"tip": ["Press Win or Lose", "Нажмите «Победа» или «Поражение»"], "objects": outcome_buttons()},
  },
  {  # a ledge over a pit, dusk, one enemy standing by
    "sky": "#f4c9a0",
    "camera": {"size": 6, "at": [1, 2.5]},
    "ground": {"width": 12, "x": -6, "y": -0.5},
    "platforms": [{"at": [5, 1.5], "size": [5, 0.4]}, {"at": [9, 3], "size": [3, 0.4], "rotation": 8}],
    "enemies": [{"template": "Zombie", "at": [5, 2.2]}],
    "settings": {"zombieCount": 1, "zombieHealth": 60, "wobbetMusic": False},
    "ui": {"tip": ["The last level of the sample", "Последний уровень примера"], "objects": outcome_buttons()},
  },
]
