"""Canvas pieces shared by the Vuzididuz, witch and volcano level descriptions."""

def ui_rect(anchor, pos, size):
  return {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor, "pivot": [0.5, 0.5],
          "anchoredPosition": pos, "sizeDelta": size}

def stick(path="Canvas/Stick"):
  """The on-screen stick at the bottom left, at `path` in the scene."""
  return {"name": "Stick", "layer": "UI", "components": [
    ui_rect([0, 0], [150, 150], [220, 220]),
    {"type": "Image", "sprite": "circle", "color": [1, 1, 1, 0.35]},
    {"type": "Joystick", "handle": path + "/Knob", "deadZone": 0.1}],
   "children": [{"name": "Knob", "layer": "UI", "components": [
     ui_rect([0.5, 0.5], [0, 0], [90, 90]),
     {"type": "Image", "sprite": "knob", "color": [1, 1, 1, 0.85], "raycastTarget": False}]}]}

def round_button(name, color, icon, icon_size, down, up=None, rotation=0):
  """A round button at the bottom right, held (onDown / onUp) rather than clicked."""
  button = {"type": "Button", "gamepadButton": "South", "onDown": down}
  if up: button["onUp"] = up
  icon_obj = {"name": "Icon", "layer": "UI", "components": [
    ui_rect([0.5, 0.5], [0, 0], icon_size),
    {"type": "Image", "sprite": icon, "preserveAspect": True, "raycastTarget": False}]}
  if rotation: icon_obj["rotation"] = rotation
  return {"name": name, "layer": "UI", "components": [
    ui_rect([1, 0], [-150, 150], [170, 170]),
    {"type": "Image", "sprite": "circle", "color": color}, button], "children": [icon_obj]}

def bar(name, color, anchor=(0, 1), pos=(130, -110)):
  """A health bar: a dark frame and its filled part (<name>/Fill)."""
  return {"name": name, "layer": "UI", "components": [
    ui_rect(list(anchor), list(pos), [220, 26]),
    {"type": "Image", "sprite": "square", "color": [0, 0, 0, 0.45]}],
   "children": [{"name": "Fill", "layer": "UI", "components": [
     {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-6, -6]},
     {"type": "Image", "sprite": "square", "color": color, "imageType": "Filled", "fillMethod": "Horizontal",
      "raycastTarget": False}]}]}
