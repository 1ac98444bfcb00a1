#!/usr/bin/env python3
"""Writes the events menu (content/templates/screens/EventsMenu.json): one card
per level pack, and the card templates it is made of (PackCardView for a card
that is always shown, SeasonalPackCardView for one shown inside a yearly
window).

    python3 tools/make_events_menu.py          # write the templates
    python3 tools/make_events_menu.py --check  # fail when a file differs

A card whose pack has no scenes in the build hides itself (validate_content
names those packs), so adding a pack's scenes is all it takes to show its card.
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "content", "templates", "screens")

# card name, art, English and Russian titles, saveId, purchase name, seasonal window (day, month, day, month)
# saveIds stay clear of the item lockers' indices (0..63): an advert's reward name is the id in decimal.
CARDS = [
  ("Raverazudo", "card_raverazudo", "Raverazudo", "Раверазудо", 101, "Raverazudo Bought", None),
  ("Vuzididuz", "card_vuzididuz", "Vuzididuz", "Вузидидуз", 102, "Vuzididuz Bought", None),
  ("RE Zur", "card_rezur", "RE Zur", "РЕ Зур", 103, "RE Zur Bought", None),
  ("Halloween", "card_halloween", "Halloween", "Хэллоуин", 104, "Halloween Bought", (15, 10, 11, 11)),
  ("Rodida Dedud Uzov", "card_slingshot", "Rodida Dedud Uzov", "Родида Дедуд Узов", 105, "Angrybirds Bought", None),
  ("Zorodir Evev", "card_volcano", "Zorodir Evev", "Зородир Евев", 106, "Volcano Bought", None),
]

def rt(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
  return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
          "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}

def text(name, en, ru, r, size=22, color="#ffffff", localized=True):
  comps = [r, {"type": "Text", "text": en, "fontSize": size, "alignment": "MiddleCenter", "color": color,
               "raycastTarget": False}]
  if localized: comps.append({"type": "LocalizedText", "english": en, "russian": ru})
  return {"name": name, "layer": "UI", "components": comps}

def image(name, sprite, r, active=True):
  o = {"name": name, "layer": "UI", "components": [r, {"type": "Image", "sprite": sprite, "raycastTarget": False,
                                                     "preserveAspect": True}]}
  if not active: o["active"] = False
  return o

def card(seasonal):
  kind = "LimitedEventContent" if seasonal else "EventContent"
  inner = "Content/" if seasonal else ""
  visuals = [
    image("Icon", "card_sample", rt((0.5, 1), (0.5, 1), (0, -8), (224, 140), (0.5, 1))),
    text("Title", "Sample", "Пример", rt((0.5, 0), (0.5, 0), (0, 58), (230, 30), (0.5, 0)), 22),
    text("Timer", "", "", rt((0, 0), (0, 0), (8, 10), (140, 40), (0, 0)), 24, "#ffd23d", False),
    image("RedArrow", "card_arrow", rt((1, 1), (1, 1), (6, 14), (40, 40), (1, 1)), False),
    image("Complete", "card_check", rt((1, 1), (1, 1), (-6, -6), (56, 56), (1, 1)), False),
    {"name": "BuyButton", "layer": "UI", "components": [
      rt((1, 0), (1, 0), (-6, 10), (84, 40), (1, 0)),
      {"type": "Image", "sprite": "button", "color": "#bff0c0"},
      {"type": "Button", "onClick": [{"target": ".", "component": "EventContentFull", "method": "UnlockNowButtonClick"}]}],
     "children": [text("Label", "Buy", "Купить", rt((0, 0), (1, 1)), 16, "#2b2b3a")]},
    {"name": "UnlockSound", "components": [{"type": "CreateSound", "sound": "unlock"}]},
    # Pops up when a tap asks for an advert and none is ready.
    {"name": "AdNotice", "layer": "UI", "components": [
      rt((0.5, 0.5), (0.5, 0.5), (0, 20), (220, 70)),
      {"type": "Image", "sprite": "panel", "color": "#e04848", "raycastTarget": False},
      {"type": "Animator", "runtimeAnimatorController": "AdNotice"}],
     "children": [text("Label", "No advert right now", "Реклама пока недоступна", rt((0, 0), (1, 1)), 18)]},
  ]
  comps = [
    rt((0, 1), (0, 1), (0, 0), (240, 220), (0, 1)),
    {"type": "LayoutElement"},
    {"type": "Image", "sprite": "panel", "color": "#3a4664"},
    {"type": "Button", "onClick": [{"target": ".", "component": kind, "method": "ButtonClick"}]},
    {"type": "EventContentFull", "timerFullText": inner + "Timer:Text", "icon": inner + "Icon:Image",
     "defaultSprite": "card_sample", "adsSprite": "card_ads", "redArrow": inner + "RedArrow",
     "unlockNowButton": inner + "BuyButton", "completeTextObject": inner + "Complete",
     "unlockNow": [{"target": ".", "component": kind, "method": "UnlockNow"}], "unlockNowName": ""},
    {"type": kind, "fullEventButton": ".", "eventName": "Sample", "timerText": inner + "Timer:Text",
     "icon": inner + "Icon:Image", "adNotAvailablePanel": inner + "AdNotice:Animator",
     "unlockSound": inner + "UnlockSound:CreateSound"},
  ]
  name = "SeasonalPackCardView" if seasonal else "PackCardView"
  if seasonal:
    # Hidden outside its window: the face and the tap live on the part that hides.
    comps[-1].update({"layoutElement": ".:LayoutElement", "content": "Content"})
    face = [comps.pop(2), comps.pop(2)]
    children = [{"name": "Content", "layer": "UI", "components": [rt((0, 0), (1, 1))] + face, "children": visuals}]
  else:
    children = visuals
  return name, {"name": name, "layer": "UI", "components": comps, "children": children}

def menu():
  cards = []
  for eventName, art, en, ru, save_id, purchase, window in CARDS:
    kind = "LimitedEventContent" if window else "EventContent"
    inner = "Content/" if window else ""
    settings = {"eventName": eventName, "saveId": save_id}
    if window:
      settings.update({"startEventDay": window[0], "startEventMonth": window[1], "endEventDay": window[2],
                       "endEventMonth": window[3]})
    cards.append({"template": "SeasonalPackCardView" if window else "PackCardView",
                  "name": "Card_" + eventName.replace(" ", ""), "overrides": {
      ".": {kind: settings, "EventContentFull": {"defaultSprite": art, "unlockNowName": purchase}},
      inner + "Icon": {"Image": {"sprite": art}},
      inner + "Title": {"Text": {"text": en}, "LocalizedText": {"english": en, "russian": ru}}}})
  return {"name": "EventsMenu", "layer": "UI", "active": False, "components": [
    rt((0, 0), (1, 1)),
    {"type": "Image", "color": [0.05, 0.07, 0.12, 0.72]},
    {"type": "EventsMenu", "screen": ".", "emptyText": "Panel/Empty", "cards": "Panel/Cards:Transform"}],
   "children": [{"name": "Panel", "layer": "UI", "components": [
     rt((0.5, 0.5), (0.5, 0.5), (0, -70), (1180, 560)),
     {"type": "Image", "sprite": "panel_events"}], "children": [
       text("Title", "Level packs", "Наборы уровней", rt((0.5, 1), (0.5, 1), (0, -16), (600, 50), (0.5, 1)), 34),
       {"name": "Close", "layer": "UI", "components": [
         rt((1, 1), (1, 1), (-14, -14), (60, 60), (1, 1)),
         {"type": "Image", "sprite": "close"},
         {"type": "Button", "onClick": [{"target": ".", "component": "EventsMenu", "method": "Close"}]}]},
       {"name": "Cards", "layer": "UI", "components": [
         rt((0, 0), (1, 1), (0, -30), (-48, -110)),
         {"type": "GridLayoutGroup", "cellSize": [240, 220], "spacing": [16, 10], "childAlignment": "UpperCenter"}],
        "children": cards},
       text("Empty", "No level packs yet. New levels are on their way!",
            "Наборов уровней пока нет. Новые уровни уже в пути!", rt((0.5, 0.5), (0.5, 0.5), (0, 0), (900, 80)), 28,
            "#fff7c0")]}]}

def main():
  check = "--check" in sys.argv[1:]
  files = {}
  for seasonal in (False, True):
    name, doc = card(seasonal)
    files[os.path.join(OUT, name + ".json")] = doc
  files[os.path.join(OUT, "EventsMenu.json")] = menu()
  bad = []
  for path, doc in files.items():
    t = json.dumps(doc, indent=1, ensure_ascii=False) + "\n"
    if check:
      if not os.path.exists(path) or open(path, encoding="utf-8").read() != t: bad.append(path)
      continue
    os.makedirs(OUT, exist_ok=True)
    with open(path, "w", encoding="utf-8") as f: f.write(t)
  for p in bad: print("out of date: " + os.path.relpath(p, ROOT))
  return 1 if bad else 0

if __name__ == "__main__":
  sys.exit(main())
